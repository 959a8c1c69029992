#pragma once
// The game's bank: the player's credits and the credits a new game starts with.
//
// One Slotgame lives in the game scene; the newest one to wake is the instance that the statics
// act on, so the chips, the controller and the panels reach the credits without a reference:
//
//   if (Slotgame::Credits() >= bet) Slotgame::Credits(Slotgame::Credits() - bet);
//
// With no instance (a test of chips alone, the moments of a scene change) the credits read 0,
// writes are dropped and a new game would start with 10000.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"

template <class T>
class FieldTable;

class Slotgame : public Component {
public:
    static void Describe(FieldTable<Slotgame>& f);

    static constexpr int32_t kDefaultInitialCredits = 10000;

    // The credits of a new game (a first start, a reset).
    int32_t InitialCredits = kDefaultInitialCredits;

    // The player's credits; 64-bit, so that no run of wins can wrap them.
    int64_t mCredits = kDefaultInitialCredits;

    static inline Ref<Slotgame> msInstance;

    // The name the saved game's keys begin with.
    static const std::string& GetGameName();
    static int32_t GetInitialCredits();
    // Starts the credits again from InitialCredits.
    static void ResetCredits();
    static int64_t Credits();
    static void Credits(int64_t credits);

    void Awake() override;
    void OnDestroy() override;
};
