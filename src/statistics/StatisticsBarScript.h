#pragma once
// One percentage bar of the statistics page: a bar sprite 0.95 units wide a percent and the
// percentage as digits.
#include "platform/core/Component.h"

class SpriteDigitsScript;
class SpriteScript;
template <class T>
class FieldTable;

class StatisticsBarScript : public Component {
public:
    static constexpr float kUnitsPerPercent = 0.95f;

    static void Describe(FieldTable<StatisticsBarScript>& f);

    Ref<SpriteDigitsScript> Digits;  // the percentage
    Ref<SpriteScript> BarSprite;     // the bar, its width set here

    // A value below 0 draws no bar (a bar never gets a negative width); the digits show the
    // value as given.
    void Init(int value);
};
