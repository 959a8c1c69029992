/*
 * Smooths the frame time and shows its reciprocal as a whole number.
 */
#include "util/FPSScript.h"

#include <cmath>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "platform/layout/UiText.h"

REGISTER_COMPONENT(FPSScript, Component, &FPSScript::Describe);

void FPSScript::Describe(FieldTable<FPSScript>& f) {
    f.Field("FpsText", &FPSScript::FpsText);
}

void FPSScript::Update() {
    // Each frame closes a tenth of the gap: from 0, a steady 0.02 s gives 0.002 first, so the rate
    // starts near 500 and sinks toward 50.
    mAvgDeltaTime += (Time::DeltaTime() - mAvgDeltaTime) * 0.1f;
    UiText* text = FpsText.Get();
    // Frames of no time (a stopped clock) have no rate to show.
    if (!text || mAvgDeltaTime < 1e-6f) return;
    const int fps = static_cast<int>(std::ceil(1.0f / mAvgDeltaTime));
    if (fps == mShownFps) return;
    mShownFps = fps;
    text->Text(std::to_string(fps));
}
