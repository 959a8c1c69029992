// The round controller in the game scene as a player meets it: presses and drags at the screen
// points of the scene's buttons and fields, rounds on the virtual clock, the croupier's own
// clips. Every number is the one the round took.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/GameSceneTest.h"
#include "game/GameScript.h"
#include "game/SavedGame.h"
#include "game/Slotgame.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PlayerPrefs.h"
#include "sound/SoundsScript.h"
#include "sprites/ButtonScript.h"
#include "sprites/SpriteDigitsScript.h"
#include "sprites/SpriteFrameAniScript.h"
#include "statistics/RouletteTimerScript.h"
#include "table/AFieldScript.h"
#include "table/CoinScript.h"
#include "ui/OnButtonScript.h"

namespace {

using FT = AFieldScript::FieldType;

constexpr FT Nr(int n) {
    return static_cast<FT>(n);
}

const std::string kLayout = "/Pages/Layout";
const std::string kButtons = kLayout + "/Buttons/";
const std::string kStart = kButtons + "StartButtons/Start";
const std::string kAutostart = kButtons + "StartButtons/Autostart";
const std::string kDelete = kButtons + "DeleteWager";
const std::string kDeleteLast = kButtons + "DeleteLastWager";
const std::string kLastWager = kButtons + "LastWager";
const std::string kDouble = kButtons + "DoubleWager";
const std::string kTrack = kLayout + "/Layout2/Annoncen/";
const std::string kStatistics = "/Pages/Statistics";
const std::string kHelp = "/Pages/Help";

std::string Chip(int value) {
    return kLayout + "/CoinButtons/Coin" + std::to_string(value);
}

std::vector<std::string> Announcement(int number) {
    std::vector<std::string> expected = {std::to_string(number)};
    if (AFieldScript::IsRed(number)) expected.push_back("Rot");
    if (AFieldScript::IsBlack(number)) expected.push_back("Schwarz");
    if (number != 0) expected.push_back(number % 2 ? "Ungerade" : "Gerade");
    return expected;
}

bool Announces(const std::string& sound) {
    if (sound == "Rot" || sound == "Schwarz" || sound == "Gerade" || sound == "Ungerade") return true;
    for (int n = 0; n <= 36; ++n)
        if (sound == std::to_string(n)) return true;
    return false;
}

class RoundControllerTest : public GameSceneTest {
protected:
    ButtonScript& Button(const std::string& path) const { return *N(path).GetComponent<ButtonScript>(); }
    Node& Container(const char* name) const { return N(std::string("/Pages/") + name); }
    int64_t Counter(const std::string& name) const {
        return N(kLayout + "/Displays/" + name + "/Digits").GetComponent<SpriteDigitsScript>()->Value();
    }
    // The round timer, wherever the scene keeps it.
    RouletteTimerScript& RoundTimer() const { return *Game().RouletteTimer; }
    bool TimerShown() const { return RoundTimer().GetNode().ActiveSelf(); }
    // The scene loaded and its first round's table open.
    void Open() {
        Load();
        ASSERT_TRUE(RunUntil([&] { return TableOpen(); }, 10.0));
    }
    // The round timer runs once chips have lain for a second.
    void UntilTimer() {
        ASSERT_TRUE(RunUntil([&] { return TimerShown(); }, 3.0)) << "the round timer";
    }
    // The table emptied by whichever delete button it offers.
    void Clear() {
        const std::string& button = Shown(kDelete) ? kDelete : kDeleteLast;
        ASSERT_TRUE(Shown(button)) << "a delete button";
        Click(button);
        ASSERT_TRUE(RunUntil([&] { return CoinScript::GetTotalWager() == 0; }, 5.0));
        Frames(2);
    }
    // The bets closed by the start button and the round played until the next one opens.
    void Spin() {
        UntilTimer();
        ASSERT_TRUE(RunUntil([&] { return Shown(kStart); }, 1.0));
        Click(kStart);
        NextRound();
    }
    // The bets closing and the round played until the next one opens.
    void NextRound() {
        ASSERT_TRUE(RunUntil([&] { return Game().mRunFlag; }, 20.0)) << "the bets closed";
        ASSERT_TRUE(RunUntil([&] { return TableOpen(); }, 120.0)) << "the next round opened";
    }
    // The command button that switches the table's layout pressed, the layout shown.
    void Switch(const std::string& button, const std::string& layout) {
        Click(button);
        ASSERT_TRUE(RunUntil([&] { return Shown(kLayout + layout); }, 2.0)) << layout;
        Frames(2);
    }
    void ToRacetrack() { Switch(kButtons + "Annoncen", "/Layout2"); }
    void ToTable() { Switch(kTrack + "BTN_ANNONCENBACK", "/Layout1"); }
    // The numbers of the chips' bets, one list a chip, in the order they were laid.
    static std::vector<std::vector<int>> Bets() {
        std::vector<std::vector<int>> bets;
        for (const auto& c : CoinScript::msCoinsList) {
            std::vector<int> bet;
            for (const auto& f : c->mSelFieldsList)
                bet.push_back(static_cast<int>(f->GetFieldType()));
            bets.push_back(bet);
        }
        return bets;
    }

    LogCapture log;
};

// ---- a whole round -------------------------------------------------------------------------------

// Chips of 100 on 17, of 50 on red and of 10 on black, the bets closed by the start button (a second press
// finds it on), one spin: the number the ball took is announced, goes to the front of a full history, and the
// round pays what the chips on it won into the win counter and books it. The store holds the bet pending
// during the spin and the settled credits from the moment the number is known, before any chip is paid.
TEST_F(RoundControllerTest, ARoundFromTheOpeningToTheBooking) {
    std::vector<FT> history;
    for (int i = 0; i < 370; ++i)
        history.push_back(Nr(i % 37));
    SavedGame::Save(10000, history);
    Open();
    EXPECT_EQ(Credits(), 10000);
    EXPECT_TRUE(Shown(kButtons + "Statistics")) << "the history holds numbers";

    Lay(Chip(100), Nr(17));
    Lay(Chip(50), FT::FIELD_RED);
    Lay(Chip(10), FT::FIELD_BLACK);
    ASSERT_EQ(CoinScript::GetTotalWager(), 160);
    EXPECT_EQ(Counter("Credits"), 9840);
    EXPECT_EQ(Counter("Wager"), 160);
    UntilTimer();
    ASSERT_TRUE(RunUntil([&] { return Shown(kStart); }, 1.0));
    Click(kStart);
    EXPECT_TRUE(Button(kStart).IsOnFlag());
    Click(kStart);

    bool pendingSeen = false, settledBeforePaying = false;
    int64_t settledCredits = -1, mostWon = 0;
    const bool booked = RunUntil(
        [&] {
            const bool taken = Game().mLastNumbersList[1] == Nr(0);
            if (!taken && Shown("/Roulette"))
                pendingSeen = PlayerPrefs::GetInt(SavedGame::PendingBetKey()) == 160 &&
                              PlayerPrefs::GetInt(SavedGame::CreditsKey()) == 9840;
            if (taken && settledCredits < 0) {
                settledCredits = PlayerPrefs::GetInt(SavedGame::CreditsKey());
                settledBeforePaying =
                    Counter("Winning") == 0 && !PlayerPrefs::HasKey(SavedGame::PendingBetKey());
            }
            mostWon = std::max(mostWon, Counter("Winning"));
            return taken && TableOpen();
        },
        120.0);
    ASSERT_TRUE(booked) << "the next round opened";

    ASSERT_EQ(Game().mLastNumbersList.size(), 370u) << "the oldest number went";
    const int number = static_cast<int>(Game().mLastNumbersList.front());
    SCOPED_TRACE(testing::Message() << "number " << number);
    std::vector<std::string> announced;
    for (const std::string& s : heard)
        if (Announces(s)) announced.push_back(s);
    EXPECT_EQ(announced, Announcement(number));
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "RienNeVaPlus"), 1) << "the bets closed once";
    const int64_t won = (number == 17 ? 3600 : 0) + (AFieldScript::IsRed(number) ? 100 : 0) +
                        (AFieldScript::IsBlack(number) ? 20 : 0);
    EXPECT_EQ(mostWon, won) << "the win counter";
    EXPECT_EQ(Credits(), 10000 - 160 + won);
    EXPECT_EQ(Counter("Credits"), 10000 - 160 + won);
    EXPECT_EQ(Counter("Winning"), 0);
    EXPECT_TRUE(pendingSeen) << "the bet pending during the spin";
    EXPECT_EQ(settledCredits, 10000 - 160 + won);
    EXPECT_TRUE(settledBeforePaying);
    EXPECT_EQ(PlayerPrefs::GetInt(SavedGame::CreditsKey()), 10000 - 160 + won);
    EXPECT_FALSE(PlayerPrefs::HasKey(SavedGame::PendingBetKey()));
    EXPECT_EQ(Game().mLastWager, 160);
    EXPECT_EQ(CoinScript::GetStoredWager(&Container("BackupCoinsContainer")), 160)
        << "the round's chips are the stored bet";
    EXPECT_TRUE(CoinScript::msCoinsList.empty());
}

// ---- the round's mends ---------------------------------------------------------------------------

// A ball that never falls into a pocket (no gravity, on a wheel that slows at once): after the
// first spin and its re-spins the round is void. The bet goes back, no number is added, no chip
// is paid and the chips become the stored bet; the round books the credits unchanged.
TEST_F(RoundControllerTest, ARoundWithTheBallInNoPocketIsVoidAndGivesTheBetBack) {
    Open();
    N("/Roulette/PhysicsWheel/Ball").GetComponent<Rigidbody>()->UseGravity(false);
    N("/Roulette/PhysicsWheel/Wheel").GetComponent<Rigidbody>()->AngularDrag(4.0f);
    Lay(Chip(100), Nr(17));
    ASSERT_EQ(CoinScript::GetTotalWager(), 100);
    Spin();
    EXPECT_TRUE(Game().mLastNumbersList.empty());
    EXPECT_EQ(Credits(), 10000);
    EXPECT_EQ(PlayerPrefs::GetInt(SavedGame::CreditsKey()), 10000);
    EXPECT_FALSE(PlayerPrefs::HasKey(SavedGame::PendingBetKey()));
    EXPECT_EQ(CoinScript::GetStoredWager(&Container("BackupCoinsContainer")), 100);
    EXPECT_TRUE(log.Contains("the round is void", LogLevel::ERROR));
    EXPECT_EQ(log.Count(LogLevel::ERROR), 1u);
}

// ---- the stored bet and autostart ----------------------------------------------------------------

// After a round of 100 on 17 and 50 on 20 its chips are the stored bet. It is laid again, by the
// last-wager button or by autostart, only when it fits the credits. Autostart lays it and closes the bets by
// itself a little later; in the next round it lays it again, and a chip laid by hand before the bets close
// switches autostart off.
TEST_F(RoundControllerTest, AStoredBetIsLaidOnlyWhenItFitsAndAutostartClosesTheBets) {
    Open();
    Lay(Chip(100), Nr(17));
    Lay(Chip(50), Nr(20));
    Spin();
    ASSERT_EQ(CoinScript::GetStoredWager(&Container("BackupCoinsContainer")), 150);
    const int64_t credits = Credits();

    const struct {
        int64_t credits;
        bool laid;
    } cases[] = {{149, false}, {150, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "credits " << c.credits);
        Slotgame::Credits(c.credits);
        Frames(2);
        EXPECT_EQ(Shown(kLastWager), c.laid);
        EXPECT_EQ(Shown(kAutostart), c.laid);
        if (!c.laid) continue;
        Click(kLastWager);
        Frames(20);
        EXPECT_EQ(CoinScript::GetTotalWager(), 150);
        Clear();
        Click(kAutostart);
        Frames(20);
        EXPECT_EQ(CoinScript::GetTotalWager(), 150);
        EXPECT_TRUE(Button(kAutostart).IsOnFlag());
        Click(kAutostart);  // off again: the bet stays until deleted
        EXPECT_FALSE(Button(kAutostart).IsOnFlag());
        EXPECT_EQ(CoinScript::GetTotalWager(), 150);
        Clear();
    }
    Slotgame::Credits(credits);
    Frames(2);

    Click(kAutostart);
    ASSERT_TRUE(Button(kAutostart).IsOnFlag());
    EXPECT_EQ(CoinScript::GetTotalWager(), 150);
    Seconds(1.0);
    EXPECT_FALSE(Game().mRienNeVaPlusCoRStartedFlag) << "not at once";
    EXPECT_TRUE(RunUntil([&] { return Game().mRienNeVaPlusCoRStartedFlag; }, 2.0)) << "by autostart";
    NextRound();

    EXPECT_EQ(CoinScript::GetTotalWager(), 150) << "autostart laid the bet again";
    EXPECT_TRUE(Button(kAutostart).IsOnFlag());
    Lay(Chip(10), Nr(5));
    EXPECT_FALSE(Game().mAutostartWagerFlag);
    EXPECT_FALSE(Button(kAutostart).IsOnFlag()) << "a chip by hand switches autostart off";
    Seconds(3.0);
    EXPECT_FALSE(Game().mRienNeVaPlusCoRStartedFlag) << "the bets wait for the round timer";
}

// ---- the button check ----------------------------------------------------------------------------

// Which command buttons the check offers, step by step through two rounds. The double wager needs
// twice the total within both the credits and the table's limit of 9990; the start button stands
// at x 59 beside a shown autostart button and at -8 alone.
TEST_F(RoundControllerTest, TheButtonCheckOffersWhatTheTableAllows) {
    Open();
    const auto final = [&](int nr, int chip) {
        Click(kTrack + "BTN_FINAL" + std::to_string(nr));
        Click(Chip(chip));
        Frames(20);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool del, delLast, dbl, last, autostart, start;
        float startX = 0;
    };
    const Step steps[] = {
        {"a fresh table", [] {}, false, false, false, false, false, false},
        {"4990 by finals on the racetrack, carried onto the table",
         [&] {
             ToRacetrack();
             for (int chip : {1000, 500, 100, 50})
                 final(7, chip);  // 7, 17 and 27
             final(1, 10);        // 1, 11, 21 and 31
             ToTable();
             ASSERT_EQ(CoinScript::GetTotalWager(), 4990);
             UntilTimer();
         },
         false, true, true, false, false, true, -8},
        {"credits of twice 4990 less 10", [&] { Slotgame::Credits(9970); }, false, true, false, false, false,
         true, -8},
        {"credits of 9990", [&] { Slotgame::Credits(9990); }, false, true, true, false, false, true, -8},
        {"10 more by hand: 5000",
         [&] {
             Lay(Chip(10), Nr(0));
             ASSERT_EQ(CoinScript::GetTotalWager(), 5000);
         },
         false, true, false, false, false, true, -8},
        {"the last chip taken back",
         [&] {
             Click(kDeleteLast);
             ASSERT_TRUE(RunUntil([&] { return CoinScript::GetTotalWager() == 4990; }, 5.0));
             Frames(2);
         },
         true, false, true, false, false, true, -8},
        {"the next round's empty table",
         [&] {
             Slotgame::Credits(10000);
             Click(kStart);
             NextRound();
             Slotgame::Credits(10000);
         },
         false, false, false, true, true, false},
        {"autostart on: the stored bet laid",
         [&] {
             Click(kAutostart);
             ASSERT_EQ(CoinScript::GetTotalWager(), 4990);
         },
         true, false, true, false, true, false},
        {"autostart off again, the round timer running",
         [&] {
             Click(kAutostart);
             UntilTimer();
         },
         true, false, true, false, true, true, 59},
        {"a chip by hand", [&] { Lay(Chip(10), Nr(0)); }, false, true, false, false, false, true, -8},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        Frames(2);
        EXPECT_EQ(Shown(kDelete), s.del);
        EXPECT_EQ(Shown(kDeleteLast), s.delLast);
        EXPECT_EQ(Shown(kDouble), s.dbl);
        EXPECT_EQ(Shown(kLastWager), s.last);
        EXPECT_EQ(Shown(kAutostart), s.autostart);
        EXPECT_EQ(Shown(kStart), s.start);
        if (s.start) {
            EXPECT_EQ(N(kStart).LocalPosition().x, s.startX);
        }
    }
}

// ---- the prompt, the timer, the close of bets ----------------------------------------------------

class PromptTest : public RoundControllerTest, public testing::WithParamInterface<bool> {};

TEST_P(PromptTest, ThePromptComesAfterFourSecondsOnlyWhenNothingWasTouched) {
    const bool touched = GetParam();
    Open();
    if (touched) Click(kButtons + "WinningChance");
    const auto prompted = [&] {
        return std::count(heard.begin(), heard.end(), "BitteChipAufSetzfeldZiehen") > 0;
    };
    Seconds(3.8);
    EXPECT_FALSE(prompted()) << "not before 4 s";
    RunUntil(prompted, 1.2);
    EXPECT_EQ(prompted(), !touched);
}
INSTANTIATE_TEST_SUITE_P(RoundControllerTest, PromptTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "AButtonPressed" : "NothingTouched"; });

// The bets close by themselves when the round timer runs out; the help page, opened meanwhile,
// closes with it.
TEST_F(RoundControllerTest, TheBetsCloseWhenTheRoundTimerRunsOutAndTheHelpPageWithThem) {
    Open();
    Lay(Chip(10), Nr(5));
    UntilTimer();
    Click(kButtons + "Help");
    ASSERT_TRUE(RunUntil([&] { return Shown(kHelp); }, 2.0));
    EXPECT_FALSE(Shown(kLayout));
    const auto* timer = &RoundTimer();
    const float left = timer->RemainingSeconds();
    Seconds(1.0);
    EXPECT_LT(timer->RemainingSeconds(), left - 0.5f) << "the round timer runs on behind the page";
    EXPECT_TRUE(RunUntil([&] { return !Shown(kHelp); }, left)) << "closed with the round timer";
    EXPECT_TRUE(Shown(kLayout));
    EXPECT_TRUE(RunUntil([&] { return Game().mRienNeVaPlusCoRStartedFlag; }, 1.0)) << "by the round timer";
    EXPECT_TRUE(RunUntil([&] { return Game().mRunFlag; }, 3.0));
}

// ---- announcements -------------------------------------------------------------------------------

TEST_F(RoundControllerTest, TheNumberIsAnnouncedWithItsColourAndParity) {
    Open();
    for (int number : {7, 20, 0}) {
        SCOPED_TRACE(number);
        heard.clear();
        auto corp = Game().mCors->StartCoroutine([&] { return Game().NumberSoundCoR(Nr(number)); });
        RunUntil([&] { return !corp->IsActive(); }, 10.0);
        std::vector<std::string> announced;
        for (const std::string& s : heard)
            if (Announces(s)) announced.push_back(s);
        EXPECT_EQ(announced, Announcement(number));
    }
    EXPECT_EQ(Announcement(7), (std::vector<std::string>{"7", "Rot", "Ungerade"}));
    EXPECT_EQ(Announcement(20), (std::vector<std::string>{"20", "Schwarz", "Gerade"}));
    EXPECT_EQ(Announcement(0), (std::vector<std::string>{"0"}));
}

// ---- announced bets and layouts ------------------------------------------------------------------

// On the racetrack: the info button shows and hides its panel, its light following; two
// neighbours either side of a chip dropped on 17; final 1 with the chip button of 100.
TEST_F(RoundControllerTest, TheRacetracksInfoNeighboursAndFinals) {
    Open();
    ToRacetrack();
    for (bool shown : {true, false}) {
        Click(kTrack + "BTN_ANNONCENINFO");
        EXPECT_EQ(Shown(kLayout + "/Layout2/AnnoncenInfo"), shown);
        EXPECT_EQ(Button(kTrack + "BTN_ANNONCENINFO").IsOnFlag(), shown);
    }

    Click(kTrack + "BTN_NACHB2");
    ASSERT_TRUE(Button(kTrack + "BTN_NACHB2").IsOnFlag());
    Lay(Chip(10), Nr(17));
    EXPECT_EQ(Bets(), (std::vector<std::vector<int>>{{17}, {6}, {34}, {25}, {2}}));
    EXPECT_TRUE(Button(kTrack + "BTN_NACHB2").IsOnFlag()) << "stays armed";
    Clear();

    // Final 1 and a press of the 100 chip button: chips on 1, 11, 21 and 31, none to drag.
    Click(kTrack + "BTN_FINAL1");
    EXPECT_FALSE(Button(kTrack + "BTN_NACHB2").IsOnFlag()) << "a final disarms the neighbours";
    Click(Chip(100));
    Frames(20);
    EXPECT_EQ(Bets(), (std::vector<std::vector<int>>{{1}, {11}, {21}, {31}}));
    EXPECT_EQ(CoinScript::GetTotalWager(), 400);
    EXPECT_FALSE(Button(kTrack + "BTN_FINAL1").IsOnFlag());
    EXPECT_TRUE(Button(Chip(100)).FrameAni->EnablePauseFrameNrFlag) << "no flash of a chip being placed";
    EXPECT_FALSE(Game().mActiveCoinButton);
    EXPECT_TRUE(std::none_of(CoinScript::msCoinsList.begin(), CoinScript::msCoinsList.end(),
                             [](const auto& c) { return c->mNewAndActiveFlag; }))
        << "no chip follows the finger";
}

// Chips on the racetrack's numbers and series come back to the table as chips on the numbers
// and on the series' pieces.
TEST_F(RoundControllerTest, RacetrackChipsAreCarriedOntoTheTable) {
    Open();
    Lay(Chip(50), Nr(8));
    ToRacetrack();
    EXPECT_EQ(CoinScript::GetTotalWager(), 50) << "the table's bet still counts";
    Lay(Chip(10), Nr(17));
    Lay(Chip(10), FT::FIELD_SERIES0);
    ASSERT_EQ(CoinScript::msCoinsList.size(), 2u);
    ToTable();
    Frames(20);
    std::vector<std::vector<int>> expected = {{8}, {17}};
    for (FT piece : AFieldScript::PiecesOf(FT::FIELD_SERIES0)) {
        std::vector<int> numbers;
        for (int32_t n : AFieldScript::NumbersOf(piece))
            numbers.push_back(n);
        if (AFieldScript::IsNumber(piece)) numbers.push_back(static_cast<int>(piece));
        expected.push_back(numbers);
    }
    std::vector<std::vector<int>> bets = Bets();
    for (auto& bet : bets)
        std::sort(bet.begin(), bet.end());
    for (auto& bet : expected)
        std::sort(bet.begin(), bet.end());
    EXPECT_EQ(bets, expected);
    EXPECT_EQ(CoinScript::msTotalWagerLayout1, 0);
    EXPECT_EQ(CoinScript::GetTotalWager(),
              50 + 10 + 10 * static_cast<int>(AFieldScript::PiecesOf(FT::FIELD_SERIES0).size()));
}

// ---- pages and pause -----------------------------------------------------------------------------

TEST_F(RoundControllerTest, TheStatisticsPageClosesByItsButtonOrWithTheRoundTimer) {
    SavedGame::Save(10000, {Nr(3), Nr(0)});
    Open();
    Click(kButtons + "Statistics");
    ASSERT_TRUE(RunUntil([&] { return Shown(kStatistics); }, 2.0));
    EXPECT_FALSE(Shown(kLayout));
    Seconds(20);
    EXPECT_TRUE(Shown(kStatistics)) << "no round timer runs: the page stays";
    Click(kStatistics + "/Back");
    EXPECT_TRUE(RunUntil([&] { return !Shown(kStatistics); }, 2.0));
    EXPECT_TRUE(Shown(kLayout));

    Lay(Chip(10), Nr(3));
    UntilTimer();
    auto* timer = &RoundTimer();
    ASSERT_TRUE(RunUntil([&] { return timer->RemainingSeconds() <= 5.0f; }, 30.0));
    Click(kButtons + "Statistics");
    ASSERT_TRUE(RunUntil([&] { return Shown(kStatistics); }, 2.0));
    EXPECT_TRUE(RunUntil([&] { return !Shown(kStatistics); }, 6.0)) << "closed with the round timer";
    EXPECT_TRUE(RunUntil([&] { return Game().mRienNeVaPlusCoRStartedFlag; }, 1.0));
}

// Paused during betting, the controller's tasks stand still: neither the prompt nor the round
// timer's start comes; after the resume each goes on where it stopped.
TEST_F(RoundControllerTest, AnAppPauseHoldsEveryTaskAndTheResumeReleasesThem) {
    Open();
    const auto prompted = [&] {
        return std::count(heard.begin(), heard.end(), "BitteChipAufSetzfeldZiehen") > 0;
    };
    engine->SetApplicationPaused(true);
    Seconds(6);
    EXPECT_FALSE(prompted()) << "the prompt is held";
    engine->SetApplicationPaused(false);
    EXPECT_TRUE(RunUntil(prompted, 4.5)) << "the prompt after the resume";

    Lay(Chip(10), Nr(3));
    ASSERT_FALSE(TimerShown()) << "a second of chips has not passed yet";
    engine->SetApplicationPaused(true);
    Seconds(3);
    EXPECT_FALSE(TimerShown()) << "the round timer's start is held";
    engine->SetApplicationPaused(false);
    UntilTimer();
}

}  // namespace
