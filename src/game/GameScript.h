#pragma once
// The round controller: opens and closes the bets, runs the spin, pays the winnings and keeps
// the saved game.
//
// This much of it the chips need: whether the round is running, the largest wager, and how many
// chips a press of a field lays (one, or one a number of an armed final or neighbour bet). The
// chips ask through the statics, which act on the controller that woke last; with none they
// answer as between rounds with nothing armed.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

class ButtonScript;
class AFieldScript;

class GameScript : public Component {
public:
    static constexpr int32_t kMaxWager = 9990;

    static inline Ref<GameScript> msInstance;

    // ---- what the chips ask -----------------------------------------------------------------

    // Bets are closed and the round is running.
    static bool IsRunning();
    // The table's limit of the total wager: 9990.
    static int32_t GetMaxWager();
    // The chips one press lays: the numbers of the armed final, 2 * mNrOfNeighbors + 1 with a
    // neighbour button armed, else 1.
    static int32_t GetNrOfCoins();

    // ---- the round ---------------------------------------------------------------------------

    bool mRunFlag = false;  // bets are closed and the round is running

    // ---- the armed announced bet --------------------------------------------------------------

    Ref<ButtonScript> mActiveFinalButton;             // the final button armed, or none
    Ref<ButtonScript> mActiveNeighborButton;          // the neighbour button armed, or none
    std::vector<Ref<AFieldScript>> mFinalFieldsList;  // the fields of the armed final
    int32_t mNrOfNeighbors = 0;                       // on each side of the pressed number

    void Awake() override;
    void OnDestroy() override;
};
