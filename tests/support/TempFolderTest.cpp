// The tests' temporary folders: one of its own for each, under $TMPDIR, gone with what it holds.
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(TempFolderTest, FoldersOfOneLabelAreEachTheirOwnAndGoWithWhatTheyHold) {
    // Held in an optional so that reset() can end this folder's life halfway through the test
    // while `second` lives on; in_place builds it there, as a TempFolder cannot be copied.
    std::optional<TempFolder> first(std::in_place, "same");
    const TempFolder second("same");
    // A copy: Path() answers a reference into the object, which reset() destroys.
    const fs::path firstPath = first->Path();
    ASSERT_NE(firstPath, second.Path());
    for (const fs::path& p : {firstPath, second.Path()}) {
        EXPECT_TRUE(fs::is_directory(p)) << p;
        EXPECT_TRUE(fs::is_empty(p)) << p;
        EXPECT_EQ(p.filename().string().rfind("roulette-same-", 0), 0u) << p;
        // Only its owner may look in: another user's run cannot read or spoil it.
        EXPECT_EQ(fs::status(p).permissions() & (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none)
            << p;
    }

    fs::create_directories(first->File("saves/deep"));
    // The unnamed stream closes at the end of its statement, so the file is written out before the
    // folder goes.
    std::ofstream(first->File("saves/deep/settings.sqlite3")) << "x";
    std::ofstream(second.File("shot.png")) << "y";
    first.reset();
    EXPECT_FALSE(fs::exists(firstPath));
    EXPECT_TRUE(fs::exists(second.File("shot.png")));
}

TEST(TempFolderTest, ComesUnderTheTemporaryFolderTheEnvironmentNames) {
    const TempFolder outer("outer");
    const char* previous = std::getenv("TMPDIR");
    // Kept as a string of its own, since setenv may invalidate what getenv answered; nullopt tells
    // an unset variable from an empty one, so the end can unset it again.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("TMPDIR", outer.Path().c_str(), 1);
    fs::path inner;
    {
        const TempFolder folder("inner");
        inner = folder.Path();
    }
    if (saved)
        setenv("TMPDIR", saved->c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_EQ(inner.parent_path(), outer.Path());
    EXPECT_TRUE(fs::is_empty(outer.Path()));
}

}  // namespace
