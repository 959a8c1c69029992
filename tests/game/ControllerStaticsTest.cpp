// What the chips ask of the game without a reference to it: the round controller's statics and
// the credits of the bank, with the components in a scene and without them.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/GameScript.h"
#include "game/Slotgame.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "sprites/ButtonScript.h"
#include "table/AFieldScript.h"

namespace {

TEST(GameScriptTest, WithoutAControllerTheChipsSeeARoundBetweenSpinsWithNothingArmed) {
    ASSERT_FALSE(GameScript::msInstance);
    EXPECT_FALSE(GameScript::IsRunning());
    EXPECT_EQ(GameScript::GetMaxWager(), 9990);
    EXPECT_EQ(GameScript::GetNrOfCoins(), 1);
}

// The coins of a press follow the announced bet armed: a final lays one a number of it, the
// neighbours one a number either side and one on the number pressed.
TEST(GameScriptTest, TheControllerAnswersForTheRoundAndTheArmedBet) {
    Engine engine;
    Scene& scene = engine.LoadSceneFromText("game", R"({"nodes": [
        {"name": "Game", "components": [{"type": "GameScript"}]},
        {"name": "Final", "components": [{"type": "ButtonScript"}]},
        {"name": "Neighbors", "components": [{"type": "ButtonScript"}]}]})");
    GameScript* game = scene.Find("Game")->GetComponent<GameScript>();
    ButtonScript* finalButton = scene.Find("Final")->GetComponent<ButtonScript>();
    ButtonScript* neighborButton = scene.Find("Neighbors")->GetComponent<ButtonScript>();
    ASSERT_TRUE(game && finalButton && neighborButton);
    EXPECT_EQ(GameScript::msInstance, game) << "set as the scene creates it";

    EXPECT_FALSE(GameScript::IsRunning());
    game->mRunFlag = true;
    EXPECT_TRUE(GameScript::IsRunning());
    EXPECT_EQ(GameScript::GetMaxWager(), 9990);

    AFieldScript field;  // the list's length counts, not its fields
    game->mFinalFieldsList.assign(4, Ref<AFieldScript>(&field));
    game->mNrOfNeighbors = 2;
    const struct {
        ButtonScript* final;
        ButtonScript* neighbor;
        int32_t coins;
    } cases[] = {
        {nullptr, nullptr, 1},
        {finalButton, nullptr, 4},
        {nullptr, neighborButton, 5},
        {finalButton, neighborButton, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "final " << (c.final != nullptr) << ", neighbours " << (c.neighbor != nullptr));
        game->mActiveFinalButton = c.final;
        game->mActiveNeighborButton = c.neighbor;
        EXPECT_EQ(GameScript::GetNrOfCoins(), c.coins);
    }
    game->mNrOfNeighbors = 0;
    game->mActiveFinalButton = nullptr;
    EXPECT_EQ(GameScript::GetNrOfCoins(), 1) << "a neighbour bet of no neighbours is the number alone";

    // A destroyed button is no armed bet.
    game->mNrOfNeighbors = 3;
    game->mActiveFinalButton = finalButton;
    engine.DestroyImmediate(*scene.Find("Final"));
    EXPECT_EQ(GameScript::GetNrOfCoins(), 7);

    engine.DestroyImmediate(*scene.Find("Game"));
    EXPECT_FALSE(GameScript::msInstance);
    EXPECT_FALSE(GameScript::IsRunning());
    EXPECT_EQ(GameScript::GetNrOfCoins(), 1);
}

TEST(SlotgameTest, WithoutAnInstanceThereAreNoCredits) {
    ASSERT_FALSE(Slotgame::msInstance);
    Slotgame::Credits(500);
    Slotgame::ResetCredits();
    EXPECT_EQ(Slotgame::Credits(), 0);
    EXPECT_EQ(Slotgame::GetInitialCredits(), 10000);
    EXPECT_EQ(Slotgame::GetGameName(), "Roulette");
}

TEST(SlotgameTest, TheNewestInstanceKeepsTheCredits) {
    Engine engine;
    Scene& scene = engine.LoadSceneFromText("game", R"({"nodes": [
        {"name": "Game", "components": [{"type": "Slotgame", "InitialCredits": 500}]}]})");
    Slotgame* game = scene.Find("Game")->GetComponent<Slotgame>();
    ASSERT_TRUE(game);
    EXPECT_EQ(Slotgame::msInstance, game);
    EXPECT_EQ(Slotgame::GetInitialCredits(), 500);
    EXPECT_EQ(Slotgame::Credits(), 10000) << "until the game restores or resets them";

    const int64_t beyond32Bits = (int64_t{1} << 32) + 3;
    Slotgame::Credits(beyond32Bits);
    EXPECT_EQ(Slotgame::Credits(), beyond32Bits);
    EXPECT_EQ(game->mCredits, beyond32Bits);
    Slotgame::ResetCredits();
    EXPECT_EQ(Slotgame::Credits(), 500);

    // A second bank takes over; the first going away leaves it in place.
    Slotgame* second = scene.CreateNode("Second")->AddComponent<Slotgame>();
    EXPECT_EQ(Slotgame::msInstance, second);
    engine.DestroyImmediate(*scene.Find("Game"));
    EXPECT_EQ(Slotgame::msInstance, second);
    EXPECT_EQ(Slotgame::GetInitialCredits(), 10000);

    engine.DestroyImmediate(*scene.Find("Second"));
    EXPECT_FALSE(Slotgame::msInstance);
    EXPECT_EQ(Slotgame::Credits(), 0);
}

}  // namespace
