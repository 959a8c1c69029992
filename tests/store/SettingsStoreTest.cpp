#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "store/StoreFiles.h"
#include "support/TempFolder.h"

namespace {

using namespace std::string_literals;

// A store on a file of its own; Reopen closes it and opens the same file again, as the next run
// of the game would.
class SettingsStoreTest : public testing::Test {
protected:
    void SetUp() override { Reopen(); }

    void Reopen() {
        mStore.reset();
        std::string error;
        mStore = SettingsStore::Open(mFile, &error);
        ASSERT_TRUE(mStore) << error;
    }

    TempFolder mFolder{"store"};
    std::string mFile = mFolder.File(SettingsStore::kFileName);
    std::unique_ptr<SettingsStore> mStore;
};

// Values that pass through a double, a 32-bit int or a C string would come back changed.
TEST_F(SettingsStoreTest, IntegersKeepAllSixtyFourBits) {
    const std::vector<int64_t> values = {0,
                                         -1,
                                         int64_t{1} << 31,
                                         -(int64_t{1} << 31) - 1,
                                         (int64_t{1} << 53) + 1,
                                         std::numeric_limits<int64_t>::max(),
                                         std::numeric_limits<int64_t>::min()};
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(mStore->SetInt("int" + std::to_string(i), values[i]));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as written" : "after reopening");
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(mStore->GetInt("int" + std::to_string(i), 42), values[i]);
        Reopen();
    }
}

TEST_F(SettingsStoreTest, FloatsComeBackBitForBit) {
    const std::vector<float> values = {0.0f,
                                       -0.0f,
                                       0.1f,
                                       -3.25e-5f,
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(mStore->SetFloat("float" + std::to_string(i), values[i]));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as written" : "after reopening");
        for (size_t i = 0; i < values.size(); ++i) {
            float read = mStore->GetFloat("float" + std::to_string(i), 42.0f);
            EXPECT_EQ(std::bit_cast<uint32_t>(read), std::bit_cast<uint32_t>(values[i]))
                << "stored " << values[i] << ", read " << read;
        }
        Reopen();
    }
}

TEST_F(SettingsStoreTest, StringsComeBackByteForByte) {
    const std::vector<std::string> values = {
        "",
        "Rien ne va plus",
        "Zéro ♠ 零",
        "nul\0inside"s,
        "\xff\xfe not UTF-8",
        "'); DROP TABLE prefs; --",
        std::string(100'000, 'x') + "end",  // longer than many pages
    };
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(mStore->SetString("text" + std::to_string(i), values[i]));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as written" : "after reopening");
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(mStore->GetString("text" + std::to_string(i), "default"), values[i]) << "value " << i;
        Reopen();
    }
}

// Keys a careless store would merge: by case, at a NUL, or by pasting them into SQL.
TEST_F(SettingsStoreTest, EveryByteOfAKeyCounts) {
    const std::vector<std::string> keys = {
        "credits", "Credits", "a", "a\0b"s, "", " a", "it's", "x' OR '1'='1", "Zéro",
    };
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_TRUE(mStore->SetInt(keys[i], static_cast<int64_t>(i) + 100));
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(mStore->GetInt(keys[i]), static_cast<int64_t>(i) + 100);

    ASSERT_TRUE(mStore->DeleteKey("x' OR '1'='1"));
    EXPECT_FALSE(mStore->HasKey("x' OR '1'='1"));
    EXPECT_TRUE(mStore->HasKey("credits"));
    EXPECT_TRUE(mStore->HasKey("a\0b"s));
}

// A key holds one kind: any other getter answers its default, even where a conversion exists.
TEST_F(SettingsStoreTest, AskingForAnotherKindAnswersTheDefault) {
    ASSERT_TRUE(mStore->SetInt("int", 5));
    ASSERT_TRUE(mStore->SetFloat("float", 2.5f));
    ASSERT_TRUE(mStore->SetString("text", "7"));

    struct Case {
        const char* key;
        int64_t asInt;
        float asFloat;
        std::string asString;
    };
    const Case cases[] = {
        {"int", 5, -1.0f, "none"},
        {"float", -1, 2.5f, "none"},
        {"text", -1, -1.0f, "7"},
        {"missing", -1, -1.0f, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(mStore->GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(mStore->GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(mStore->GetString(c.key, "none"), c.asString);
        EXPECT_EQ(mStore->HasKey(c.key), c.key != "missing"s);
    }
}

// SQLite can be told to ignore the table's CHECK (a hand edit in the sqlite3 shell, say); a
// value that is not of the kind its row names is then no value of any kind.
TEST_F(SettingsStoreTest, ARowWhoseValueIsNotOfItsKindAnswersTheDefault) {
    mStore.reset();
    ASSERT_EQ(RunSql(mFile,
                     "PRAGMA ignore_check_constraints = ON; INSERT INTO prefs VALUES"
                     "('int holding text', 1, 'abc'), ('float holding int', 2, 7),"
                     "('text holding int', 3, 42), ('int holding float', 1, 2.5), ('kind 9', 9, 1);"),
              "");
    Reopen();
    PlayerPrefs::Use(mStore.get());
    for (const char* key :
         {"int holding text", "float holding int", "text holding int", "int holding float", "kind 9"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(mStore->GetInt(key, -1), -1);
        EXPECT_EQ(mStore->GetFloat(key, -1.0f), -1.0f);
        EXPECT_EQ(mStore->GetString(key, "none"), "none");
        EXPECT_EQ(PlayerPrefs::GetInt(key, 7), 7);
        EXPECT_TRUE(mStore->HasKey(key));
    }
    PlayerPrefs::Use(nullptr);
    EXPECT_TRUE(mStore->SetInt("int holding text", 3)) << "a write puts the row right";
    EXPECT_EQ(mStore->GetInt("int holding text"), 3);
}

TEST_F(SettingsStoreTest, WritingAnotherKindReplacesTheKind) {
    ASSERT_TRUE(mStore->SetInt("bet", 10));
    ASSERT_TRUE(mStore->SetString("bet", "red"));
    EXPECT_EQ(mStore->GetInt("bet", -1), -1);
    EXPECT_EQ(mStore->GetString("bet"), "red");

    ASSERT_TRUE(mStore->SetFloat("bet", 0.5f));
    Reopen();
    EXPECT_EQ(mStore->GetString("bet", "none"), "none");
    EXPECT_EQ(mStore->GetFloat("bet"), 0.5f);
}

TEST_F(SettingsStoreTest, DeletingKeysLastsAcrossRuns) {
    ASSERT_TRUE(mStore->SetInt("credits", 1000));
    ASSERT_TRUE(mStore->SetString("history", "17 0 32"));
    ASSERT_TRUE(mStore->SetFloat("volume", 0.8f));

    EXPECT_TRUE(mStore->DeleteKey("history"));
    EXPECT_TRUE(mStore->DeleteKey("never written")) << "deleting a missing key is not a failure";
    Reopen();
    EXPECT_FALSE(mStore->HasKey("history"));
    EXPECT_EQ(mStore->GetString("history", "gone"), "gone");
    EXPECT_EQ(mStore->GetInt("credits"), 1000);

    EXPECT_TRUE(mStore->DeleteAll());
    Reopen();
    EXPECT_FALSE(mStore->HasKey("credits"));
    EXPECT_FALSE(mStore->HasKey("volume"));

    ASSERT_TRUE(mStore->SetInt("credits", 50)) << "an emptied store takes new keys";
    EXPECT_EQ(mStore->GetInt("credits"), 50);
}

// A write of several keys: sets of every kind and a delete, all there together after a restart.
TEST_F(SettingsStoreTest, AWriteOfSeveralKeysSetsAndDeletesThemTogether) {
    ASSERT_TRUE(mStore->SetInt("credits", 1000));
    ASSERT_TRUE(mStore->SetInt("pending", 50));
    ASSERT_TRUE(mStore->SetString("volume", "loud"));

    EXPECT_TRUE(
        mStore->Write({StoreChange::Int("credits", int64_t{1} << 40), StoreChange::Float("volume", 0.5f),
                       StoreChange::String("history", "[17,0,32]"), StoreChange::Delete("pending"),
                       StoreChange::Delete("never written")}));
    EXPECT_TRUE(mStore->Write({})) << "an empty write is no failure";
    Reopen();
    EXPECT_EQ(mStore->GetInt("credits"), int64_t{1} << 40);
    EXPECT_EQ(mStore->GetFloat("volume"), 0.5f) << "a write of another kind replaces the kind";
    EXPECT_EQ(mStore->GetString("history"), "[17,0,32]");
    EXPECT_FALSE(mStore->HasKey("pending"));
    EXPECT_FALSE(mStore->HasKey("never written"));
}

// A change that fails, wherever it stands in the list, takes the changes before it back with it.
// SQLite's own refusal is made by a trigger that another connection adds, as a hand edit would.
TEST_F(SettingsStoreTest, AFailingChangeLeavesEveryKeyOld) {
    ASSERT_TRUE(mStore->SetInt("credits", 1000));
    ASSERT_TRUE(mStore->SetString("history", "[17,0,32]"));
    ASSERT_TRUE(mStore->SetInt("pending", 50));
    ASSERT_EQ(RunSql(mFile,
                     "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'refused' "
                     "BEGIN SELECT RAISE(ABORT, 'refused by a trigger'); END;"),
              "");
    const struct {
        const char* name;
        std::vector<StoreChange> changes;
        const char* failed;  // what the warning says of the change that failed
    } cases[] = {
        {"a NaN in the middle",
         {StoreChange::Int("credits", 990), StoreChange::Float("volume", std::nanf("")),
          StoreChange::String("history", "[5]")},
         "key 'volume': NaN cannot be stored"},
        {"SQLite refuses the last change",
         {StoreChange::Int("credits", 990), StoreChange::Delete("pending"),
          StoreChange::String("history", "[5]"), StoreChange::Int("refused", 1)},
         "key 'refused': refused by a trigger"},
        {"SQLite refuses the first change",
         {StoreChange::Int("refused", 1), StoreChange::Int("credits", 990)},
         "key 'refused': refused by a trigger"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(mStore->Write(c.changes));
        EXPECT_EQ(log.Count(LogLevel::WARNING), 1u);
        EXPECT_TRUE(log.Contains(
            "settings store '" + mFile + "': cannot write key '" + c.changes.front().Key() + "' and " +
                std::to_string(c.changes.size() - 1) + " more in one transaction, none written: " + c.failed,
            LogLevel::WARNING));
        EXPECT_EQ(mStore->GetInt("credits"), 1000);
        EXPECT_EQ(mStore->GetString("history"), "[17,0,32]");
        EXPECT_EQ(mStore->GetInt("pending"), 50);
        EXPECT_FALSE(mStore->HasKey("volume"));
        EXPECT_FALSE(mStore->HasKey("refused"));
    }
    // No transaction was left open: the next write goes through and lasts.
    EXPECT_TRUE(mStore->Write({StoreChange::Int("credits", 990), StoreChange::Delete("pending")}));
    ASSERT_EQ(RunSql(mFile, "DROP TRIGGER refuse;"), "");
    Reopen();
    EXPECT_EQ(mStore->GetInt("credits"), 990);
    EXPECT_FALSE(mStore->HasKey("pending"));
}

// A full disk makes the commit itself fail, after every change went through (made as in the
// one-key test above, in a child).
TEST_F(SettingsStoreTest, AWriteOfSeveralKeysOnAFullDiskLeavesEveryKeyOld) {
    ASSERT_TRUE(mStore->SetInt("credits", 1000));
    ASSERT_TRUE(mStore->SetString("history", "[17,0,32]"));
    mStore.reset();

    auto writeOnAFullDisk = [this] {
        signal(SIGXFSZ, SIG_IGN);
        std::string error;
        auto store = SettingsStore::Open(mFile, &error);
        if (!store) std::_Exit(10);
        rlimit unlimited{};
        getrlimit(RLIMIT_FSIZE, &unlimited);
        rlimit full = unlimited;
        full.rlim_cur = 0;

        LogCapture log;
        setrlimit(RLIMIT_FSIZE, &full);
        bool answered = store->Write(
            {StoreChange::Int("credits", 990), StoreChange::String("history", std::string(20'000, '7'))});
        setrlimit(RLIMIT_FSIZE, &unlimited);
        for (const LogCapture::Line& line : log.Lines())
            fprintf(stderr, "logged: %s\n", line.text.c_str());
        int faults = 0;
        if (answered) faults |= 1;
        if (log.Count(LogLevel::WARNING) != 1) faults |= 2;
        if (!log.Contains("cannot write key 'credits' and 1 more in one transaction, none written: ",
                          LogLevel::WARNING))
            faults |= 4;
        if (store->GetInt("credits") != 1000 || store->GetString("history") != "[17,0,32]") faults |= 8;
        if (!store->SetInt("credits", 1000)) faults |= 16;
        std::_Exit(faults);
    };
    EXPECT_EXIT(writeOnAFullDisk(), testing::ExitedWithCode(0), "logged: ")
        << "faults: 1 answered true, 2 not one warning, 4 warning not of the write, 8 a key changed, 16 "
           "the store took no write after";

    Reopen();
    EXPECT_EQ(mStore->GetInt("credits"), 1000);
    EXPECT_EQ(mStore->GetString("history"), "[17,0,32]");
    std::string problem;
    EXPECT_TRUE(mStore->CheckIntegrity(&problem)) << problem;
}

TEST_F(SettingsStoreTest, SaveKeepsWhatWasWritten) {
    ASSERT_TRUE(mStore->SetInt("credits", 250));
    EXPECT_TRUE(mStore->Save());
    Reopen();
    EXPECT_EQ(mStore->GetInt("credits"), 250);
}

TEST_F(SettingsStoreTest, OpenCreatesMissingFolders) {
    std::string file = mFolder.File("player/saves/deep/settings.sqlite3");
    std::string error;
    auto store = SettingsStore::Open(file, &error);
    ASSERT_TRUE(store) << error;
    EXPECT_TRUE(store->SetInt("credits", 1));
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

// SQLite turns a NaN into NULL; storing it would silently read back as the default.
TEST_F(SettingsStoreTest, NotANumberIsRefusedAndTheOldValueStays) {
    ASSERT_TRUE(mStore->SetFloat("speed", 1.25f));
    LogCapture log;
    EXPECT_FALSE(mStore->SetFloat("speed", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(mStore->GetFloat("speed"), 1.25f);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1u);
    EXPECT_TRUE(log.Contains("key 'speed'", LogLevel::WARNING));
}

// A full disk, made by a file-size limit. The limit holds for the whole process, so the write is
// made in a child; it reports through its exit code, and prints what it logged.
TEST_F(SettingsStoreTest, FailedWriteAnswersFalseWarnsOnceAndKeepsTheOldValue) {
    ASSERT_TRUE(mStore->SetString("history", "17 0 32"));
    mStore.reset();

    auto writeOnAFullDisk = [this] {
        signal(SIGXFSZ, SIG_IGN);
        std::string error;
        auto store = SettingsStore::Open(mFile, &error);
        if (!store) std::_Exit(10);
        rlimit unlimited{};
        getrlimit(RLIMIT_FSIZE, &unlimited);
        rlimit full = unlimited;
        full.rlim_cur = 0;

        LogCapture log;
        setrlimit(RLIMIT_FSIZE, &full);
        bool answered = store->SetString("history", std::string(20'000, '7'));
        setrlimit(RLIMIT_FSIZE, &unlimited);  // the test's own output goes to a file too
        for (const LogCapture::Line& line : log.Lines())
            fprintf(stderr, "logged: %s\n", line.text.c_str());
        int faults = 0;
        if (answered) faults |= 1;
        if (log.Count(LogLevel::WARNING) != 1) faults |= 2;
        if (!log.Contains("settings store '" + mFile + "': cannot write key 'history': ", LogLevel::WARNING))
            faults |= 4;
        if (!log.Contains("disk", LogLevel::WARNING)) faults |= 8;  // SQLite's own words
        if (store->GetString("history") != "17 0 32") faults |= 16;
        std::_Exit(faults);
    };
    EXPECT_EXIT(writeOnAFullDisk(), testing::ExitedWithCode(0), "logged: ")
        << "faults: 1 answered true, 2 not one warning, 4 warning lacks file or key, 8 lacks SQLite's "
           "message, 16 old value lost";

    Reopen();
    EXPECT_EQ(mStore->GetString("history"), "17 0 32");
    std::string problem;
    EXPECT_TRUE(mStore->CheckIntegrity(&problem)) << problem;
}

// Each way the file or its folder can be unusable, with the words the one error line must hold.
TEST_F(SettingsStoreTest, AnUnusableFileOrFolderGivesOneErrorLineNamingIt) {
    mStore.reset();
    WriteBytes(mFolder.File("blocker"), "a file where a folder should be");
    std::filesystem::create_directory(mFolder.File("folder.sqlite3"));

    struct Case {
        std::string file;
        SettingsStore::Failure failure;
        std::string says;
    };
    const Case cases[] = {
        {mFolder.File("blocker/settings.sqlite3"), SettingsStore::Failure::FOLDER,
         "'" + mFolder.File("blocker") + "' is not a folder"},
        {mFolder.File("blocker/deeper/settings.sqlite3"), SettingsStore::Failure::FOLDER,
         "cannot create folder '" + mFolder.File("blocker/deeper") + "'"},
        {mFolder.File("folder.sqlite3"), SettingsStore::Failure::FILE, "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        SettingsStore::Failure failure{};
        EXPECT_EQ(SettingsStore::Open(c.file, &error, &failure), nullptr);
        EXPECT_EQ(failure, c.failure);
        EXPECT_NE(error.find("settings store '" + c.file + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }

    std::string error;
    EXPECT_EQ(SettingsStore::Open("", &error), nullptr);
    EXPECT_NE(error.find("no file name"), std::string::npos) << error;
    EXPECT_EQ(SettingsStore::Open(mFolder.File("folder.sqlite3"), nullptr), nullptr)
        << "the error is optional";
}

// SQLite finds out at the first write that the journal cannot be made, and then blames the
// database. Root may write anywhere, so the child that opens the store runs as nobody then.
TEST_F(SettingsStoreTest, AFolderThatCannotBeWrittenIsNamed) {
    const std::string locked = mFolder.File("locked");
    const std::string existing = locked + "/settings.sqlite3";
    mStore.reset();
    {
        auto store = SettingsStore::Open(existing, nullptr);
        ASSERT_TRUE(store && store->SetInt("credits", 5));
    }
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0) {
        ASSERT_EQ(chown(existing.c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(chmod(mFolder.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);

    auto openAsSomeone = [&] {
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) std::_Exit(20);
        int faults = 0;
        int bit = 1;
        for (const std::string& file : {existing, locked + "/new.sqlite3"}) {
            std::string error;
            SettingsStore::Failure failure{};
            if (SettingsStore::Open(file, &error, &failure)) faults |= bit;
            if (failure != SettingsStore::Failure::FOLDER) faults |= bit << 1;
            if (error.find("cannot write in folder '" + locked + "'") == std::string::npos)
                faults |= bit << 2;
            fprintf(stderr, "error: %s\n", error.c_str());
            bit <<= 3;
        }
        std::_Exit(faults);
    };
    EXPECT_EXIT(openAsSomeone(), testing::ExitedWithCode(0), "error: ")
        << "faults, for the existing file and then a new one: 1 opened, 2 not a folder failure, 4 the "
           "error does not name the folder";
    chmod(locked.c_str(), 0755);
}

// A newer game may have changed the table; rather than misread its saved game, refuse it whole.
TEST_F(SettingsStoreTest, AFileFromANewerGameIsRefusedAndLeftUntouched) {
    ASSERT_TRUE(mStore->SetInt("credits", 1000));
    mStore.reset();  // a clean close folds the journal into the file

    // The schema version is the big-endian user_version at byte 60 of SQLite's file header.
    std::string bytes = ReadBytes(mFile);
    ASSERT_GE(bytes.size(), 64u);
    ASSERT_EQ(bytes.substr(60, 4), "\0\0\0\1"s) << "a new store writes schema version 1";
    bytes[63] = 2;
    WriteBytes(mFile, bytes);

    std::string error;
    EXPECT_EQ(SettingsStore::Open(mFile, &error), nullptr);
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(mFile), bytes);
}

}  // namespace
