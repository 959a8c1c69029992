#pragma once
// The wheel scene's croupier: spins the wheel and the ball round after round, takes each
// number as the game does (SpinReader) and names it in the log ("spin 3: 17"), with a pause
// between spins so the ball can be seen at rest in its pocket.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class BallScript;
class WheelScript;
template <class T>
class FieldTable;

class WheelDemoScript : public Component {
public:
    static void Describe(FieldTable<WheelDemoScript>& f);

    Ref<WheelScript> Wheel;
    Ref<BallScript> Ball;
    float PauseSeconds = 4.0f;  // at rest between spins

    void Start() override;

private:
    Routine SpinCoR();
    int64_t mSpins = 0;
};
