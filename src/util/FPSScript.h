#pragma once
// A frame-rate read-out: the frames per second of a smoothed frame time, rounded up, in a
// user-interface text.
#include "platform/core/Component.h"

class UiText;
template <class T>
class FieldTable;

class FPSScript : public Component {
public:
    static void Describe(FieldTable<FPSScript>& f);

    Ref<UiText> FpsText;

    float AvgDeltaTime() const { return mAvgDeltaTime; }
    void Update() override;

private:
    float mAvgDeltaTime = 0.0f;
    int mShownFps = -1;  // what the text shows, so it changes only when the number does
};
