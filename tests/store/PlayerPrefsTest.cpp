/*
 * Checks that the global PlayerPrefs calls pass through to whichever SettingsStore was last given
 * to Use, and what they answer when there is none. The fixture opens real store files in a
 * temporary folder, and a test hands one over by raw pointer while keeping ownership. Values are
 * written on one side and read back on the other, so a copy kept by PlayerPrefs would show up as a
 * mismatch.
 */
#include "platform/store/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "support/TempFolder.h"

namespace {

// PlayerPrefs is global: every test starts and ends with no store in use.
class PlayerPrefsTest : public testing::Test {
protected:
    void SetUp() override { PlayerPrefs::Use(nullptr); }
    void TearDown() override { PlayerPrefs::Use(nullptr); }

    // May return null: ASSERT_TRUE needs a void function, so a failed open is only recorded here
    // and each caller has to assert the pointer before using it.
    std::unique_ptr<SettingsStore> OpenStore(const std::string& name) {
        std::string error;
        auto store = SettingsStore::Open(mFolder.File(name), &error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    // As a fixture member it outlives the stores, which are locals of the test bodies, so they
    // close first.
    TempFolder mFolder{"store"};
};

TEST_F(PlayerPrefsTest, ActsOnTheStoreTheEngineOpened) {
    auto store = OpenStore(SettingsStore::kFileName);
    ASSERT_TRUE(store);
    PlayerPrefs::Use(store.get());

    EXPECT_TRUE(PlayerPrefs::SetInt("credits", 1000));
    EXPECT_TRUE(PlayerPrefs::SetFloat("volume", 0.75f));
    EXPECT_TRUE(PlayerPrefs::SetString("history", "32 15 19"));
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(store->GetInt("credits"), 1000);
    EXPECT_EQ(store->GetFloat("volume"), 0.75f);
    EXPECT_EQ(store->GetString("history"), "32 15 19");

    // Now the other direction: written straight to the store, read through PlayerPrefs.
    ASSERT_TRUE(store->SetInt("highscore", 5000));
    EXPECT_TRUE(PlayerPrefs::HasKey("highscore"));
    EXPECT_EQ(PlayerPrefs::GetInt("highscore"), 5000);
    // The key exists but holds the integer 1000; asking for text gives the default, not "1000".
    EXPECT_EQ(PlayerPrefs::GetString("credits", "not a text"), "not a text");

    EXPECT_TRUE(PlayerPrefs::DeleteKey("history"));
    EXPECT_FALSE(store->HasKey("history"));
    EXPECT_TRUE(PlayerPrefs::Write({StoreChange::Int("credits", 900), StoreChange::Delete("volume")}));
    EXPECT_EQ(store->GetInt("credits"), 900);
    EXPECT_FALSE(store->HasKey("volume"));
    EXPECT_TRUE(PlayerPrefs::DeleteAll());
    EXPECT_FALSE(store->HasKey("credits"));
}

TEST_F(PlayerPrefsTest, WithoutAStoreReadsAnswerDefaultsAndWritesWarnOnce) {
    // Must be in place before the first refused write, the only one that logs.
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::SetInt("credits", 1000));
    EXPECT_FALSE(PlayerPrefs::SetFloat("volume", 0.5f));
    EXPECT_FALSE(PlayerPrefs::SetString("history", "0"));
    EXPECT_FALSE(PlayerPrefs::DeleteKey("history"));
    EXPECT_FALSE(PlayerPrefs::DeleteAll());
    EXPECT_FALSE(PlayerPrefs::Write({StoreChange::Int("credits", 1000)}));
    EXPECT_FALSE(PlayerPrefs::Save());

    EXPECT_EQ(PlayerPrefs::GetInt("credits", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume", 0.25f), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("history", "none"), "none");
    EXPECT_FALSE(PlayerPrefs::HasKey("credits"));

    // Seven refused calls and four reads leave one warning in total.
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1u);
    EXPECT_TRUE(log.Contains("SetInt 'credits'", LogLevel::WARNING))
        << "the warning names the first lost write";
}

// A destroyed store takes itself out of PlayerPrefs; one that is not in use leaves it alone.
TEST_F(PlayerPrefsTest, ADestroyedStoreIsNeverReached) {
    auto game = OpenStore("game.sqlite3");
    auto other = OpenStore("other.sqlite3");
    ASSERT_TRUE(game && other);
    PlayerPrefs::Use(game.get());
    ASSERT_TRUE(PlayerPrefs::SetInt("credits", 300));

    other.reset();
    EXPECT_EQ(PlayerPrefs::Store(), game.get());
    EXPECT_EQ(PlayerPrefs::GetInt("credits"), 300);

    game.reset();
    EXPECT_EQ(PlayerPrefs::Store(), nullptr);
    // Starts after the store is gone, so the count covers just the read, which stays silent, and
    // the refused write.
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("credits", -1), -1);
    EXPECT_FALSE(PlayerPrefs::SetInt("credits", 400));
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1u);
}

}  // namespace
