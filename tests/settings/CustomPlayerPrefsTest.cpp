// The preferences: passed through to the settings store until a file is set, then kept in memory
// and in that file, which is read whole or not at all and written whole or not at all.
#include "settings/CustomPlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SettingsStore.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Item = CustomPlayerPrefs::PlayerPrefsItem;

// Binary mode keeps the bytes as they are, so contents can be compared exactly. A file that cannot
// be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// loaded straight after. What the file held before is replaced.
void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The preferences are global: every test starts with no file, no entries and a fresh store.
class CustomPlayerPrefsTest : public testing::Test {
protected:
    void SetUp() override {
        Application::IsDevelopmentBuild(true);
        std::string error;
        mStore = SettingsStore::Open(mFolder.File(SettingsStore::kFileName), &error);
        // A fatal failure here keeps the test body from running, so no test goes on with a null
        // store.
        ASSERT_TRUE(mStore) << error;
        PlayerPrefs::Use(mStore.get());
        // The order matters. With no file set, DeleteAll would go to the store and leave the
        // entries in memory, which outlive a change of file. Naming a file that does not exist
        // makes DeleteAll clear those entries, and the empty path then switches back to the store.
        CustomPlayerPrefs::DestFile(mFolder.File("none.json"));
        CustomPlayerPrefs::DeleteAll();
        CustomPlayerPrefs::DestFile("");
    }
    void TearDown() override {
        CustomPlayerPrefs::DestFile("");
        // PlayerPrefs holds a plain pointer to the store. It is taken back here because mStore is
        // destroyed only after TearDown, together with the fixture.
        PlayerPrefs::Use(nullptr);
        Application::IsDevelopmentBuild(mDevelopment);
    }

    // Fills the entries of a file that is then taken away, so only memory holds them.
    void KeepInMemory(const std::string& key, int32_t value) {
        // Nothing is saved, so memory.json never comes to exist. The caller then names another
        // file, and the entry stays unless that file loads.
        CustomPlayerPrefs::DestFile(mFolder.File("memory.json"));
        CustomPlayerPrefs::SetInt(key, value);
    }

    // Read while the fixture is being built, before SetUp changes the flag, so TearDown can put
    // the old value back.
    const bool mDevelopment = Application::IsDevelopmentBuild();
    // Declared before mStore and so destroyed after it: the store is closed while the folder that
    // holds its file is still there.
    TempFolder mFolder{"prefs"};
    std::unique_ptr<SettingsStore> mStore;
};

TEST_F(CustomPlayerPrefsTest, WithNoFileEveryCallReachesTheStore) {
    CustomPlayerPrefs::SetInt("a", 5);
    CustomPlayerPrefs::SetFloat("f", 0.25f);
    CustomPlayerPrefs::SetString("s", "text");
    EXPECT_EQ(CustomPlayerPrefs::GetInt("a"), 5);
    // Reading the store directly shows that the value really went there and was not just
    // remembered by CustomPlayerPrefs.
    EXPECT_EQ(mStore->GetInt("a"), 5);
    EXPECT_EQ(CustomPlayerPrefs::GetFloat("f"), 0.25f);
    EXPECT_EQ(CustomPlayerPrefs::GetString("s"), "text");
    EXPECT_TRUE(CustomPlayerPrefs::Save(true));
    CustomPlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(mStore->HasKey("a"));
    EXPECT_TRUE(CustomPlayerPrefs::HasKey("f"));
    CustomPlayerPrefs::DeleteAll();
    EXPECT_FALSE(mStore->HasKey("f"));
    // A store integer beyond 32 bits is no 32-bit answer: the default.
    mStore->SetInt("big", int64_t(1) << 40);
    // 2^40 is 1099511627776, while an int32_t ends at 2147483647. Its low 32 bits are all 0, so a
    // value that was merely cut off would read 0; the default of -1 tells the two apart.
    EXPECT_EQ(CustomPlayerPrefs::GetInt("big", -1), -1);
    // SetUp named this file for a moment. Neither that nor the Save above, which went to the
    // store, may create it.
    EXPECT_FALSE(fs::exists(mFolder.File("none.json")));
}

TEST_F(CustomPlayerPrefsTest, WithAFileEachKindReadsOnlyItsOwnValue) {
    CustomPlayerPrefs::DestFile(mFolder.File("prefs.json"));
    CustomPlayerPrefs::SetInt("a", 5);
    EXPECT_EQ(CustomPlayerPrefs::GetInt("a"), 5);
    // The default is for a key with no entry at all. "a" has one, made by SetInt, and its other
    // two values are 0 and the empty string, so the defaults 2 and "x" are not used. "b" has no
    // entry and gets its defaults.
    EXPECT_EQ(CustomPlayerPrefs::GetFloat("a", 2), 0.0f);
    EXPECT_EQ(CustomPlayerPrefs::GetString("a", "x"), "");
    EXPECT_EQ(CustomPlayerPrefs::GetInt("b", 7), 7);
    EXPECT_EQ(CustomPlayerPrefs::GetString("b", "x"), "x");
    EXPECT_TRUE(CustomPlayerPrefs::HasKey("a"));
    // Once a file is set, the store no longer sees the writes.
    EXPECT_FALSE(mStore->HasKey("a"));
    CustomPlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(CustomPlayerPrefs::HasKey("a"));
    // Values reach the file only by Save.
    EXPECT_FALSE(fs::exists(mFolder.File("prefs.json")));
}

TEST_F(CustomPlayerPrefsTest, SavedEntriesComeBackWithAllThreeValues) {
    const std::string file = mFolder.File("prefs.json");
    CustomPlayerPrefs::DestFile(file);
    // The values sit where a writer or reader easily loses something: both ends of int32_t, the
    // largest finite float, 0.1f, which has no exact decimal of that length, quotes, backslashes
    // and control characters that JSON must escape, and keys with UTF-8 characters of two and four
    // bytes.
    const std::vector<Item> items = {
        {"", "empty key", 0.1f, INT32_MIN},
        {"quote\"back\\slash", "tab\tline\nnul", -1.5e-7f, INT32_MAX},
        {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80", "\x01\x1F\x7F", 3.4028235e38f, 0},
    };
    // The three setters share one key and fill one entry; none of them resets what the others
    // wrote.
    for (const Item& item : items) {
        CustomPlayerPrefs::SetString(item.mKey, item.mString);
        CustomPlayerPrefs::SetFloat(item.mKey, item.mFloat);
        CustomPlayerPrefs::SetInt(item.mKey, item.mInt);
    }
    ASSERT_TRUE(CustomPlayerPrefs::Save());
    // DeleteAll empties only the memory, as nothing is saved after it. Naming the same file again
    // then reads it afresh, so the values compared below can only come from the file.
    CustomPlayerPrefs::DeleteAll();
    CustomPlayerPrefs::DestFile(file);
    for (const Item& item : items) {
        EXPECT_EQ(CustomPlayerPrefs::GetString(item.mKey), item.mString);
        EXPECT_EQ(CustomPlayerPrefs::GetFloat(item.mKey), item.mFloat);
        EXPECT_EQ(CustomPlayerPrefs::GetInt(item.mKey), item.mInt);
    }
    // No temporary file is left beside it.
    for (const auto& entry : fs::directory_iterator(mFolder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(CustomPlayerPrefsTest, WritesOneObjectWithoutWhitespace) {
    const std::string file = mFolder.File("prefs.json");
    CustomPlayerPrefs::DestFile(file);
    CustomPlayerPrefs::SetInt("a", 5);
    CustomPlayerPrefs::SetFloat("b", 0.5f);
    CustomPlayerPrefs::SetString("b", "x y");
    ASSERT_TRUE(CustomPlayerPrefs::Save());
    // The comparison is byte for byte, so the order of the members, the order of the entries and
    // the number format all count. Members that were never set are written too, as "" and 0, and a
    // whole float has no decimal point.
    EXPECT_EQ(ReadAll(file), R"({"mPlayerPrefsArray":[{"mKey":"a","mString":"","mFloat":0,"mInt":5},)"
                             R"({"mKey":"b","mString":"x y","mFloat":0.5,"mInt":0}]})");
}

TEST_F(CustomPlayerPrefsTest, AFileThatIsNotThereKeepsTheEntriesAndSaveMakesIt) {
    KeepInMemory("a", 5);
    const std::string file = mFolder.File("later.json");
    CustomPlayerPrefs::DestFile(file);
    // The load fails, but that is no obstacle to saving: the path stays set, the entry from before
    // is kept, and Save writes it to the new file.
    EXPECT_FALSE(CustomPlayerPrefs::Load());
    EXPECT_NE(CustomPlayerPrefs::LastLoadProblem().find(file), std::string::npos);
    EXPECT_EQ(CustomPlayerPrefs::GetInt("a"), 5);
    ASSERT_TRUE(CustomPlayerPrefs::Save());
    EXPECT_TRUE(fs::exists(file));
    // Back to the store, which never saw the entry; the entries stay in memory.
    CustomPlayerPrefs::DestFile("");
    EXPECT_FALSE(CustomPlayerPrefs::HasKey("a"));
    CustomPlayerPrefs::DestFile(mFolder.File("none.json"));
    EXPECT_EQ(CustomPlayerPrefs::GetInt("a"), 5);
}

TEST_F(CustomPlayerPrefsTest, ReadsWhatItKnowsAndPassesOverTheRest) {
    const std::string file = mFolder.File("prefs.json");
    // The nested parts are decoys. "other" holds an mPlayerPrefsArray that is no array, and
    // "extra" holds an mKey and an mInt of the wrong type; a reader that looked at names at any
    // depth would refuse the file or make an entry "no".
    WriteAll(file, R"( { "other" : {"mPlayerPrefsArray": 1, "x": [[{}]]},
        "mPlayerPrefsArray" : [
          {"mKey":"a","mInt":1,"extra":{"mKey":"no","deep":[1,[2,{"mInt":"x"}]]}},
          {"mFloat":2,"mKey":"b","mString":"first"},
          {"mKey":"b","mString":"second","mFloat":1e-50},
          {"mKey":"c","mInt":-0}
        ] } )");
    // Setting the path already loads the file, so no call to Load is needed before the values are
    // read.
    CustomPlayerPrefs::DestFile(file);
    EXPECT_EQ(CustomPlayerPrefs::LastLoadProblem(), "");
    EXPECT_EQ(CustomPlayerPrefs::GetInt("a"), 1);
    EXPECT_FALSE(CustomPlayerPrefs::HasKey("no"));
    // A later entry with a key replaces the earlier one whole.
    EXPECT_EQ(CustomPlayerPrefs::GetString("b"), "second");
    // 1e-50 is below the smallest float and is read as 0 instead of being refused. The default of
    // 9 would show if the entry were missing.
    EXPECT_EQ(CustomPlayerPrefs::GetFloat("b", 9), 0.0f);
    EXPECT_TRUE(CustomPlayerPrefs::HasKey("c"));
}

// One refused file. Both members are plain pointers, so whatever they point to has to live until
// the tests have run.
struct BadFile {
    const char* text;
    const char* problem;  // a part of the one line
};

class CustomPlayerPrefsBadFileTest : public CustomPlayerPrefsTest,
                                     public testing::WithParamInterface<BadFile> {};

TEST_P(CustomPlayerPrefsBadFileTest, LeavesTheEntriesAsTheyWereAndSaysWhyInOneLine) {
    // An entry that is in memory before the bad file is named. It has to outlive both loads below,
    // the one made by DestFile and the explicit one.
    KeepInMemory("kept", 42);
    const std::string file = mFolder.File("bad.json");
    WriteAll(file, GetParam().text);
    CustomPlayerPrefs::DestFile(file);
    EXPECT_FALSE(CustomPlayerPrefs::Load());
    EXPECT_EQ(CustomPlayerPrefs::GetInt("kept"), 42);
    // Many of the bad files use the key "x". Finding it here would mean that a load had kept
    // entries it read before the error.
    EXPECT_FALSE(CustomPlayerPrefs::HasKey("x"));
    const std::string& problem = CustomPlayerPrefs::LastLoadProblem();
    // The message must name the file in single quotes and hold the expected reason, all without a
    // line break, so that it fits one line of a log.
    EXPECT_NE(problem.find("'" + file + "'"), std::string::npos) << problem;
    EXPECT_NE(problem.find(GetParam().problem), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
}

// The 600 nested arrays exceed the limit of 512. They sit in a member that is otherwise passed
// over, beside a valid empty mPlayerPrefsArray, so the depth alone is the reason for refusal.
std::string DeepMember() {
    return R"({"mPlayerPrefsArray":[],"x":)" + std::string(600, '[') + std::string(600, ']') + "}";
}
// Kept in a global because BadFile stores only the pointer from c_str(); a temporary string would
// be gone before the test reads it.
const std::string kDeep = DeepMember();

// The numbers sit just past different limits. 2147483648 is one more than an int32_t holds. 1e39
// fits a double but not a float, so the problem names the member mFloat; 1e999 does not even fit a
// double, so the whole text counts as no JSON. Problems inside an entry give its index, counted
// from 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomPlayerPrefsBadFileTest,
    testing::Values(BadFile{"", "no JSON"}, BadFile{"[]", "an array, not a JSON object"},
                    BadFile{"{}", "no mPlayerPrefsArray"},
                    BadFile{R"({"mPlayerPrefsArray":null})", "not an array"},
                    BadFile{R"({"mPlayerPrefsArray":{}})", "not an array"},
                    BadFile{R"({"mPlayerPrefsArray":[1]})", "mPlayerPrefsArray[0]: a number, not an object"},
                    // The first entry is good: the load fails part-way and keeps nothing of it.
                    BadFile{R"({"mPlayerPrefsArray":[{"mKey":"x","mInt":1},{"mInt":2}]})",
                            "mPlayerPrefsArray[1]: no mKey"},
                    BadFile{R"({"mPlayerPrefsArray":[{"mKey":null}]})", "mPlayerPrefsArray[0].mKey"},
                    BadFile{R"({"mPlayerPrefsArray":[{"mKey":"x","mInt":2147483648}]})", "[0].mInt"},
                    BadFile{R"({"mPlayerPrefsArray":[{"mKey":"x","mInt":1.5}]})", "[0].mInt"},
                    BadFile{R"({"mPlayerPrefsArray":[{"mKey":"x","mFloat":"1"}]})", "[0].mFloat"},
                    BadFile{R"({"mPlayerPrefsArray":[{"mKey":"x","mFloat":1e39}]})", "[0].mFloat"},
                    BadFile{R"({"mPlayerPrefsArray":[{"mKey":"x","mString":[]}]})", "[0].mString"},
                    BadFile{R"({"mPlayerPrefsArray":[{"mKey":"x"}]}x)", "no JSON"},
                    BadFile{"{\"mPlayerPrefsArray\":[{\"mKey\":\"x\xFF\"}]}", "no JSON"},
                    BadFile{R"({"mPlayerPrefsArray":[{"mKey":"x","mInt":1e999}]})", "no JSON"},
                    BadFile{kDeep.c_str(), "nested deeper than 512 levels"}));

TEST_F(CustomPlayerPrefsTest, RefusesWhatIsNoFileToReadWhole) {
    KeepInMemory("kept", 42);
    const std::string big = mFolder.File("big.json");
    WriteAll(big, "{}");
    // Makes the file one byte larger than the limit without writing 64 MiB from the test. The
    // added bytes are zeros, but the reason expected below is the size and not the content.
    fs::resize_file(big, CustomPlayerPrefs::kMaxFileBytes + 1);
    fs::create_directory(mFolder.File("folder.json"));
    for (const auto& [path, problem] : std::vector<std::pair<std::string, std::string>>{
             {big, "larger than 64 MiB"}, {mFolder.File("folder.json"), "not a regular file"}}) {
        CustomPlayerPrefs::DestFile(path);
        EXPECT_FALSE(CustomPlayerPrefs::Load());
        EXPECT_NE(CustomPlayerPrefs::LastLoadProblem().find(problem), std::string::npos)
            << CustomPlayerPrefs::LastLoadProblem();
        EXPECT_EQ(CustomPlayerPrefs::GetInt("kept"), 42);
    }
}

TEST_F(CustomPlayerPrefsTest, ASaveThatFailsLeavesTheFileAndTheEntries) {
    const std::string file = mFolder.File("prefs.json");
    CustomPlayerPrefs::DestFile(file);
    CustomPlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(CustomPlayerPrefs::Save());
    const std::string before = ReadAll(file);

    LogCapture log;
    // JSON has no way to write NaN. One such entry makes the whole save fail: the good entry "a"
    // is not written either, the file keeps its old bytes, and the log names the key at fault.
    CustomPlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(CustomPlayerPrefs::Save());
    EXPECT_TRUE(log.Contains("Save PlayerPrefs failed!", LogLevel::ERROR));
    EXPECT_TRUE(log.Contains("'nan'", LogLevel::ERROR));
    EXPECT_EQ(ReadAll(file), before);
    // Without this the saves below would fail because of the NaN and would show nothing about the
    // file system.
    CustomPlayerPrefs::DeleteKey("nan");

    // The file's place is taken by a folder: the rename fails and no temporary file is left.
    const std::string folder = mFolder.File("taken.json");
    fs::create_directory(folder);
    // A folder with something in it cannot be replaced by renaming a file onto it, so the save
    // gets as far as its last step and fails there.
    WriteAll(folder + "/inside", "x");
    CustomPlayerPrefs::DestFile(folder);
    CustomPlayerPrefs::SetInt("b", 2);
    // Emptied so that the message found below belongs to this save and not to the earlier one.
    log.Clear();
    EXPECT_FALSE(CustomPlayerPrefs::Save());
    EXPECT_TRUE(log.Contains("Save PlayerPrefs failed!", LogLevel::ERROR));
    EXPECT_EQ(CustomPlayerPrefs::GetInt("b"), 2);
    for (const auto& entry : fs::directory_iterator(mFolder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();

    // A file in a folder that does not exist cannot be saved either.
    CustomPlayerPrefs::DestFile(mFolder.File("no/such/folder.json"));
    log.Clear();
    // Save does not create missing folders on the way to its file; it fails and logs the same
    // message.
    EXPECT_FALSE(CustomPlayerPrefs::Save());
    EXPECT_TRUE(log.Contains("Save PlayerPrefs failed!", LogLevel::ERROR));
}

}  // namespace
