#pragma once
// A camera: what part of the world goes to which part of the screen (or of a render
// texture), orthographic or perspective, and the conversions between world, viewport and
// screen points that pointer code and sprites use.
//
// Coordinates: the world is left-handed with +y up; a camera looks along its node's +z,
// with +x to the right of the picture. Viewport points run from (0, 0) at the bottom left of
// the camera's rectangle to (1, 1) at its top right; screen points are pixels from the
// bottom left of the screen. In both, z is the distance in front of the camera along its
// view direction. ProjectionMatrix() is the one place where this world meets OpenGL's clip
// space.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ray.h"
#include "platform/core/Rect.h"

class RenderTexture;
template <class T>
class FieldTable;

class Camera : public Component {
public:
    enum class ClearFlags { SKYBOX = 1, SOLID_COLOR = 2, DEPTH = 3, NOTHING = 4 };

    Camera();
    ~Camera() override;
    static void Describe(FieldTable<Camera>& f);

    // The camera marked as main (MainFlag) that is active and enabled, else the first
    // active and enabled one; nullptr when there is none.
    static Camera* Main();
    // Every camera of the live scenes, enabled or not, in creation order.
    static const std::vector<Ref<Camera>>& AllCameras();
    // The same cameras in drawing order: increasing depth, and among equal depths the order of
    // AllCameras. The list is kept, and sorted again in place only when a camera joined or a
    // depth changed, so a frame may walk it without building one of its own.
    static const std::vector<Ref<Camera>>& AllCamerasByDepth();

    bool MainFlag() const { return mMainFlag; }
    void MainFlag(bool main) { mMainFlag = main; }
    bool Orthographic() const { return mOrthographic; }
    void Orthographic(bool orthographic) { mOrthographic = orthographic; }
    // Half the height of the view in world units (orthographic).
    float OrthographicSize() const { return mOrthographicSize; }
    void OrthographicSize(float size) { mOrthographicSize = size; }
    // Vertical field of view in degrees (perspective).
    float FieldOfView() const { return mFieldOfView; }
    void FieldOfView(float degrees) { mFieldOfView = degrees; }
    float NearClipPlane() const { return mNear; }
    void NearClipPlane(float distance) { mNear = distance; }
    float FarClipPlane() const { return mFar; }
    void FarClipPlane(float distance) { mFar = distance; }
    // The part of the screen or target drawn into, in viewport units (0..1).
    const Rect& ViewportRect() const { return mViewportRect; }
    void ViewportRect(const Rect& rect) { mViewportRect = rect; }
    int32_t CullingMask() const { return mCullingMask; }
    void CullingMask(int32_t mask) { mCullingMask = mask; }
    // Cameras draw in increasing depth: a larger depth draws over a smaller one.
    float Depth() const { return mDepth; }
    void Depth(float depth) { mDepth = depth; }
    ClearFlags Clear() const { return mClearFlags; }
    void Clear(ClearFlags flags) { mClearFlags = flags; }
    const glm::vec4& BackgroundColor() const { return mBackgroundColor; }
    void BackgroundColor(const glm::vec4& color) { mBackgroundColor = color; }
    // Draw into a texture instead of the screen; none: the screen.
    const std::shared_ptr<RenderTexture>& TargetTexture() const { return mTargetTexture; }
    void TargetTexture(std::shared_ptr<RenderTexture> texture) { mTargetTexture = std::move(texture); }

    // Render on demand: draws this camera in this frame's render, even while it is disabled
    // (a camera kept disabled draws only when asked).
    void Render() { mRenderRequested = true; }
    bool RenderRequested() const { return mRenderRequested; }
    void ClearRenderRequest() { mRenderRequested = false; }

    // The rectangle drawn into, in pixels of the target.
    Rect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    // World to the camera's own space (left-handed, +z ahead), ignoring the node's scale.
    glm::mat4 WorldToCameraMatrix() const;
    glm::mat4 CameraToWorldMatrix() const;
    // The camera's space to OpenGL clip space.
    glm::mat4 ProjectionMatrix() const;

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // Rays from the near plane through the point, along the view (orthographic) or away
    // from the camera's position (perspective).
    Ray ViewportPointToRay(const glm::vec3& viewport) const;
    Ray ScreenPointToRay(const glm::vec3& screen) const;

    void Awake() override;

private:
    void Join();
    void Leave();
    glm::vec2 TargetSize() const;

    bool mMainFlag = false;
    bool mOrthographic = false;
    float mOrthographicSize = 5.0f;
    float mFieldOfView = 60.0f;
    float mNear = 0.3f;
    float mFar = 1000.0f;
    Rect mViewportRect{0.0f, 0.0f, 1.0f, 1.0f};
    int32_t mCullingMask = -1;
    float mDepth = 0.0f;
    ClearFlags mClearFlags = ClearFlags::SOLID_COLOR;
    glm::vec4 mBackgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::shared_ptr<RenderTexture> mTargetTexture;
    bool mRenderRequested = false;
    bool mJoined = false;
    uint64_t mJoinOrder = 0;  // breaks ties of depth in AllCamerasByDepth
};
