#pragma once
// One entry of the hot or cold numbers: the number on a field of its colour and how often it
// came.
#include "platform/core/Component.h"

class SpriteDigitsScript;
class SpriteScript;
template <class T>
class FieldTable;

class StatisticsHotColdScript : public Component {
public:
    // The frames of FieldColor.
    static constexpr int kFrameBlack = 0;
    static constexpr int kFrameRed = 1;
    static constexpr int kFrameZero = 2;

    static void Describe(FieldTable<StatisticsHotColdScript>& f);

    Ref<SpriteScript> FieldColor;  // its frame: the number's colour
    Ref<SpriteDigitsScript> Number;
    Ref<SpriteDigitsScript> Rate;  // how many times it came

    void Init(int number, int rate);
};
