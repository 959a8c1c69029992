#pragma once
// The touch emulator: after every frame it casts a ray through a camera for each finger on
// the screen (optionally through a second camera, for a scene shown on a textured surface) and
// sends "OnMouseDown", "OnMouseEnter", "OnMouseExit" and "OnMouseUp" to the objects under the
// fingers, each finger tracked by its id. The first emulator made is the one in charge.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Camera;

class OnMouseDownUpEmuScript : public Component {
public:
    // The emulator works only while this is set.
    bool EnabledFlag = true;
    // The camera of the first ray; none: the main camera, taken at the first frame that finds
    // one (and again should that camera go).
    Ref<Camera> CameraObj;
    // The camera of the second ray, through the texture coordinate of the first hit.
    Ref<Camera> CameraObj2;
    float RaycastDistance = 1000.0f;
    // Each camera's culling mask instead of this component's mask.
    bool UseCameraLayerMaskFlag = true;
    // Layers taken out of this component's mask at creation.
    std::vector<std::string> IgnoreLayers;
    bool DontDestroyOnLoadLevelFlag = false;

    static OnMouseDownUpEmuScript* Singleton() { return msSingleton.Get(); }
    // The mask of the emulator in charge (0 without one).
    static int32_t RaycastLayerMask();
    static void RaycastLayerMask(int32_t mask);
    // Whether the emulator in charge is enabled.
    static bool Active();
    static void Active(bool active);
    int32_t RaycastLayerMaskLocal() const { return mLayerMask; }
    void RaycastLayerMaskLocal(int32_t mask) { mLayerMask = mask; }

    // The object each finger is on (none once it slid off every object), by finger id.
    std::map<int, Ref<Node>> HitGameObjects;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    // The node under a screen point, or nullptr.
    Node* HitAt(const Camera& camera, const glm::vec2& screen) const;

    static Ref<OnMouseDownUpEmuScript> msSingleton;
    int32_t mLayerMask = 2147483647;
    float mResumeTime = 0.0f;  // real time of the last return from the background
};
