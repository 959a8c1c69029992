/*
 * Turns the mouse position and left button into messages to the node under the pointer, and
 * converts world points to screen points. Each frame casts a ray through the on-screen cameras,
 * settles the hovered node, then handles press and release. The hovered and pressed nodes are kept
 * between frames, so BeginFrame must run once input for the frame is known.
 */
#include "platform/picking/PointerEvents.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace {
// The nearest collider under a screen point, through the cameras that draw to the screen, the
// one drawn last (highest depth; of equal depths the later one) first. The cameras' own kept
// order serves, so the frame builds no list.
Node* NodeUnder(const glm::vec3& screen) {
    const std::vector<Ref<Camera>>& cameras = Camera::AllCamerasByDepth();
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        const Camera* camera = it->Get();
        if (!camera || !camera->IsActiveAndEnabled() || camera->TargetTexture()) continue;
        const Rect r = camera->PixelRect();
        // The right and upper edges are excluded, so a pixel on the border of two adjoining views
        // belongs to one camera.
        if (screen.x < r.x || screen.y < r.y || screen.x >= r.x + r.width || screen.y >= r.y + r.height)
            continue;
        auto hit =
            Physics::Raycast(camera->ScreenPointToRay(screen), camera->FarClipPlane(), camera->CullingMask());
        if (hit && hit->collider) return &hit->collider->GetNode();
    }
    return nullptr;
}

void Tell(const Ref<Node>& node, const char* message) {
    if (node) node->SendMessage(message, {}, SendMessageOptions::DONT_REQUIRE_RECEIVER);
}
}  // namespace

void PointerEvents::BeginFrame() {
    Ref<Node> under(NodeUnder(Input::MousePosition()));
    if (under != mHovered) {
        Ref<Node> left = mHovered;
        // The new state is stored before the messages go out, so a handler finds it current.
        mHovered = under;
        Tell(left, "OnMouseExit");
        Tell(under, "OnMouseEnter");
    }
    if (Input::GetMouseButtonDown(0)) {
        mPressed = mHovered;
        Tell(mPressed, "OnMouseDown");
    }
    if (Input::GetMouseButtonUp(0)) {
        // Release goes to the node that was pressed, even if the pointer has since left it.
        Ref<Node> pressed = mPressed;
        mPressed.Reset();
        Tell(pressed, "OnMouseUp");
    }
}

glm::vec2 PointerEvents::ScreenPointOf(const glm::vec3& world, std::string_view cameraNode) {
    Engine* engine = Engine::Current();
    Node* node = engine ? engine->Find(cameraNode) : nullptr;
    Camera* camera = node ? node->GetComponent<Camera>() : nullptr;
    // A missing engine, node or camera component all end in this one exception.
    if (!camera) throw std::invalid_argument("no camera on a node named '" + std::string(cameraNode) + "'");
    return glm::vec2(camera->WorldToScreenPoint(world));
}
