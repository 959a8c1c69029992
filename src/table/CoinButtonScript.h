#pragma once
// A chip button beside the table: it pulls out a chip of its value, and locks itself (looking
// disabled) whenever one more press would lift the bet above the table's limit or the credits,
// and while a round runs. When the global lock of all buttons ends, a free chip button flashes
// once.
//
// "Locked" here is the button's own lock, never the global one: during a spin the global lock
// holds every button, and the chip buttons still look disabled because they lock themselves.
#include <cstdint>

#include "platform/core/Component.h"

class ButtonScript;
template <class T>
class FieldTable;

class CoinButtonScript : public Component {
public:
    static void Describe(FieldTable<CoinButtonScript>& f);

    int32_t CoinValue = 10;
    Ref<ButtonScript> Button;
    bool mLastLockAllFlag = true;

    void Update() override;
};
