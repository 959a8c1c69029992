#include "sprites/BusyRotateScript.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

REGISTER_COMPONENT(BusyRotateScript, Component, nullptr);

namespace {
// One turn of the timer: 200 s at 180 degrees a second are 100 whole turns, so the angle
// at its end equals the angle at its start.
constexpr float kPeriod = 200.0f;
constexpr float kDegreesPerPeriod = 36000.0f;
}  // namespace

void BusyRotateScript::OnEnable() {
    mBusySymRotateTimer = Timer(kPeriod, false);
}

void BusyRotateScript::Update() {
    if (!mBusySymRotateTimer.IsRunning()) mBusySymRotateTimer.Start();
    const float t = std::clamp((kPeriod - mBusySymRotateTimer.CurrentTimerValue()) / kPeriod, 0.0f, 1.0f);
    GetNode().LocalEulerAngles({0.0f, 0.0f, -kDegreesPerPeriod * t});
}
