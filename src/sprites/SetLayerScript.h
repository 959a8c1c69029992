#pragma once
// Scene-editing settings for putting an object (and perhaps its children) on a layer; the
// editor applies them, the running game does nothing with them.
#include "platform/core/Component.h"

template <class T>
class FieldTable;

class SetLayerScript : public Component {
public:
    static void Describe(FieldTable<SetLayerScript>& f);

    int mCurLayerNamesIndex = -1;
    bool mIncludeChildrenFlag = false;
    bool mBlockChildrenFlag = false;
    bool mActiveFlag = false;
};
