/*
 * Copies the physics wheel's rotation to the drawn rotor in LateUpdate, after passing the turret
 * sprite on in Awake; without a wheel both do nothing.
 */
#include "wheel/WheelRotorScript.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "sprites/SpriteScript.h"
#include "wheel/WheelScript.h"

REGISTER_COMPONENT(WheelRotorScript, Component, &WheelRotorScript::Describe);

void WheelRotorScript::Describe(FieldTable<WheelRotorScript>& f) {
    f.Field("Wheel", &WheelRotorScript::Wheel);
    f.Field("Drehkreuz", &WheelRotorScript::Drehkreuz);
}

void WheelRotorScript::Awake() {
    WheelScript* wheel = Wheel.Get();
    // A sprite the wheel already has is kept.
    if (wheel && Drehkreuz && !wheel->Drehkreuz) wheel->Drehkreuz = Drehkreuz;
}

void WheelRotorScript::LateUpdate() {
    if (const WheelScript* wheel = Wheel.Get()) GetNode().Rotation(wheel->GetNode().Rotation());
}
