#pragma once
// The engine's own pointer events on colliders: every frame a ray from the cameras under the
// mouse finds the collider it points at, and the collider's node gets "OnMouseEnter" and
// "OnMouseExit" as the pointer moves on and off, "OnMouseDown" at a press on it and
// "OnMouseUp" (on the node pressed) at the release, as a game engine sends them. Fingers are
// the touch emulator's; this service follows the mouse only. Add it after the InputService.
#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

class PointerEvents : public EngineService {
public:
    void BeginFrame() override;

    // The screen point at which the camera on the named node shows a world point, for scripts
    // that press on objects. Throws std::invalid_argument when no such camera exists.
    static glm::vec2 ScreenPointOf(const glm::vec3& world, std::string_view cameraNode);

    // The node under the pointer after this frame's input, or nullptr.
    Node* Hovered() const { return mHovered.Get(); }

private:
    Ref<Node> mHovered;
    Ref<Node> mPressed;
};
