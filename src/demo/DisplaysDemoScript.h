#pragma once
// Plays rounds on the displays of the displays scene: the strip starts from a fixed history and
// the round timer runs; whenever the timer has run out, the strip makes room, shows its question
// mark, takes the next number of a fixed sequence, and the timer starts again (the round
// controller does the same between real spins).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class LastNumbersDisplayScript;
class RouletteTimerScript;
template <class T>
class FieldTable;

class DisplaysDemoScript : public Component {
public:
    static void Describe(FieldTable<DisplaysDemoScript>& f);

    Ref<LastNumbersDisplayScript> Strip;
    Ref<RouletteTimerScript> Timer;
    std::vector<int> History;  // newest first, numbers 0 to 36
    std::vector<int> Spins;    // the numbers the rounds bring, in turn

    void Start() override;

private:
    Routine RoundsCoR();
};
