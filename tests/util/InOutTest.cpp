// Files by pattern below a folder, the folders of a list of files, and slash conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "util/InOut.h"

namespace fs = std::filesystem;
using namespace HelperClasses;
using Paths = std::vector<std::string>;

namespace {

// A folder tree of its own, removed when the test ends.
class InOutFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* file : {"a.png", "b.txt", "Atlas/c.png", "Atlas/Deep/d.png", "Atlas/Deep/e.PNG",
                                 "Sounds/f.png", "Sounds/g.wav"}) {
            // For a.png the parent is the root itself; an existing folder is no error here.
            fs::create_directories(fs::path(mRoot / file).parent_path());
            // The temporary stream closes at the end of the statement, so the file is complete
            // before a test lists it.
            std::ofstream(mRoot / file) << "x";
        }
        fs::create_directory(mRoot / "Empty");
    }

    std::string P(const std::string& relative) const { return (mRoot / relative).string(); }
    // Takes a copy, so the caller's list keeps the order it was returned in.
    static Paths Sorted(Paths p) {
        std::sort(p.begin(), p.end());
        return p;
    }
    // The place of `path` in `list`.
    static size_t At(const Paths& list, const std::string& path) {
        // A missing path gives list.size(), a place behind every entry.
        return std::find(list.begin(), list.end(), path) - list.begin();
    }

    // Must stay declared before mRoot: members are initialized in declaration order, and mRoot is
    // bound through mFolder.
    TempFolder mFolder{"inout"};
    const fs::path& mRoot = mFolder.Path();
};

TEST_F(InOutFilesTest, SubFoldersComeBeforeTheFolderItself) {
    const Paths all = InOut::GetAllFiles(mRoot.string(), "*.png");
    // Compared as sets first, which also proves that the paths looked up below are present.
    // Atlas/Deep/e.PNG is absent because case counts in a pattern.
    EXPECT_EQ(Sorted(all), Sorted({P("a.png"), P("Atlas/c.png"), P("Atlas/Deep/d.png"), P("Sounds/f.png")}));
    EXPECT_LT(At(all, P("Atlas/Deep/d.png")), At(all, P("Atlas/c.png")));
    EXPECT_LT(At(all, P("Atlas/c.png")), At(all, P("a.png")));
    EXPECT_LT(At(all, P("Sounds/f.png")), At(all, P("a.png")));
}

struct PatternCase {
    const char* pattern;
    Paths relative;
};

class InOutPatternTest : public InOutFilesTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(InOutPatternTest, PatternsMatchWholeNames) {
    Paths expected;
    for (const std::string& r : GetParam().relative)
        expected.push_back(P(r));
    EXPECT_EQ(Sorted(InOut::GetAllFiles(P("Atlas"), GetParam().pattern)), Sorted(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, InOutPatternTest,
    ::testing::Values(PatternCase{"*.png", {"Atlas/c.png", "Atlas/Deep/d.png"}},
                      PatternCase{"*.PNG", {"Atlas/Deep/e.PNG"}},
                      PatternCase{"?.png", {"Atlas/c.png", "Atlas/Deep/d.png"}},
                      PatternCase{"c*", {"Atlas/c.png"}},
                      PatternCase{"*", {"Atlas/c.png", "Atlas/Deep/d.png", "Atlas/Deep/e.PNG"}},
                      PatternCase{"*.*", {"Atlas/c.png", "Atlas/Deep/d.png", "Atlas/Deep/e.PNG"}},
                      PatternCase{"*.pn", {}}, PatternCase{"png", {}}));

TEST_F(InOutFilesTest, BackslashesInTheFolderCountAsSlashes) {
    std::string folder = P("Atlas/Deep");
    std::replace(folder.begin(), folder.end(), '/', '\\');
    // The returned path has forward slashes although the folder was passed with backslashes.
    EXPECT_EQ(InOut::GetAllFiles(folder, "*.png"), (Paths{P("Atlas/Deep/d.png")}));
}

// A folder without files, a path that does not exist and a path that names a file all give an
// empty list, not an exception.
TEST_F(InOutFilesTest, NoFilesGiveAnEmptyList) {
    EXPECT_TRUE(InOut::GetAllFiles(P("Empty"), "*").empty());
    EXPECT_TRUE(InOut::GetAllFiles(P("Missing"), "*").empty());
    EXPECT_TRUE(InOut::GetAllFiles(P("a.png"), "*").empty());
}

TEST_F(InOutFilesTest, LinkedFoldersAreNotFollowed) {
    // The link leads back to the root that contains Atlas, so following it would bring in a.png
    // and Sounds/f.png and come round to Atlas again.
    fs::create_directory_symlink(mRoot, mRoot / "Atlas" / "Loop");
    // Its target is never created; the link's own name matches "*.png", yet it must not be listed.
    fs::create_symlink(mRoot / "gone.png", mRoot / "Atlas" / "broken.png");
    EXPECT_EQ(Sorted(InOut::GetAllFiles(P("Atlas"), "*.png")),
              Sorted({P("Atlas/c.png"), P("Atlas/Deep/d.png")}));
}

TEST(InOutFolders, FoldersOfFilesAreSortedAndListedOnce) {
    EXPECT_EQ(
        InOut::GetFolders({"Textures/Table/felt.png", "Sounds/de/chip.wav", "Textures/Table/wheel.png"}),
        (Paths{"Sounds/de", "Textures/Table"}));
    // The text up to the last slash counts: "/top.txt" gives "/", "Sounds/" gives "Sounds", and
    // "readme.txt" has no folder and adds no entry. Backslashes come back as slashes.
    EXPECT_EQ(InOut::GetFolders({"Textures\\Table\\felt.png", "readme.txt", "/top.txt", "Sounds/"}),
              (Paths{"/", "Sounds", "Textures/Table"}));
    EXPECT_TRUE(InOut::GetFolders({}).empty());
}

// Entries keep their order, and one without a slash, "plain", passes through unchanged.
TEST(InOutFolders, SlashesConvertBothWays) {
    const Paths unix = {"Textures/Table/felt.png", "plain"};
    const Paths windows = {"Textures\\Table\\felt.png", "plain"};
    EXPECT_EQ(InOut::ConvertSlashToBackslash(unix), windows);
    EXPECT_EQ(InOut::ConvertBackslashToSlash(windows), unix);
}

}  // namespace
