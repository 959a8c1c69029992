#pragma once
// A number that tells the game's network views apart. SetMarks numbers every one in the
// running game: the active scene's first, then those kept across scene changes, each in scene
// order (depth first, as the scene file lists them), inactive nodes included.
#include "platform/core/Component.h"

class MarkNetworkViewScript : public Component {
public:
    // This view's number; -1 until SetMarks has numbered it.
    int Mark = -1;

    static void SetMarks();
};
