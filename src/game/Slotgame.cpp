/*
 * Keeps the player's credits in the component that woke last, which the credit statics look up
 * through msInstance at each call. Without an instance, reads fall back to fixed values and writes
 * do nothing.
 */
#include "game/Slotgame.h"

#include "platform/core/ComponentRegistry.h"

REGISTER_COMPONENT(Slotgame, Component, &Slotgame::Describe);

void Slotgame::Describe(FieldTable<Slotgame>& f) {
    f.Field("InitialCredits", &Slotgame::InitialCredits);
}

const std::string& Slotgame::GetGameName() {
    static const std::string name = "Roulette";
    return name;
}

int32_t Slotgame::GetInitialCredits() {
    const Slotgame* game = msInstance.Get();
    return game ? game->InitialCredits : kDefaultInitialCredits;
}

void Slotgame::ResetCredits() {
    // mCredits is not a described field, so an InitialCredits set by a scene reaches it here.
    if (Slotgame* game = msInstance.Get()) game->mCredits = game->InitialCredits;
}

int64_t Slotgame::Credits() {
    const Slotgame* game = msInstance.Get();
    return game ? game->mCredits : 0;
}

void Slotgame::Credits(int64_t credits) {
    if (Slotgame* game = msInstance.Get()) game->mCredits = credits;
}

void Slotgame::Awake() {
    msInstance = this;
}

void Slotgame::OnDestroy() {
    // An older instance going away leaves the newer one in place.
    if (msInstance == this) msInstance.Reset();
}
