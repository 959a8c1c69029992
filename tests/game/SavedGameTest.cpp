// The saved game: what a first start, a restart and a kill in the middle of a spin find in the
// store, and the history text read from whatever a hand edit left there.
#include "game/SavedGame.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/Slotgame.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SettingsStore.h"
#include "support/TempFolder.h"

namespace {

using FieldType = SavedGame::FieldType;
using History = std::vector<FieldType>;

// The order is kept, so the first number given is the newest. The cast checks nothing: a number
// outside 0..36 goes in as it is.
History Numbers(std::initializer_list<int> numbers) {
    History history;
    for (int n : numbers)
        history.push_back(static_cast<FieldType>(n));
    return history;
}

// `count` numbers, newest first, that go round the wheel's numbers several times.
History ManyNumbers(size_t count) {
    // 7 and 37 share no factor, so steps of 7 meet all 37 numbers before one comes again: 0, 7,
    // 14, 21, 28, 35, 5 and so on. Neighbours differ, so a history that is reversed or shifted by
    // one entry compares unequal. A longer list also starts with the entries of a shorter one,
    // which the trimming tests rely on.
    History history;
    for (size_t i = 0; i < count; ++i)
        history.push_back(static_cast<FieldType>((i * 7) % 37));
    return history;
}

// Builds the expected JSON by itself instead of calling HistoryToText, so the tests don't compare
// that method with its own output. The comma goes before each number but the first: 17, 0, 32
// becomes [17,0,32].
std::string Text(const History& history) {
    std::string text = "[";
    for (size_t i = 0; i < history.size(); ++i)
        text += (i ? "," : "") + std::to_string(static_cast<int>(history[i]));
    return text + "]";
}

// The game's store on a file of the test's own, handed to PlayerPrefs as the engine does;
// Reopen is the next run of the game.
class SavedGameTest : public testing::Test {
protected:
    void SetUp() override { Reopen(); }
    void TearDown() override { Close(); }

    // PlayerPrefs was given a plain pointer to the store, so it has to let go before the store is
    // destroyed; the other order would leave it pointing at freed memory. With no store open, as
    // in the first SetUp, both steps change nothing.
    void Close() {
        PlayerPrefs::Use(nullptr);
        mStore.reset();
    }
    // The old store goes before the same file is opened again, so what a test reads afterwards
    // comes from the file and not from the memory of the earlier store. If the open fails, the
    // assertion returns here and PlayerPrefs stays without a store.
    void Reopen() {
        Close();
        std::string error;
        mStore = SettingsStore::Open(mFile, &error);
        ASSERT_TRUE(mStore) << error;
        PlayerPrefs::Use(mStore.get());
    }

    // The order of these members matters: the file path is made from the folder, and the store,
    // declared last, is destroyed first, before the folder it lives in.
    TempFolder mFolder{"game"};
    std::string mFile = mFolder.File(SettingsStore::kFileName);
    std::unique_ptr<SettingsStore> mStore;
};

// The names are spelled out because the tests below read and write these keys straight in the
// store. A renamed key would also leave what players have already saved unread.
TEST_F(SavedGameTest, TheKeysAreNamedAfterTheGame) {
    EXPECT_EQ(SavedGame::CreditsKey(), "Roulette_Credits");
    EXPECT_EQ(SavedGame::HistoryKey(), "Roulette_Statistics");
    EXPECT_EQ(SavedGame::PendingBetKey(), "Roulette_PendingBet");
}

// With an empty store and no scene, Restore falls back to 10000 credits. An ordinary first start
// has nothing to report, so the log has to stay empty.
TEST_F(SavedGameTest, AFirstStartIsANewGame) {
    LogCapture log;
    SavedGame::Restored game = SavedGame::Restore();
    EXPECT_EQ(game.credits, 10000);
    EXPECT_TRUE(game.history.empty());
    EXPECT_EQ(game.betGivenBack, 0);

    // The scene sets what a new game starts with.
    Engine engine;
    // InitialCredits of the loaded Slotgame takes the place of the 10000. The engine lives to the
    // end of the test, so the last check, made without a store, still finds the 500.
    engine.LoadSceneFromText("game", R"({"nodes": [
        {"name": "Game", "components": [{"type": "Slotgame", "InitialCredits": 500}]}]})");
    EXPECT_EQ(SavedGame::Restore().credits, 500);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;

    Close();
    EXPECT_EQ(SavedGame::Restore().credits, 500) << "no store: a new game all the same";
}

// Credits are kept as 64-bit integers: sums past 2^31 must come back as they were.
TEST_F(SavedGameTest, CreditsComeBackAsSaved) {
    // 0 has to come back as 0 and not be taken for a missing key, which would give 10000. 2^31 + 7
    // is 2147483655: it doesn't fit a signed 32-bit integer, and a float would round it to
    // 2147483648.
    for (int64_t credits : {int64_t{5}, int64_t{0}, (int64_t{1} << 31) + 7, int64_t{1} << 53}) {
        SCOPED_TRACE(credits);
        ASSERT_TRUE(SavedGame::Save(credits, {}));
        Reopen();
        EXPECT_EQ(SavedGame::Restore().credits, credits);
        // Asks the store itself, past SavedGame, so a value kept as text or as a float and
        // converted back by Restore would not pass unnoticed.
        EXPECT_EQ(mStore->GetInt("Roulette_Credits"), credits) << "stored as an integer";
    }
}

TEST_F(SavedGameTest, TheHistoryComesBackNewestFirst) {
    // The longest history that is kept: 370 entries, ten times round the 37 numbers.
    const History full = ManyNumbers(SavedGame::kMaxHistory);
    ASSERT_TRUE(SavedGame::Save(10000, full));
    Reopen();
    EXPECT_EQ(mStore->GetString("Roulette_Statistics"), Text(full)) << "JSON without spaces";
    EXPECT_EQ(SavedGame::Restore().history, full);

    EXPECT_EQ(SavedGame::HistoryToText(Numbers({17, 0, 32})), "[17,0,32]");
    EXPECT_EQ(SavedGame::HistoryToText({}), "[]");
    // What could not be read back is never written: bets are no numbers, and 370 is the most.
    EXPECT_EQ(SavedGame::HistoryToText({FieldType::RFIELD_1, FieldType::FIELD_RED, FieldType::FIELD_0}),
              "[1,0]");
    // 375 entries, of which the five at the back, the oldest, are left out. What remains equals
    // `full`, because both lists start alike.
    History tooMany = ManyNumbers(SavedGame::kMaxHistory + 5);
    EXPECT_EQ(SavedGame::HistoryToText(tooMany), Text(full));
}

// Texts that read as a history, and what they give; `null` leaves the history as it was.
TEST_F(SavedGameTest, AHistoryTextIsNullOrAnArrayOfIntegers) {
    // The third case uses all four kinds of JSON white space, and -0 reads as plain 0. The last
    // text is exactly kMaxHistoryText bytes long, two brackets and the blanks between them, so it
    // shows that the limit itself is still accepted.
    const struct {
        std::string text;
        History read;
    } cases[] = {
        {"[]", {}},
        {"[17,0,32]", Numbers({17, 0, 32})},
        {" \t\r\n[ 17 ,\n0\t,32 ] \n", Numbers({17, 0, 32})},
        {"[36,-0]", Numbers({36, 0})},
        {"null", Numbers({5})},
        {"  null\n", Numbers({5})},
        {"[" + std::string(SavedGame::kMaxHistoryText - 2, ' ') + "]", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The 5 tells the outcomes apart: an array replaces it, even an empty one, while null
        // leaves it standing.
        History history = Numbers({5});
        LogCapture log;
        EXPECT_TRUE(SavedGame::HistoryFromText(c.text, history));
        EXPECT_EQ(history, c.read);
        EXPECT_TRUE(log.Lines().empty());
    }
    // Through Restore both texts end in an empty history: [] sets one, and null leaves alone the
    // empty one that Restore starts from.
    for (const char* text : {"[]", "null"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(mStore->SetString("Roulette_Statistics", text));
        EXPECT_TRUE(SavedGame::Restore().history.empty());
    }
}

// Whatever else the key holds, the reader refuses it with one line and leaves the history alone.
TEST_F(SavedGameTest, ABrokenHistoryTextIsRefusedWithOneLine) {
    // Two bytes over the limit and otherwise a valid empty array, so nothing but its length can
    // get it refused.
    const std::string tooLong = "[" + std::string(SavedGame::kMaxHistoryText, ' ') + "]";
    // The reader has to stop at the second bracket, byte 1, however many follow. A reader that
    // went one call deeper for each bracket could run out of stack here.
    const std::string deep = std::string(60'000, '[');
    // `problem` is a part of the expected message, and bytes count from 0: in [1,] the bracket
    // that stands where a number should is byte 3. The text with a zero byte gives its length, 7,
    // because a string built from the bare literal would end at that byte.
    const struct {
        std::string text;
        const char* problem;
    } cases[] = {
        {"not json", "expected '[' or null at byte 0"},
        {"", "expected '[' or null at byte 0"},
        {"\xEF\xBB\xBF[1]", "expected '[' or null at byte 0"},
        {"{\"history\": [1]}", "expected '[' or null"},
        {"17", "expected '[' or null"},
        {"nul", "expected '[' or null"},
        {"nullnull", "text after the end at byte 4"},
        {"[", "expected an integer at byte 1"},
        {"[1", "expected ',' or ']' at byte 2"},
        {"[1,]", "expected an integer at byte 3"},
        {"[,1]", "expected an integer at byte 1"},
        {"[1 2]", "expected ',' or ']' at byte 3"},
        {"[1,,2]", "expected an integer"},
        {"[1.0]", "a number that is not an integer at byte 2"},
        {"[1e2]", "a number that is not an integer"},
        {"[2E0]", "a number that is not an integer"},
        {"[01]", "an integer with a leading zero"},
        {"[+1]", "expected an integer"},
        {"[-]", "expected an integer"},
        {"[\"17\"]", "expected an integer"},
        {"[true]", "expected an integer"},
        {"[null]", "expected an integer"},
        {"[[1]]", "expected an integer at byte 1"},
        {deep, "expected an integer at byte 1"},
        {"[1]]", "text after the end at byte 3"},
        {"[1] [2]", "text after the end at byte 4"},
        {std::string("[1,\0 2]", 7), "expected an integer at byte 3"},
        {tooLong, "longer than a history of 370 numbers can be; not read"},
    };
    for (const auto& c : cases) {
        // Cut to 40 characters, so a failure doesn't print the 60,000 brackets.
        SCOPED_TRACE(c.text.substr(0, 40));
        History history = Numbers({5});
        std::string problem;
        EXPECT_FALSE(SavedGame::HistoryFromText(c.text, history, &problem));
        // A refusal must not leave half a result: in [1 2] the 1 has been read before the error
        // shows, yet the caller still has its 5.
        EXPECT_EQ(history, Numbers({5}));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // The problem becomes part of a log line, which a line break would split in two.
        EXPECT_EQ(problem.find('\n'), std::string::npos);
    }
}

// A broken history costs the history only: the credits are restored all the same.
TEST_F(SavedGameTest, ABrokenHistoryLeavesItEmptyAndTheCreditsRestored) {
    // Written straight to the store, since Save turns a history into valid text and could not
    // produce this one.
    ASSERT_TRUE(mStore->SetInt("Roulette_Credits", 5));
    ASSERT_TRUE(mStore->SetString("Roulette_Statistics", "not json"));
    Reopen();
    // Starts after Reopen, so the count below covers only what Restore logs.
    LogCapture log;
    SavedGame::Restored game = SavedGame::Restore();
    EXPECT_EQ(game.credits, 5);
    EXPECT_TRUE(game.history.empty());
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1u);
    EXPECT_TRUE(
        log.Contains("saved game '" + mFile + "': key 'Roulette_Statistics': not a JSON array of integers",
                     LogLevel::WARNING));
}

// Numbers no wheel has, and numbers beyond the 370 newest, are dropped with one warning.
TEST_F(SavedGameTest, AHistoryIsTrimmedWithOneWarning) {
    const History first = ManyNumbers(SavedGame::kMaxHistory);
    // In the first text 37, -1 and the two long numbers are the four outside; a number too big for
    // an integer counts as outside and doesn't make the text broken. 400 numbers are 30 more than
    // 370. The third text puts a 37 before 371 good numbers: the 37 goes first and takes no place,
    // so only one is beyond the newest 370.
    const struct {
        std::string text;
        History read;
        const char* warning;
    } cases[] = {
        {"[17,37,-1,0,99999999999999999999999,-99999999999999999999999,32]", Numbers({17, 0, 32}),
         "dropped 4 entries (4 outside 0..36, 0 beyond the newest 370)"},
        {Text(ManyNumbers(400)), first, "dropped 30 entries (0 outside 0..36, 30 beyond the newest 370)"},
        {"[37," + Text(ManyNumbers(371)).substr(1), first,
         "dropped 2 entries (1 outside 0..36, 1 beyond the newest 370)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        ASSERT_TRUE(mStore->SetString("Roulette_Statistics", c.text));
        LogCapture log;
        EXPECT_EQ(SavedGame::Restore().history, c.read);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(c.warning, LogLevel::WARNING));
    }
}

// A spin is a kill away from losing its bet: the credits less the bet and the bet pending are
// saved together, and the next start gives the bet back, once.
TEST_F(SavedGameTest, TheBetOfASpinKilledHalfWayIsGivenBackOnce) {
    const History history = Numbers({17, 0, 32});
    ASSERT_TRUE(SavedGame::Save(1000, history));
    // The child process opens the same file itself, so this process lets go of its store first.
    Close();
    // Runs in the child process of the death test, so the store it opens and hands to PlayerPrefs
    // doesn't exist in this one.
    auto spinAndDie = [this, &history] {
        std::string error;
        auto store = SettingsStore::Open(mFile, &error);
        PlayerPrefs::Use(store.get());
        // SIGKILL can't be caught: no destructor runs, and only what SaveBeforeSpin has already
        // written survives. If the open or the save fails, the child exits with 1 instead, which
        // KilledBySignal doesn't accept.
        if (store && SavedGame::SaveBeforeSpin(1000 - 250, history, 250)) raise(SIGKILL);
        std::_Exit(1);
    };
    EXPECT_EXIT(spinAndDie(), testing::KilledBySignal(SIGKILL), "");

    Reopen();
    // Read before Restore is called, since Restore itself changes both keys.
    EXPECT_EQ(mStore->GetInt("Roulette_Credits"), 750) << "the bet left the credits before the spin";
    EXPECT_EQ(mStore->GetInt("Roulette_PendingBet"), 250);
    {
        LogCapture log;
        SavedGame::Restored game = SavedGame::Restore();
        // 750 in the store plus the pending 250.
        EXPECT_EQ(game.credits, 1000);
        EXPECT_EQ(game.betGivenBack, 250);
        EXPECT_EQ(game.history, history);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("the bet of 250 of an unfinished spin was given back", LogLevel::INFO));
    }
    Reopen();
    EXPECT_EQ(mStore->GetInt("Roulette_Credits"), 1000) << "given back in the store, not only in memory";
    EXPECT_FALSE(mStore->HasKey("Roulette_PendingBet"));
    {
        LogCapture log;
        // The second start finds no pending key. Had it stayed, each start would add another 250.
        SavedGame::Restored game = SavedGame::Restore();
        EXPECT_EQ(game.credits, 1000);
        EXPECT_EQ(game.betGivenBack, 0);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(SavedGameTest, ASettledSpinLeavesNoBetPending) {
    ASSERT_TRUE(SavedGame::SaveBeforeSpin(750, Numbers({17}), 250));
    // 750 + 360 = 1110. The pending bet has to go in this save too; if it stayed, the next start
    // would add 250 and show 1360.
    ASSERT_TRUE(SavedGame::SaveSettled(750 + 36 * 10, Numbers({4, 17})));
    Reopen();
    EXPECT_FALSE(mStore->HasKey("Roulette_PendingBet"));
    SavedGame::Restored game = SavedGame::Restore();
    EXPECT_EQ(game.credits, 1110);
    EXPECT_EQ(game.betGivenBack, 0);
    EXPECT_EQ(game.history, Numbers({4, 17}));
}

TEST_F(SavedGameTest, AResetIsANewGame) {
    // Leaves all three keys of the game filled, so the reset has something to remove in each. A
    // pending bet that survived would show as 10250 credits.
    ASSERT_TRUE(SavedGame::SaveBeforeSpin(750, Numbers({17}), 250));
    // A key that isn't the game's, in the same store, to show that the reset doesn't empty the
    // whole file.
    ASSERT_TRUE(mStore->SetInt("Volume", 3));
    ASSERT_TRUE(SavedGame::Reset());
    Reopen();
    SavedGame::Restored game = SavedGame::Restore();
    EXPECT_EQ(game.credits, 10000);
    EXPECT_TRUE(game.history.empty());
    EXPECT_EQ(game.betGivenBack, 0);
    EXPECT_EQ(mStore->GetInt("Volume"), 3) << "only the game's own keys go";
}

}  // namespace
