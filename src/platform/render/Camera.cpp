/*
 * Keeps the live cameras in two static lists and converts points between world, camera, viewport
 * and screen space. Awake puts a camera into both lists and the destructor takes it out, so Main
 * and the two AllCameras functions read the lists without searching the scene. The conversions are
 * built in layers: screen points go through PixelRect to viewport points, and viewport points go
 * through the projection settings and the node's position and rotation to world points. The
 * matrices are worked out anew at each call, so a change to the node, target or viewport shows at
 * once.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/RenderTexture.h"

template <>
struct EnumNames<Camera::ClearFlags> {
    static const std::vector<std::pair<Camera::ClearFlags, const char*>>& Get() {
        static const std::vector<std::pair<Camera::ClearFlags, const char*>> names = {
            {Camera::ClearFlags::SKYBOX, "SKYBOX"},
            {Camera::ClearFlags::SOLID_COLOR, "SOLID_COLOR"},
            {Camera::ClearFlags::DEPTH, "DEPTH"},
            {Camera::ClearFlags::NOTHING, "NOTHING"},
        };
        return names;
    }
};

REGISTER_COMPONENT(Camera, Component, &Camera::Describe);

// The table points straight at the members, so a loaded value bypasses the setters. The target
// texture, the render request and the join state are not listed and keep their defaults.
void Camera::Describe(FieldTable<Camera>& f) {
    f.Field("MainFlag", &Camera::mMainFlag);
    f.Field("Orthographic", &Camera::mOrthographic);
    f.Field("OrthographicSize", &Camera::mOrthographicSize);
    f.Field("FieldOfView", &Camera::mFieldOfView);
    f.Field("NearClipPlane", &Camera::mNear);
    f.Field("FarClipPlane", &Camera::mFar);
    f.Field("ViewportRect", &Camera::mViewportRect);
    f.Field("CullingMask", &Camera::mCullingMask);
    f.Field("Depth", &Camera::mDepth);
    f.Field("ClearFlags", &Camera::mClearFlags);
    f.Field("BackgroundColor", &Camera::mBackgroundColor);
}

namespace {
std::vector<Ref<Camera>>& Cameras() {
    static std::vector<Ref<Camera>> list;
    return list;
}
// The same cameras in drawing order, as last sorted.
std::vector<Ref<Camera>>& CamerasByDepth() {
    static std::vector<Ref<Camera>> list;
    return list;
}
// Counts up and is never lowered, so a join number is not given out twice even after cameras
// leave.
uint64_t gJoins = 0;
}  // namespace

Camera::Camera() = default;
Camera::~Camera() {
    Leave();
}

void Camera::Awake() {
    Join();
}

void Camera::Join() {
    // A second Awake must not list the camera twice.
    if (mJoined) return;
    Cameras().emplace_back(this);
    CamerasByDepth().emplace_back(this);
    mJoinOrder = ++gJoins;
    mJoined = true;
}

// Does nothing for a camera that never woke. Besides this camera it sweeps out handles that read
// as null, which the sort in AllCamerasByDepth relies on, as it dereferences without a check.
void Camera::Leave() {
    if (!mJoined) return;
    for (auto* list : {&Cameras(), &CamerasByDepth()})
        std::erase_if(*list, [this](const Ref<Camera>& c) { return !c || c == this; });
    mJoined = false;
}

const std::vector<Ref<Camera>>& Camera::AllCameras() {
    return Cameras();
}

const std::vector<Ref<Camera>>& Camera::AllCamerasByDepth() {
    auto& list = CamerasByDepth();
    // A camera leaves the lists in its destructor, so every handle here is live. The depth
    // may have been set through its setter or by a scene field; checking the order each time
    // catches both and costs a glance at a few cameras.
    auto before = [](const Ref<Camera>& a, const Ref<Camera>& b) {
        const Camera &x = *a.Get(), &y = *b.Get();
        return x.mDepth < y.mDepth || (x.mDepth == y.mDepth && x.mJoinOrder < y.mJoinOrder);
    };
    // Join numbers are unique, so no two cameras compare equal and the result is the same although
    // std::sort is not stable.
    if (!std::is_sorted(list.begin(), list.end(), before)) std::sort(list.begin(), list.end(), before);
    return list;
}

// Of several active cameras with the flag, the one that joined first wins; the first active camera
// without it is remembered as the fallback.
Camera* Camera::Main() {
    Camera* first = nullptr;
    for (const auto& ref : Cameras()) {
        Camera* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (c->mMainFlag) return c;
        if (!first) first = c;
    }
    return first;
}

glm::vec2 Camera::TargetSize() const {
    if (mTargetTexture) return {mTargetTexture->Width(), mTargetTexture->Height()};
    return {Application::ScreenWidth(), Application::ScreenHeight()};
}

Rect Camera::PixelRect() const {
    const glm::vec2 size = TargetSize();
    // The viewport is cut to the target, as a rectangle reaching past the screen draws
    // only what lies on it.
    const float x0 = std::clamp(mViewportRect.x, 0.0f, 1.0f), y0 = std::clamp(mViewportRect.y, 0.0f, 1.0f);
    // The edges are clamped, not the size: a rectangle from 0.5 to 1.5 on an 800 pixel wide target
    // becomes x 400, width 400. One wholly outside ends with size 0.
    const float x1 = std::clamp(mViewportRect.XMax(), 0.0f, 1.0f),
                y1 = std::clamp(mViewportRect.YMax(), 0.0f, 1.0f);
    return {x0 * size.x, y0 * size.y, (x1 - x0) * size.x, (y1 - y0) * size.y};
}

int Camera::PixelWidth() const {
    return static_cast<int>(std::lround(PixelRect().width));
}
int Camera::PixelHeight() const {
    return static_cast<int>(std::lround(PixelRect().height));
}

float Camera::Aspect() const {
    const Rect r = PixelRect();
    // A rectangle without height answers 1 instead of dividing by zero.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

glm::mat4 Camera::CameraToWorldMatrix() const {
    const Node& n = GetNode();
    // The rotation applies first, then the move to the node's position.
    return glm::translate(glm::mat4(1.0f), n.Position()) * glm::mat4_cast(n.Rotation());
}

glm::mat4 Camera::WorldToCameraMatrix() const {
    const Node& n = GetNode();
    // The inverse of CameraToWorldMatrix, its steps undone in reverse order; the conjugate inverts
    // the rotation because the quaternion has unit length.
    return glm::mat4_cast(glm::conjugate(n.Rotation())) * glm::translate(glm::mat4(1.0f), -n.Position());
}

glm::mat4 Camera::ProjectionMatrix() const {
    // The left-handed variants take a camera space with +z ahead to OpenGL's clip space
    // (depth -1 at the near plane, +1 at the far one).
    if (mOrthographic) {
        const float h = mOrthographicSize, w = mOrthographicSize * Aspect();
        return glm::orthoLH_NO(-w, w, -h, h, mNear, mFar);
    }
    return glm::perspectiveLH_NO(glm::radians(mFieldOfView), Aspect(), mNear, mFar);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = WorldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    const float w = clip.w != 0.0f ? clip.w : 1e-20f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
    glm::vec3 view;
    if (mOrthographic) {
        view = {nx * mOrthographicSize * Aspect(), ny * mOrthographicSize, viewport.z};
    } else {
        // Half the height of the view at that distance: with 60 degrees and z 10 it is tan(30°) *
        // 10, about 5.77, so viewport y 1 lies 5.77 units above the centre and y 0.5 on it.
        const float t = std::tan(glm::radians(mFieldOfView) * 0.5f) * viewport.z;
        view = {nx * t * Aspect(), ny * t, viewport.z};
    }
    return glm::vec3(CameraToWorldMatrix() * glm::vec4(view, 1.0f));
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const {
    const Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& s) const {
    const Rect r = PixelRect();
    // A rectangle without width or height gives 0 on that axis.
    return {r.width != 0.0f ? (s.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (s.y - r.y) / r.height : 0.0f,
            s.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    const glm::vec3 origin = ViewportToWorldPoint({viewport.x, viewport.y, mNear});
    if (mOrthographic) return {origin, GetNode().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f)};
    // The direction comes from the step between the camera and the near plane, so the near
    // distance must not be 0 here.
    return {origin, glm::normalize(origin - GetNode().Position())};
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}
