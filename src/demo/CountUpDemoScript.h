#pragma once
// Counts a digit display up to Target once the scene runs, after Delay seconds: what sets the
// counter of the demo scene going (the game's counters are set by the round controller).
#include <cstdint>

#include "platform/core/Component.h"

class SpriteDigitsScript;
template <class T>
class FieldTable;

class CountUpDemoScript : public Component {
public:
    static void Describe(FieldTable<CountUpDemoScript>& f);

    Ref<SpriteDigitsScript> Digits;
    int64_t Target = 0;
    float Delay = 0.0f;  // seconds of game time after Start

    void Start() override;
};
