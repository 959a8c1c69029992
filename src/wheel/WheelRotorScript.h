#pragma once
// The wheel view's rotor: the pockets, the cone and the turret drawn from the wheel's own pocket
// layout (templates/wheelview/Rotor). After every frame its node takes the wheel body's world
// rotation, so a pocket on screen stands exactly where the physics has its floor. When it wakes it
// hands the wheel its turret sprite (WheelScript steps the turret's frames with the wheel's angle).
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class SpriteScript;
class WheelScript;
template <class T>
class FieldTable;

class WheelRotorScript : public Component {
public:
    Ref<WheelScript> Wheel;       // the physics wheel the rotor turns with
    Ref<SpriteScript> Drehkreuz;  // the turret sprite of the rotor, given to the wheel

    void Awake() override;
    void LateUpdate() override;

    static void Describe(FieldTable<WheelRotorScript>& f);
};
