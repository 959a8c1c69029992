#pragma once
// Spins its object as a busy symbol: clockwise at 180 degrees a second of game time, the angle
// wrapping seamlessly every 200 seconds.
#include "platform/core/Component.h"
#include "scheduler/Timer.h"

class BusyRotateScript : public Component {
public:
    void OnEnable() override;
    void Update() override;

private:
    Timer mBusySymRotateTimer;
};
