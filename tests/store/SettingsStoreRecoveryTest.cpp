// A saved game that is damaged, or is another program's file, never stops the game and is never
// lost: Open keeps it aside under a dated name, carries every key that can still be read into a
// fresh file, and says so in one line. A newer game's file is still refused and left alone.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"
#include "store/StoreFiles.h"
#include "support/TempFolder.h"

namespace {

using namespace std::string_literals;

constexpr size_t kPage = 4096;

class SettingsStoreRecoveryTest : public testing::Test {
protected:
    // A saved game of many keys, closed cleanly so that the file holds everything.
    void WriteSavedGame() {
        std::string error;
        auto store = SettingsStore::Open(mFile, &error);
        ASSERT_TRUE(store) << error;
        for (const SavedKey& key : mKeys)
            ASSERT_TRUE(Write(*store, key));
    }

    std::unique_ptr<SettingsStore> OpenStore() {
        std::string error;
        auto store = SettingsStore::Open(mFile, &error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    std::vector<std::string> Others() const { return BesideTheStore(mFolder.Path()); }

    TempFolder mFolder;
    std::string mFile = mFolder.File(SettingsStore::kFileName);
    std::vector<SavedKey> mKeys = ManyKeys(300);
};

// Each way a file gets damaged, and whether some keys must survive it.
TEST_F(SettingsStoreRecoveryTest, ADamagedFileIsKeptAsideAndEveryReadableKeyCarriedOver) {
    struct Case {
        const char* name;
        void (*damage)(std::string& bytes);
        bool someKeysSurvive;
    };
    const Case cases[] = {
        {"cut off half-way", [](std::string& b) { b.resize(b.size() / 2); }, true},
        {"random bytes over the middle pages behind an intact header",
         [](std::string& b) {
             std::mt19937 random(7);
             const size_t pages = b.size() / kPage;
             for (size_t i = pages / 3 * kPage; i < pages / 2 * kPage; ++i)
                 b[i] = static_cast<char>(random());
         },
         true},
        {"header overwritten", [](std::string& b) { std::fill(b.begin(), b.begin() + 100, '\xa5'); }, false},
        {"not a database at all", [](std::string& b) { b = "credits=1000\nhistory=17 0 32\n"; }, false},
        // Found by fuzzing: a header that claims billions of pages made every trial read of the
        // salvage costly, and the salvage took its fill of them.
        {"a header claiming billions of pages",
         [](std::string& b) { b = ReadBytes(ROULETTE_TEST_SOURCE "/tests/store/fixtures/claims-billions-of-pages.sqlite3"); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(mFolder.Path());
        std::filesystem::create_directories(mFolder.Path());
        WriteSavedGame();
        std::string damaged = ReadBytes(mFile);
        c.damage(damaged);
        WriteBytes(mFile, damaged);

        auto store = OpenStore();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->Recovered()) << "the damage went unnoticed";
        const SettingsStore::Recovery& r = *store->Recovered();
        EXPECT_FALSE(r.foreign);
        EXPECT_EQ(r.keptAs.rfind(mFile + ".damaged-", 0), 0u) << r.keptAs;
        EXPECT_TRUE(ReadBytes(r.keptAs) == damaged) << "the kept file is not the damaged file as it was";
        EXPECT_EQ(Others(), std::vector<std::string>{std::filesystem::path(r.keptAs).filename().string()})
            << "nothing else is left beside the saved game";

        std::string problem;
        EXPECT_TRUE(store->CheckIntegrity(&problem)) << problem;
        size_t whole = 0;
        for (const SavedKey& key : mKeys) {
            if (Holds(*store, key))
                ++whole;
            else
                EXPECT_FALSE(store->HasKey(key.key)) << key.key << " came back with another value";
        }
        EXPECT_EQ(r.keysRecovered, whole);
        EXPECT_LE(r.keysRecovered, r.keysFound);
        EXPECT_LE(r.keysFound, mKeys.size());
        if (c.someKeysSurvive) {
            EXPECT_GT(whole, 0u);
        } else {
            EXPECT_EQ(whole, 0u);
        }

        const std::string notice = store->RecoveryNotice();
        EXPECT_EQ(notice.rfind("the saved game '" + mFile + "' was damaged (", 0), 0u) << notice;
        EXPECT_NE(notice.find("); kept it as '" + r.keptAs + "', "), std::string::npos) << notice;
        const std::string recovered = r.keysFound > 0 ? "recovered " + std::to_string(whole) + " of " +
                                                            std::to_string(r.keysFound) + " keys"
                                                      : "no key could be read";
        EXPECT_NE(notice.find(recovered), std::string::npos) << notice;
        EXPECT_EQ(notice.find('\n'), std::string::npos) << notice;

        EXPECT_TRUE(store->SetInt("credits", 100)) << "the fresh file takes writes";
        store.reset();
        store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->Recovered()) << "the fresh file is sound";
        EXPECT_EQ(store->GetInt("credits"), 100);
    }
}

// The file of another program is neither changed nor lost: not even its version is stamped.
TEST_F(SettingsStoreRecoveryTest, AnotherProgramsFileIsKeptUnchanged) {
    struct Case {
        const char* name;
        const char* sql;
        size_t keysRecovered;
    };
    const Case cases[] = {
        {"a table of its own",
         "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('ann', 12);", 0},
        {"a table named prefs of another shape",
         "CREATE TABLE prefs (name TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES ('credits', 5);", 0},
        {"this game's table beside one of its own",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL);"
         "CREATE TABLE notes (line TEXT); INSERT INTO prefs VALUES ('credits', 1, 500), ('volume', 2, 0.5);"
         "PRAGMA user_version = 1;",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(mFile);
        ASSERT_EQ(RunSql(mFile, c.sql), "");
        const std::string original = ReadBytes(mFile);

        auto store = OpenStore();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->Recovered());
        const SettingsStore::Recovery& r = *store->Recovered();
        EXPECT_TRUE(r.foreign);
        EXPECT_EQ(r.keptAs.rfind(mFile + ".foreign-", 0), 0u) << r.keptAs;
        EXPECT_TRUE(ReadBytes(r.keptAs) == original) << "the other program's file was changed";
        EXPECT_EQ(r.keysRecovered, c.keysRecovered);
        if (c.keysRecovered > 0) {
            EXPECT_EQ(store->GetInt("credits"), 500);
            EXPECT_EQ(store->GetFloat("volume"), 0.5f);
        }
        EXPECT_EQ(
            store->RecoveryNotice().rfind("the saved game '" + mFile + "' was another program's file (", 0),
            0u)
            << store->RecoveryNotice();
        EXPECT_TRUE(store->SetInt("credits", 1));
        const std::string kept = r.keptAs;
        store.reset();
        std::filesystem::remove(kept);
    }
}

// A writer killed before its log was folded into the file leaves committed writes in the -wal
// file: they belong to the file and go aside with it.
TEST_F(SettingsStoreRecoveryTest, TheJournalsOfADamagedFileGoAsideWithIt) {
    WriteSavedGame();
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        auto store = SettingsStore::Open(mFile, nullptr);
        _exit(store && store->SetInt("only in the log", 77) ? 0 : 1);  // no close: the log stays
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(std::filesystem::exists(mFile + "-wal"));

    // Damage behind the header, on a page the log does not hold.
    std::string bytes = ReadBytes(mFile);
    const size_t page = bytes.size() / kPage / 2;
    std::fill(bytes.begin() + page * kPage, bytes.begin() + (page + 1) * kPage, '\x5a');
    WriteBytes(mFile, bytes);
    const std::string log = ReadBytes(mFile + "-wal");

    auto store = OpenStore();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Recovered());
    const std::string kept = store->Recovered()->keptAs;
    EXPECT_TRUE(ReadBytes(kept) == bytes);
    EXPECT_TRUE(ReadBytes(kept + "-wal") == log) << "the log did not go with its file";
    EXPECT_EQ(store->GetInt("only in the log", -1), 77) << "a key written only to the log was not read";
}

// Journals without their database (a file deleted by hand) would otherwise be thrown away by
// SQLite, or replayed into the new file.
TEST_F(SettingsStoreRecoveryTest, AJournalLeftWithoutItsFileIsKept) {
    WriteSavedGame();
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        auto store = SettingsStore::Open(mFile, nullptr);
        _exit(store && store->SetInt("credits", 999) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::filesystem::remove(mFile);
    const std::string log = ReadBytes(mFile + "-wal");
    ASSERT_FALSE(log.empty());

    auto store = OpenStore();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Recovered());
    const std::string kept = store->Recovered()->keptAs;
    EXPECT_EQ(kept.rfind(mFile + ".damaged-", 0), 0u) << kept;
    EXPECT_EQ(kept.substr(kept.size() - 4), "-wal");
    EXPECT_TRUE(ReadBytes(kept) == log);
    EXPECT_FALSE(store->HasKey("credits")) << "the new file is empty";
}

// Where the store had to do without the write-ahead log, a writer killed in the middle of a
// transaction leaves a hot rollback journal. That is no damage: the write is undone.
TEST_F(SettingsStoreRecoveryTest, AnUnfinishedWriteInARollbackJournalIsUndone) {
    WriteSavedGame();
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // A small cache makes SQLite write pages into the file before the commit.
        sqlite3* db = nullptr;
        sqlite3_open(mFile.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 2; BEGIN;"
                     "UPDATE prefs SET value = 0 WHERE kind = 1;"
                     "INSERT INTO prefs SELECT 'extra ' || key, 3, printf('%.2000c', 'x') FROM prefs;",
                     nullptr, nullptr, nullptr);
        _exit(0);  // inside the transaction, as a killed writer
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(std::filesystem::exists(mFile + "-journal"));

    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->Recovered()) << store->RecoveryNotice();
    std::string problem;
    EXPECT_TRUE(store->CheckIntegrity(&problem)) << problem;
    for (const SavedKey& key : mKeys)
        EXPECT_TRUE(Holds(*store, key)) << key.key;
    EXPECT_FALSE(store->HasKey("extra key/0"));
    EXPECT_EQ(Others(), std::vector<std::string>{});
}

TEST_F(SettingsStoreRecoveryTest, AFileOfNoBytesIsANewSavedGame) {
    WriteBytes(mFile, "");
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->Recovered());
    EXPECT_TRUE(store->SetInt("credits", 10));
    EXPECT_EQ(Others(), std::vector<std::string>{});
}

// Whatever a newer game wrote is left to it, damaged or not.
TEST_F(SettingsStoreRecoveryTest, ADamagedFileOfANewerGameIsStillRefused) {
    WriteSavedGame();
    std::string bytes = ReadBytes(mFile);
    bytes[63] = 2;  // schema version 2, big-endian at byte 60
    bytes.resize(bytes.size() / 2);
    WriteBytes(mFile, bytes);
    std::string error;
    EXPECT_EQ(SettingsStore::Open(mFile, &error), nullptr);
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
    EXPECT_TRUE(ReadBytes(mFile) == bytes);
    EXPECT_EQ(Others(), std::vector<std::string>{});
}

}  // namespace
