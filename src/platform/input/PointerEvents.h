#pragma once
// The engine's own pointer events on colliders: every frame a ray from the cameras under the
// mouse finds the collider it points at, and the collider's node gets "OnMouseEnter" and
// "OnMouseExit" as the pointer moves on and off, "OnMouseDown" at a press on it and
// "OnMouseUp" (on the node pressed) at the release, as a game engine sends them. Fingers are
// the touch emulator's; this service follows the mouse only. Add it after the InputService.
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

class PointerEvents : public EngineService {
public:
    void BeginFrame() override;

    // The node under the pointer after this frame's input, or nullptr.
    Node* Hovered() const { return mHovered.Get(); }

private:
    Ref<Node> mHovered;
    Ref<Node> mPressed;
};
