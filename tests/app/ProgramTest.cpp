// The program as a player or a script starts it: options, exit codes, the first frames.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProgramRunner.h"
#include "support/TempFolder.h"

namespace {

TEST(ProgramTest, HeadlessRunEndsAfterItsFrames) {
    const TempFolder folder("program");
    const std::string data = folder.File("data");
    const ProgramResult r = RunProgram("--headless --frames 600 --data-dir " + data);
    EXPECT_EQ(r.code, 0) << r.output;
    // Exit code 0 alone would not show that --data-dir was followed; the settings file below it
    // does.
    EXPECT_TRUE(std::filesystem::exists(data + "/settings.sqlite3"));
}

// The lines of a program's output.
std::vector<std::string> Lines(const std::string& output) {
    // The newline that ends the output adds no empty entry: "a\nb\n" gives two lines. A blank line
    // in the middle counts as a line, and empty output gives none.
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(ProgramTest, WrongInputGivesOneLineAndCodeTwo) {
    struct Case {
        std::string arguments;
        const char* firstLine;
        bool option;  // a wrong option: the line is followed by the hint to --help
    };
    const TempFolder folder("program");
    // Goes before the arguments of each case, hence the space at its end. The case that names
    // --data-dir again expects the complaint about that second value, which the shell turns from
    // '' into an empty argument.
    const std::string data = "--data-dir " + folder.File("data") + " ";
    // A number too large for a double once ended the program with an uncaught exception.
    const std::string huge = folder.File("huge");
    // An asset folder with a scenes folder of its own, so that --scene x reads x.json. 1e400 is
    // far above the largest double, about 1.8e308.
    std::filesystem::create_directories(huge + "/scenes");
    std::ofstream(huge + "/scenes/x.json") << "1e400\n";
    // The last three cases have well-formed options but a scene that does not load, so they expect
    // no hint to --help. ROULETTE_FIXTURES is joined to its neighbours by the compiler and must
    // therefore be a string literal.
    const Case cases[] = {
        {"--bogus", "roulette: unknown option '--bogus'", true},
        {"--frames", "roulette: option --frames needs a value", true},
        {"--frames ten", "roulette: option --frames: 'ten' is not a number of frames", true},
        {"--seed -4", "roulette: option --seed: '-4' is not a whole number", true},
        {"--scene ../x", "roulette: option --scene: '../x' is not a scene name", true},
        {"--window 1280", "roulette: option --window: '1280' is not a size from 160x160 to 8192x8192", true},
        {"--window 99999x720",
         "roulette: option --window: '99999x720' is not a size from 160x160 to 8192x8192", true},
        {"--data-dir '' --headless --frames 1", "roulette: option --data-dir: the folder name is empty",
         true},
        {"--headless --scene nowhere", "roulette: scene 'scenes/nowhere.json': no such scene under", false},
        {"--headless --assets " ROULETTE_FIXTURES " --scene broken",
         "roulette: scene 'scenes/broken.json': node /Table/Layout1: unknown component 'FieldScript'", false},
        {"--headless --frames 1 --assets " + huge + " --scene x",
         "roulette: scene 'scenes/x.json': not valid JSON: number overflow parsing '1e400'", false},
    };
    for (const Case& c : cases) {
        const ProgramResult r = RunProgram(data + c.arguments);
        EXPECT_EQ(r.code, 2) << c.arguments;
        // Searching backwards from position 0 can match only at the start, so this compares a
        // beginning. An expected text may stop early, as "no such scene under" does, and leave the
        // rest of the line open.
        EXPECT_EQ(r.output.rfind(c.firstLine, 0), 0u) << c.arguments << "\n" << r.output;
        if (c.option) {
            // The first line is taken from the output itself, as its beginning is checked above.
            // What this adds is that exactly one more line follows, and that it is the hint.
            EXPECT_EQ(Lines(r.output),
                      (std::vector<std::string>{Lines(r.output).front(),
                                                "roulette: try 'roulette --help' for the options"}))
                << c.arguments << ": one line and the hint, not the whole usage";
        }
    }
}

// Root may write anywhere: the locked folder is tried as nobody then.
std::string AsSomeone() {
    // The answer is a launcher for RunProgram, so setpriv starts the program. Clearing the groups
    // matters as much as changing the ids, since a group kept from root could still open the
    // folder. Other users get an empty launcher and run the program as themselves.
    return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
}

TEST(ProgramTest, ADataFolderThatCannotHoldTheSavedGameIsAWrongOption) {
    const TempFolder rootFolder("bad-data-dir");
    const std::string root = rootFolder.Path().string();
    const std::string file = root + "/a-file";
    const std::string locked = root + "/locked";
    std::ofstream(file) << "not a folder";
    std::filesystem::create_directory(locked);
    // All is 0777; without write for group and others 0755 is left. The other user can still enter
    // this folder, so each case below fails for its own reason and not because the way to it is
    // closed.
    std::filesystem::permissions(root, std::filesystem::perms::all & ~std::filesystem::perms::others_write &
                                           ~std::filesystem::perms::group_write);
    // Mode 0555: everyone may list and enter the folder, nobody may write in it. It therefore
    // passes as an existing folder, and only writing is refused.
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                    std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                    std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    struct Case {
        std::string folder;
        std::string says;
    };
    // Three different obstacles: a file where the folder should be, a folder to be made below a
    // file, and a folder that exists but takes no new files.
    const Case cases[] = {
        {file, "'" + file + "' is not a folder"},
        {file + "/deeper", "cannot create folder '" + file + "/deeper'"},
        {locked, "cannot write in folder '" + locked + "'"},
    };
    for (const Case& c : cases) {
        const ProgramResult r = RunProgram("--headless --frames 5 --data-dir " + c.folder, AsSomeone());
        EXPECT_EQ(r.code, 2) << c.folder << "\n" << r.output;
        const std::vector<std::string> lines = Lines(r.output);
        // Stops the test here, because lines[0] is read next. Exactly one line also means that the
        // hint to --help does not follow, unlike after the wrong options above.
        ASSERT_EQ(lines.size(), 1u) << r.output;
        EXPECT_EQ(lines[0].rfind("roulette: settings store '", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    }
}

// A damaged saved game is kept aside, the player told in one line, and the game starts.
TEST(ProgramTest, ADamagedSavedGameIsKeptAsideAndTheGameStarts) {
    const TempFolder dataFolder("damaged");
    const std::string data = dataFolder.Path().string();
    const std::string file = data + "/settings.sqlite3";
    // Plain text lacks the header a SQLite file begins with. The string is kept to compare it with
    // the file set aside, byte for byte.
    const std::string damaged = "credits=1000\nhistory=17 0 32\n";
    std::ofstream(file, std::ios::binary) << damaged;

    ProgramResult r = RunProgram("--headless --frames 5 --data-dir " + data);
    EXPECT_EQ(r.code, 0) << r.output;
    const std::string notice = "roulette: the saved game '" + file + "' was damaged (";
    // The notice may stand among other lines, so it is picked out by its beginning. Collecting all
    // matches shows that the player is told once and not repeatedly.
    std::vector<std::string> notices;
    for (const std::string& line : Lines(r.output))
        if (line.rfind("roulette: the saved game", 0) == 0) notices.push_back(line);
    ASSERT_EQ(notices.size(), 1u) << r.output;
    EXPECT_EQ(notices[0].rfind(notice, 0), 0u) << notices[0];

    const std::string keptAs = "kept it as '";
    const size_t at = notices[0].find(keptAs);
    ASSERT_NE(at, std::string::npos) << notices[0];
    // The name lies between the quote that ends keptAs and the next one. With the 12 characters of
    // keptAs found at 50, it starts at 62; a closing quote at 90 gives a length of 90 - 50 - 12 =
    // 28.
    const std::string kept =
        notices[0].substr(at + keptAs.size(), notices[0].find('\'', at + keptAs.size()) - at - keptAs.size());
    EXPECT_EQ(kept.rfind(file + ".damaged-", 0), 0u) << kept;
    std::ifstream in(kept, std::ios::binary);
    // The empty braces make the end iterator, so the whole file is read. A file that did not open
    // reads as empty text and fails the comparison too.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);

    // The same folder again: a second notice would mean that the first run left a damaged file in
    // place.
    r = RunProgram("--headless --frames 5 --data-dir " + data);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("roulette: the saved game"), std::string::npos) << "the new file is sound\n"
                                                                            << r.output;
}

// The XDG base directory rules: a relative XDG_DATA_HOME is no data home.
TEST(ProgramTest, ARelativeDataHomeIsIgnored) {
    const TempFolder homeFolder("home");
    const std::string home = homeFolder.Path().string();
    const TempFolder hereFolder("here");
    const std::string here = hereFolder.Path().string();
    // No --data-dir here, so the folder has to come from the environment. After the cd, a relative
    // "saves" that was followed would turn up as here/saves, while the fallback is .local/share
    // below HOME.
    const ProgramResult r =
        RunProgram("--headless --frames 5", "cd " + here + " && env XDG_DATA_HOME=saves HOME=" + home);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(home + "/.local/share/roulette/settings.sqlite3"));
    EXPECT_FALSE(std::filesystem::exists(here + "/saves"))
        << "the game wrote below the folder it was started in";
}

// A headless run mixes on a loopback device: it has no business with the desktop's sound server.
TEST(ProgramTest, AHeadlessRunLeavesTheHomeFolderAlone) {
    const TempFolder homeFolder("fresh-home");
    const std::string home = homeFolder.Path().string();
    const TempFolder dataFolder("home-data");
    const std::string data = dataFolder.Path().string();
    // With both variables removed, a library that looks for its settings or data folder falls back
    // to HOME, where the test can see it. The saved game has its own folder and leaves no trace
    // there.
    const ProgramResult r = RunProgram("--headless --frames 5 --data-dir " + data,
                                       "env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME=" + home);
    EXPECT_EQ(r.code, 0) << r.output;
    // Paths are collected instead of counted, so that a failure prints what was made.
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        made.push_back(entry.path().string());
    EXPECT_EQ(made, std::vector<std::string>{});
}

TEST(ProgramTest, HelpListsTheOptions) {
    const ProgramResult r = RunProgram("--help");
    EXPECT_EQ(r.code, 0);
    // A sample of the options, not the full list: --scene and --window, for instance, are not
    // asked for.
    for (const char* option : {"--headless", "--frames", "--data-dir", "--seed", "--screenshot"})
        EXPECT_NE(r.output.find(option), std::string::npos) << option;
}

// Needs a display: test.sh runs every test under xvfb-run. With no options the program starts
// through the start scene into the game: the table on its green felt.
TEST(ProgramTest, WindowOpensTheGameOnItsTable) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const TempFolder folder("program");
    const std::string data = folder.File("data");
    const std::string shot = folder.File("shot.png");
    const ProgramResult r = RunProgram("--frames 10 --data-dir " + data + " --screenshot " + shot);
    ASSERT_EQ(r.code, 0) << r.output;
    int w = 0, h = 0, n = 0;
    // The last argument asks for three channels whatever the file holds; n only receives the
    // file's own count. The step of 3 in the lookup below depends on it.
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 800);
    // Rows follow each other from the top without gaps: pixel (1, 2) of a picture 1280 wide starts
    // at byte (2 * 1280 + 1) * 3 = 7683.
    const auto at = [&](int x, int y) { return pixels + (static_cast<size_t>(y) * w + x) * 3; };
    // The felt in the corners, green.
    for (const auto& [x, y] : {std::pair{0, 799}, std::pair{1279, 799}, std::pair{640, 799}}) {
        // Green has to lead red by more than 20 and blue by more than 10. A black, white or grey
        // picture has equal channels and fails, so an empty frame does not pass for felt.
        const unsigned char* p = at(x, y);
        EXPECT_GT(p[1], p[0] + 20) << x << "," << y;
        EXPECT_GT(p[1], p[2] + 10) << x << "," << y;
    }
    // The table's red cells: eighteen of them, a good part of the picture.
    size_t red = 0;
    // Strong red with little green and blue leaves out white figures as well as the felt, whose
    // green is above its red.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (const unsigned char* p = at(x, y); p[0] > 140 && p[1] < 60 && p[2] < 60) ++red;
    // 18 * 40 * 50 is 36000 pixels, about 3.5 percent of the 1280 * 800 picture, or 40 by 50
    // pixels for each cell on average.
    EXPECT_GT(red, 18u * 40 * 50) << "red pixels";
    stbi_image_free(pixels);
}

}  // namespace
