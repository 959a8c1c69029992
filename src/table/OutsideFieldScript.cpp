/*
 * Takes the strip's width and height from its box collider at start; without a collider both keep
 * the values they had.
 */
#include "table/OutsideFieldScript.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/physics/BoxCollider.h"

REGISTER_COMPONENT(OutsideFieldScript, AFieldScript, &OutsideFieldScript::Describe);

void OutsideFieldScript::Describe(FieldTable<OutsideFieldScript>&) {}

void OutsideFieldScript::SubStart() {
    if (const auto* box = GetNode().GetComponent<BoxCollider>()) {
        mWidth = box->Size().x;
        mHeight = box->Size().y;
    }
}
