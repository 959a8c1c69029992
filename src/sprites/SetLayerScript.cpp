/*
 * Registers the component and its four settings under their field names; there is no other
 * behaviour here, and changing a setting moves no object.
 */
#include "sprites/SetLayerScript.h"

#include "platform/core/ComponentRegistry.h"

REGISTER_COMPONENT(SetLayerScript, Component, &SetLayerScript::Describe);

void SetLayerScript::Describe(FieldTable<SetLayerScript>& f) {
    f.Field("mCurLayerNamesIndex", &SetLayerScript::mCurLayerNamesIndex);
    f.Field("mIncludeChildrenFlag", &SetLayerScript::mIncludeChildrenFlag);
    f.Field("mBlockChildrenFlag", &SetLayerScript::mBlockChildrenFlag);
    f.Field("mActiveFlag", &SetLayerScript::mActiveFlag);
}
