#include "game/GameScript.h"

#include "platform/core/ComponentRegistry.h"
#include "sprites/ButtonScript.h"
#include "table/AFieldScript.h"

REGISTER_COMPONENT(GameScript, Component, nullptr);

bool GameScript::IsRunning() {
    const GameScript* game = msInstance.Get();
    return game && game->mRunFlag;
}

int32_t GameScript::GetMaxWager() {
    return kMaxWager;
}

int32_t GameScript::GetNrOfCoins() {
    const GameScript* game = msInstance.Get();
    if (!game) return 1;
    if (game->mActiveFinalButton) return static_cast<int32_t>(game->mFinalFieldsList.size());
    if (game->mActiveNeighborButton) return 2 * game->mNrOfNeighbors + 1;
    return 1;
}

void GameScript::Awake() {
    msInstance = this;
}

void GameScript::OnDestroy() {
    if (msInstance == this) msInstance.Reset();
}
