// Chips on the table scene, moved by scripted pointer events as a finger moves them: the bet a
// chip makes where it is let go, the limits, merging and moving, and the money: what each bet
// returns, doubling and taking back, settling a full table, the chip buttons' locks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameScript.h"
#include "game/Slotgame.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneError.h"
#include "platform/input/InputService.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/picking/PointerEvents.h"
#include "platform/render/Renderer.h"
#include "sprites/ButtonScript.h"
#include "sprites/SpriteDigitsScript.h"
#include "sprites/SpriteScript.h"
#include "table/AFieldScript.h"
#include "table/CoinScript.h"
#include "table/NumberFieldScript.h"

namespace {

using FT = AFieldScript::FieldType;
using Kind = InputEvent::Kind;
constexpr FT N(int n) {
    return static_cast<FT>(n);
}
constexpr int T(FT t) {
    return static_cast<int>(t);
}

std::vector<int> Bet(const CoinScript* chip) {
    std::vector<int> t;
    if (!chip) return t;
    for (const auto& f : chip->mSelFieldsList)
        t.push_back(T(f->GetFieldType()));
    std::sort(t.begin(), t.end());
    return t;
}

class ChipTest : public ::testing::Test {
protected:
    ChipTest() {
        AFieldScript::msFieldsArray.fill({});
        // The chips' books are the program's: each test starts with an empty table.
        CoinScript::ResetBooks();
        Application::ScreenSize(1280, 720);
        engine.AddService(std::make_unique<Renderer>());
        auto in = std::make_unique<InputService>();
        input = in.get();
        engine.AddService(std::move(in));
        engine.AddService(std::make_unique<PointerEvents>());
        engine.AddService(std::make_unique<PhysicsWorld>());
        engine.LoadSceneNow("table");
        Frames(2);
    }

    static AFieldScript* F(FT type) { return AFieldScript::GetFieldByType(type); }
    static glm::vec3 At(int number) { return F(N(number))->Position(); }
    static glm::vec3 At(FT type) { return F(type)->Position(); }
    static glm::vec3 Mid(glm::vec3 a, glm::vec3 b) { return (a + b) / 2.0f; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame();
    }
    glm::vec2 Screen(const glm::vec3& world) { return PointerEvents::ScreenPointOf(world, "Camera"); }
    void Pointer(Kind kind, const glm::vec3& world) {
        input->Script(Time::FrameCount() + 1, InputEvent(kind, Screen(world)));
        Frames(1);
    }
    // The pointer moves from `from` to `to` in steps, one a frame.
    void Move(const glm::vec3& from, const glm::vec3& to, int steps = 6) {
        for (int i = 1; i <= steps; ++i)
            Pointer(Kind::POINTER_MOVE, from + (to - from) * (static_cast<float>(i) / steps));
    }
    // A chip pulled out of a chip button and let go with its centre over `where` (the finger
    // holds it 110 units below); answers the chip, or nullptr when it did not stay.
    CoinScript* Drop(int value, const glm::vec3& where) {
        const glm::vec3 button = engine.Find("/Table/CoinButtons/Coin" + std::to_string(value))->Position();
        const size_t before = CoinScript::msCoinsList.size();
        Pointer(Kind::POINTER_DOWN, button);
        Frames(1);
        EXPECT_EQ(CoinScript::msCoinsList.size(), before + 1) << "no chip came out of the button";
        CoinScript* chip = CoinScript::msCoinsList.empty() ? nullptr : CoinScript::msCoinsList.back().Get();
        const glm::vec3 finger = where - glm::vec3(0, 110, 0);
        Move(button, finger);
        Frames(3);
        Pointer(Kind::POINTER_UP, finger);
        Frames(45);
        for (const auto& c : CoinScript::msCoinsList)
            if (c.Get() == chip) return chip;
        return nullptr;
    }
    // The finger takes a lying chip and lets it go with its centre over `where`.
    void MoveChip(CoinScript* chip, const glm::vec3& where) {
        const glm::vec3 from = chip->GetNode().Position();
        const glm::vec3 finger = where - glm::vec3(0, 110, 0);
        Pointer(Kind::POINTER_DOWN, from);
        Move(from, finger, 12);
        Frames(20);  // the swing to the top of the finger
        Pointer(Kind::POINTER_UP, finger);
        Frames(45);
    }
    // A chip the game sets on a field by itself.
    CoinScript* Set(int32_t wager, FT type) {
        CoinScript* chip = CoinScript::SetCoin(wager, *engine.Template("table/Coin"),
                                               engine.Find("/Table/CurrentCoinsContainer"), type, false);
        Frames(10);
        for (const auto& c : CoinScript::msCoinsList)
            if (c.Get() == chip) return chip;
        return nullptr;
    }

    LogCapture log;
    Engine engine;
    InputService* input = nullptr;
};

// ---- the bet a chip makes where it is let go -------------------------------------------------------

TEST_F(ChipTest, AChipOnOneNumberIsAStraightOnEveryNumber) {
    for (int n = 0; n <= 36; ++n) {
        CoinScript* chip = Drop(10, At(n) + glm::vec3(3, -4, 0));
        ASSERT_NE(chip, nullptr) << n;
        EXPECT_EQ(Bet(chip), (std::vector<int>{n})) << n;
        CoinScript::DeleteCoins();
        Frames(2);
    }
}

TEST_F(ChipTest, TheBetFollowsTheBordersTheChipLiesOn) {
    const float half = 26.5f, rowHalf = 34.0f;
    const glm::vec3 right(half, 0, 0), up(0, rowHalf, 0);
    struct Case {
        const char* what;
        glm::vec3 where;
        std::vector<int> bet;  // ascending; empty: the chip is taken away
    };
    const std::vector<Case> cases = {
        {"split side by side", Mid(At(17), At(20)), {17, 20}},
        {"split one above the other", Mid(At(17), At(18)), {17, 18}},
        {"split 0 and 1", At(1) - right, {0, 1}},
        {"split 0 and 3", At(3) - right, {0, 3}},
        {"street at the strip", At(36) + up, {34, 35, 36}},
        {"street at a dozen", At(4) - up, {4, 5, 6}},
        {"six-line at the strip", Mid(At(33), At(36)) + up, {31, 32, 33, 34, 35, 36}},
        {"six-line across two dozens", Mid(At(10), At(13)) - up, {10, 11, 12, 13, 14, 15}},
        {"corner", Mid(Mid(At(17), At(21)), Mid(At(18), At(20))), {17, 18, 20, 21}},
        {"trio 0, 1, 2", At(1) - right + up, {0, 1, 2}},
        {"trio 0, 2, 3", At(2) - right + up, {0, 2, 3}},
        {"first four at a dozen", At(1) - right - up, {0, 1, 2, 3}},
        {"first four at the strip", At(3) - right + up, {0, 1, 2, 3}},
        {"two outside fields", Mid(At(FT::FIELD_RED), At(FT::FIELD_BLACK)), {}},
        {"a number and a column", Mid(At(34), At(FT::FIELD_COLUMN1)), {}},
        {"off the table", glm::vec3(0, -150, 0), {}},
    };
    for (const Case& c : cases) {
        CoinScript* chip = Drop(10, c.where);
        if (c.bet.empty()) {
            EXPECT_EQ(chip, nullptr) << c.what;
        } else {
            ASSERT_NE(chip, nullptr) << c.what;
            EXPECT_EQ(Bet(chip), c.bet) << c.what;
        }
        CoinScript::DeleteCoins();
        Frames(2);
    }
}

TEST_F(ChipTest, EveryOutsideFieldTakesAChip) {
    for (int t = T(FT::FIELD_FIRST12); t <= T(FT::FIELD_COLUMN3); ++t) {
        CoinScript* chip = Drop(10, At(N(t)));
        ASSERT_NE(chip, nullptr) << AFieldScript::Name(N(t));
        EXPECT_EQ(Bet(chip), (std::vector<int>{t})) << AFieldScript::Name(N(t));
        CoinScript::DeleteCoins();
        Frames(2);
    }
}

TEST_F(ChipTest, ASplitChipIsKeptInsideItsTwoFieldsAndACornerChipJumpsToTheCorner) {
    CoinScript* split = Drop(10, Mid(At(17), At(20)) + glm::vec3(-5, 12, 0));
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(Bet(split), (std::vector<int>{17, 20}));
    const glm::vec3 s = split->GetNode().Position();
    EXPECT_LE(s.y, At(17).y + 34 - 25 + 0.01f);
    const glm::vec3 corner = Mid(Mid(At(17), At(21)), Mid(At(18), At(20)));
    CoinScript* c = Drop(50, corner + glm::vec3(4, -3, 0));
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->GetNode().Position().x, corner.x, 0.01f);
    EXPECT_NEAR(c->GetNode().Position().y, corner.y, 0.01f);
}

TEST_F(ChipTest, TwoChipsOnOneBetMergeAndALyingChipMovesToAnotherBet) {
    CoinScript* first = Drop(10, At(17));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Drop(50, At(17) + glm::vec3(5, 5, 0)), nullptr) << "the second chip goes into the first";
    EXPECT_EQ(first->GetWager(), 60);
    EXPECT_EQ(first->GetLastWager(), 50);
    EXPECT_EQ(CoinScript::msCoinsList.size(), 1u);
    EXPECT_EQ(CoinScript::GetTotalWager(), 60);

    MoveChip(first, At(FT::FIELD_RED));
    EXPECT_EQ(Bet(first), (std::vector<int>{T(FT::FIELD_RED)}));
    EXPECT_EQ(first->GetWager(), 60);

    // A tap leaves it where it is.
    const glm::vec3 lying = first->GetNode().Position();
    Pointer(Kind::POINTER_DOWN, lying);
    Frames(2);
    Pointer(Kind::POINTER_UP, lying);
    Frames(30);
    EXPECT_EQ(first->GetNode().Position(), lying);
    EXPECT_EQ(Bet(first), (std::vector<int>{T(FT::FIELD_RED)}));
}

// While a chip is dragged the fields of the bet under it light; half a second after it lies
// down they go dark again.
TEST_F(ChipTest, TheFieldsUnderADraggedChipLightUntilItHasLainForHalfASecond) {
    Set(10, N(1));
    Set(10, N(2));
    const glm::vec3 button = engine.Find("/Table/CoinButtons/Coin10")->Position();
    const glm::vec3 finger = Mid(At(17), At(20)) - glm::vec3(0, 110, 0);
    Pointer(Kind::POINTER_DOWN, button);
    Move(button, finger, 8);
    Frames(15);  // the selection follows the chip a few physics steps late
    const auto lit = [](int n) {
        return dynamic_cast<NumberFieldScript*>(F(N(n)))->mSprite->GetNode().ActiveSelf();
    };
    EXPECT_TRUE(lit(17));
    EXPECT_TRUE(lit(20));
    EXPECT_FALSE(lit(18));
    EXPECT_EQ(CoinScript::GetNrOfValidCoins(), 2) << "the chip being dragged is not laid yet";
    Pointer(Kind::POINTER_UP, finger);
    Frames(10);
    EXPECT_TRUE(lit(17));
    EXPECT_EQ(CoinScript::GetNrOfValidCoins(), 3);
    Frames(30);
    EXPECT_FALSE(lit(17));
    EXPECT_FALSE(lit(20));
}

TEST_F(ChipTest, AChipOverTheLimitOrTheCreditsIsRefused) {
    Slotgame::Credits(150);
    ASSERT_NE(Drop(100, At(5)), nullptr);
    // The button of 100 is locked now; a chip the game sets is refused when it lies down.
    EXPECT_EQ(Set(100, N(8)), nullptr);
    EXPECT_TRUE(log.Contains("Warnung", LogLevel::INFO));
    EXPECT_EQ(CoinScript::GetTotalWager(), 100);
    Slotgame::Credits(100000);
    // The table takes 9990 at most.
    ASSERT_NE(Set(9890, N(20)), nullptr);
    EXPECT_EQ(CoinScript::GetTotalWager(), 9990);
    EXPECT_EQ(Set(10, N(21)), nullptr);
    EXPECT_EQ(CoinScript::GetTotalWager(), 9990);
}

TEST_F(ChipTest, RacetrackNumbersAndSeriesTakeChips) {
    Node* layout1 = engine.Find("/Table/Layout1");
    Node* layout2 = engine.Find("/Table/Layout2");
    layout1->SetActive(false);
    layout2->SetActive(true);
    Frames(2);
    CoinScript* onNumber = Drop(10, At(26));
    ASSERT_NE(onNumber, nullptr);
    EXPECT_EQ(Bet(onNumber), (std::vector<int>{26}));
    // A chip on a series costs its wager on every piece.
    const std::pair<FT, int32_t> series[] = {
        {FT::FIELD_SERIES0, 40}, {FT::FIELD_SERIES1, 90}, {FT::FIELD_SERIES2, 50}, {FT::FIELD_SERIES3, 60}};
    int32_t total = 10;
    for (const auto& [type, cost] : series) {
        CoinScript* chip = Drop(10, F(type)->GetNode().Position());
        ASSERT_NE(chip, nullptr) << AFieldScript::Name(type);
        EXPECT_EQ(Bet(chip), (std::vector<int>{T(type)}));
        EXPECT_EQ(chip->mTotalWager, cost) << AFieldScript::Name(type);
        total += cost;
    }
    EXPECT_EQ(CoinScript::GetTotalWager(), total);
}

// ---- the money -----------------------------------------------------------------------------------

TEST_F(ChipTest, EveryBetReturnsThirtySixTimesItsWagerOverItsNumbers) {
    struct Case {
        const char* what;
        FT on;  // a field the game sets the chip on
        int wins, loses;
        int32_t returned;
    };
    const Case cases[] = {
        {"straight", N(17), 17, 18, 360},  // 35 to 1 and the wager back
        {"split (a piece)", FT::FIELD_17_20, 20, 21, 180},
        {"trio (a piece)", FT::FIELD_0_2_3, 0, 1, 120},
        {"corner (a piece)", FT::FIELD_25_26_28_29, 29, 27, 90},
        {"dozen", FT::FIELD_SECOND12, 13, 12, 30},
        {"column", FT::FIELD_COLUMN2, 35, 36, 30},
        {"red", FT::FIELD_RED, 1, 2, 20},
        {"odd", FT::FIELD_ODD, 35, 0, 20},
        {"19 to 36", FT::FIELD_19TO36, 19, 18, 20},
    };
    for (const Case& c : cases) {
        CoinScript* chip = Set(10, c.on);
        ASSERT_NE(chip, nullptr) << c.what;
        EXPECT_TRUE(chip->IsCoinWinning(N(c.wins))) << c.what;
        EXPECT_FALSE(chip->IsCoinWinning(N(c.loses))) << c.what;
        EXPECT_EQ(chip->GetWinning(), c.returned) << c.what;
        CoinScript::DeleteCoins();
        Frames(2);
    }
    EXPECT_EQ(CoinScript::CalcWinning(10, 6), 60);
    EXPECT_EQ(CoinScript::CalcWinning(30, 4), 270);
    EXPECT_EQ(CoinScript::CalcWinning(10, 0), 0);
}

TEST_F(ChipTest, AFullTableSettlesToTheCredit) {
    // On 17 win: the straight 17 (100), the split 17/20 (50), the street 16-18 (10), the corner
    // 17/18/20/21 (50), black (500), the second dozen (30), column 2 (40); 4/7, 5 and red lose.
    Set(100, N(17));
    Set(50, FT::FIELD_17_20);
    ASSERT_NE(Drop(10, At(16) - glm::vec3(0, 34, 0)), nullptr);  // the street at the dozens
    ASSERT_NE(Drop(50, Mid(Mid(At(17), At(21)), Mid(At(18), At(20)))), nullptr);
    Set(500, FT::FIELD_BLACK);
    Set(30, FT::FIELD_SECOND12);
    Set(40, FT::FIELD_COLUMN2);
    Set(1000, FT::FIELD_RED);
    Set(70, FT::FIELD_4_7);
    Set(10, N(5));
    ASSERT_EQ(CoinScript::msCoinsList.size(), 10u);
    EXPECT_EQ(CoinScript::GetTotalWager(), 100 + 50 + 10 + 50 + 500 + 30 + 40 + 1000 + 70 + 10);
    int32_t winning = 0;
    for (CoinScript* c : CoinScript::GetWinningCoins(N(17)))
        winning += c->GetWinning();
    EXPECT_EQ(winning, 3600 + 900 + 120 + 450 + 1000 + 90 + 120);
    EXPECT_EQ(CoinScript::GetWinningCoins(N(0)).size(), 0u);
}

TEST_F(ChipTest, DoublingAndTakingBack) {
    CoinScript* a = Set(10, N(17));
    CoinScript* b = Set(50, FT::FIELD_RED);
    CoinScript::DoubleWager();
    EXPECT_EQ(a->GetWager(), 20);
    EXPECT_EQ(b->GetWager(), 100);
    EXPECT_EQ(a->GetLastWager(), 10);
    EXPECT_EQ(CoinScript::GetNrOfLastValidCoins(), 2);
    CoinScript::DeleteLastCoins();
    EXPECT_EQ(a->GetWager(), 10);
    EXPECT_EQ(b->GetWager(), 50);
    EXPECT_EQ(CoinScript::GetNrOfLastValidCoins(), 0);

    // A new chip of its own is the last action; taking it back removes it.
    CoinScript* c = Drop(10, At(30));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetLastWager(), 10);
    CoinScript::DeleteLastCoins();
    Frames(2);
    EXPECT_EQ(CoinScript::msCoinsList.size(), 2u);
    // One dropped onto a chip of an earlier action is taken back from it.
    EXPECT_EQ(Drop(50, At(17)), nullptr);
    EXPECT_EQ(a->GetWager(), 60);
    CoinScript::DeleteLastCoins();
    EXPECT_EQ(a->GetWager(), 10);
    CoinScript::DeleteCoins();
    Frames(2);
    EXPECT_EQ(CoinScript::GetTotalWager(), 0);
    EXPECT_EQ(CoinScript::GetNrOfValidCoins(), 0);
}

TEST_F(ChipTest, WinningChancesAddUpOnTheNumbers) {
    Set(10, N(17));
    Set(10, FT::FIELD_17_20);
    Set(10, FT::FIELD_RED);
    CoinScript::ShowWinningChance(true);
    const auto chance = [](int n) {
        return dynamic_cast<NumberFieldScript*>(F(N(n)))->WinningChance->Value();
    };
    EXPECT_EQ(chance(17), 360 + 180);
    EXPECT_EQ(chance(20), 180);
    EXPECT_EQ(chance(1), 20);
    CoinScript::ShowWinningChance(false);
}

TEST_F(ChipTest, ChipButtonsLockAtTheLimits) {
    const auto locked = [&](int value) {
        return engine.Find("/Table/CoinButtons/Coin" + std::to_string(value))
            ->GetComponent<ButtonScript>()
            ->IsLockedSelf();
    };
    Slotgame::Credits(100000);
    Set(9000, N(1));
    Frames(1);
    EXPECT_TRUE(locked(1000));
    EXPECT_FALSE(locked(500));
    CoinScript::msCoinsList.front()->mWager = 8990;
    CoinScript::msCoinsList.front()->SetTotalWager();
    Frames(1);
    EXPECT_FALSE(locked(1000));
    Slotgame::Credits(8995);
    Frames(1);
    EXPECT_TRUE(locked(10)) << "8990 of 8995 credits are on the table";

    // During a spin every button is held by the global lock; the chip buttons lock themselves
    // as well, so they show their disabled picture.
    CoinScript::DeleteCoins();
    Slotgame::Credits(100000);
    Frames(2);
    EXPECT_FALSE(locked(10));
    // The controller stands still (no round of its own); the chips ask only its statics.
    auto* game = engine.ActiveScene().CreateNode("Game")->AddComponent<GameScript>();
    game->Enabled(false);
    game->mRunFlag = true;
    OnButtonScript::LockAll(true, false);
    Frames(2);
    for (int value : {10, 50, 100, 500, 1000}) {
        EXPECT_TRUE(locked(value)) << value;
        EXPECT_EQ(engine.Find("/Table/CoinButtons/Coin" + std::to_string(value))
                      ->GetComponent<SpriteScript>()
                      ->FrameNr,
                  2)
            << value << ": the disabled picture";
    }
    game->mRunFlag = false;
    OnButtonScript::LockAll(false, false);
    Frames(2);
    EXPECT_FALSE(locked(10));
}

TEST_F(ChipTest, TheChipsOfARoundAreStoredAwayAndComeBackAsCopiesThatSettleByThemselves) {
    Node* current = engine.Find("/Table/CurrentCoinsContainer");
    Node* backup = engine.ActiveScene().CreateNode("BackupCoinsContainer");
    CoinScript::StoreCoins(backup);  // nothing on the table: nothing stored
    EXPECT_FALSE(CoinScript::DoesBackupExist(backup));
    Set(10, N(17));
    Set(50, FT::FIELD_17_20);
    Set(100, FT::FIELD_RED);
    EXPECT_EQ(CoinScript::GetStoredWager(current), 160);
    CoinScript::StoreCoins(backup);
    EXPECT_TRUE(CoinScript::msCoinsList.empty());
    EXPECT_TRUE(CoinScript::DoesBackupExist(backup));
    EXPECT_FALSE(backup->ActiveSelf());
    // What the stored bet costs, to be weighed against the credits before it is laid again.
    EXPECT_EQ(CoinScript::GetStoredWager(backup), 160);
    CoinScript::StoreCoins(backup);  // an empty table leaves the stored set as it is
    EXPECT_EQ(CoinScript::GetStoredWager(backup), 160);

    CoinScript::RestoreCoins(backup, current);
    Frames(10);
    ASSERT_EQ(CoinScript::msCoinsList.size(), 3u);
    EXPECT_EQ(CoinScript::GetTotalWager(), 160);
    std::vector<std::vector<int>> bets;
    for (const auto& c : CoinScript::msCoinsList)
        bets.push_back(Bet(c.Get()));
    EXPECT_EQ(bets, (std::vector<std::vector<int>>{{17}, {17, 20}, {T(FT::FIELD_RED)}}));
    EXPECT_EQ(CoinScript::GetStoredWager(backup), 160) << "the stored set stays for the next round";
    CoinScript::DeleteCoinsContainer(current);
    EXPECT_EQ(current->FindChild("Coins"), nullptr);
}

TEST_F(ChipTest, AWinningChipBlinksAndEndsAtItsPlaceAndSize) {
    CoinScript* chip = Set(10, FT::FIELD_RED);
    const glm::vec3 place = chip->GetNode().LocalPosition();
    chip->ShowWinningCoin(true);
    EXPECT_EQ(chip->Digits->Value(), 20);
    Frames(3);  // enlarged
    EXPECT_EQ(chip->GetNode().LocalScale(), glm::vec3(1.5f, 1.5f, 1.0f));
    EXPECT_EQ(chip->GetNode().LocalPosition().z, CoinScript::mScaleZpos);
    chip->ShowWinningCoin(false);
    Frames(30);
    EXPECT_EQ(chip->GetNode().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(chip->GetNode().LocalPosition(), place);
    EXPECT_EQ(chip->Digits->Value(), 20) << "it shows its winning to the end";
}

// A chip read from a file holds at most the table's limit: more would overflow what it pays.
TEST_F(ChipTest, AFileCannotGiveAChipMoreThanTheTableTakes) {
    std::string error;
    try {
        engine.LoadSceneFromText("chips", R"({"nodes": [{"name": "C", "components": [
            {"type": "CoinScript", "mWager": 2147483647}]}]})");
    } catch (const SceneError& e) {
        error = e.what();
    }
    EXPECT_EQ(error,
              "'scenes/chips.json': node /C: component CoinScript: field 'mWager': expected 0 to 9990");
}

}  // namespace
