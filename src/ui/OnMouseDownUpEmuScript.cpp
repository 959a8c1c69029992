/*
 * Translates touches into the mouse messages OnMouseDown, OnMouseUp, OnMouseEnter and OnMouseExit
 * by casting a ray from a camera through each finger. HitGameObjects remembers per finger id which
 * node it is on, and each LateUpdate compares that with the node hit now to decide what to send. A
 * finger is tracked only if it went down on a node. A pause, or a camera that cannot be used,
 * drops the tracked fingers without any message. The static accessors reach the first instance
 * that woke.
 */
#include "ui/OnMouseDownUpEmuScript.h"

#include <unordered_set>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"

Ref<OnMouseDownUpEmuScript> OnMouseDownUpEmuScript::msSingleton;

REGISTER_COMPONENT(OnMouseDownUpEmuScript, Component, [](FieldTable<OnMouseDownUpEmuScript>& f) {
    f.Field("EnabledFlag", &OnMouseDownUpEmuScript::EnabledFlag);
    f.Field("CameraObj", &OnMouseDownUpEmuScript::CameraObj);
    f.Field("CameraObj2", &OnMouseDownUpEmuScript::CameraObj2);
    f.Field("RaycastDistance", &OnMouseDownUpEmuScript::RaycastDistance);
    f.Field("UseCameraLayerMaskFlag", &OnMouseDownUpEmuScript::UseCameraLayerMaskFlag);
    f.Field("IgnoreLayers", &OnMouseDownUpEmuScript::IgnoreLayers);
    f.Field("DontDestroyOnLoadLevelFlag", &OnMouseDownUpEmuScript::DontDestroyOnLoadLevelFlag);
});

int32_t OnMouseDownUpEmuScript::RaycastLayerMask() {
    // Without an instance the mask reads as 0, and the setter below does nothing.
    return msSingleton ? msSingleton->mLayerMask : 0;
}
void OnMouseDownUpEmuScript::RaycastLayerMask(int32_t mask) {
    if (msSingleton) msSingleton->mLayerMask = mask;
}
bool OnMouseDownUpEmuScript::Active() {
    return msSingleton && msSingleton->Enabled();
}
void OnMouseDownUpEmuScript::Active(bool active) {
    if (msSingleton) msSingleton->Enabled(active);
}

void OnMouseDownUpEmuScript::Awake() {
    if (!msSingleton) msSingleton = Ref<OnMouseDownUpEmuScript>(this);
    // Only a node without a parent is kept across level loads.
    if (DontDestroyOnLoadLevelFlag && !GetNode().Parent()) DontDestroyOnLoad(&GetNode());
    // Clear the bits: a repeated or unknown name must not eat into other layers' bits.
    static std::unordered_set<std::string> reported;
    for (const std::string& name : IgnoreLayers) {
        const int layer = Layers::NameToLayer(name);
        if (layer < 0) {
            // The set is shared by all instances, so each unknown name is reported once per run.
            if (reported.insert(name).second)
                Log::Warning("OnMouseDownUpEmuScript on " + GetNode().Path() + ": no layer is named '" +
                             name + "'");
            continue;
        }
        // For layer 5 this clears the bit of value 32. The unsigned 1 keeps the shift valid for
        // layer 31, and the & 31 keeps the shift below the width of the mask.
        mLayerMask &= ~static_cast<int32_t>(1u << (layer & 31));
    }
}

void OnMouseDownUpEmuScript::OnDestroy() {
    // Another instance being destroyed must not clear the reference to the registered one.
    if (msSingleton.Get() == this) msSingleton.Reset();
}

void OnMouseDownUpEmuScript::OnApplicationPause(bool paused) {
    if (paused) return;
    // A finger lifted during the pause may never report its end, so old entries cannot be relied
    // on.
    HitGameObjects.clear();
    mResumeTime = static_cast<float>(Time::RealtimeSinceStartup());
}

Node* OnMouseDownUpEmuScript::HitAt(const Camera& camera, const glm::vec2& screen) const {
    const int32_t mask = UseCameraLayerMaskFlag ? camera.CullingMask() : mLayerMask;
    auto hit = Physics::Raycast(camera.ScreenPointToRay(glm::vec3(screen, 0.0f)), RaycastDistance, mask);
    if (!hit || !hit->collider) return nullptr;
    if (CameraObj2) {
        const int32_t mask2 = UseCameraLayerMaskFlag ? CameraObj2->CullingMask() : mLayerMask;
        // The first hit counts as a screen that shows the second camera's view: its texture
        // coordinate becomes a viewport point, so a hit at (0.5, 0.5) casts from the centre of
        // that view. If this second ray hits nothing, the result is null although the first one
        // did hit.
        auto second = Physics::Raycast(CameraObj2->ViewportPointToRay(glm::vec3(hit->textureCoord, 0.0f)),
                                       RaycastDistance, mask2);
        return second && second->collider ? &second->collider->GetNode() : nullptr;
    }
    return &hit->collider->GetNode();
}

void OnMouseDownUpEmuScript::LateUpdate() {
    if (!EnabledFlag) return;
    // Taken here, not in Awake: a camera that the scene lists after the emulator has not
    // joined the camera list by then, and a camera listed before it need not be the main one.
    if (!CameraObj) CameraObj = Ref<Camera>(Camera::Main());
    const float now = static_cast<float>(Time::RealtimeSinceStartup());
    const Camera* camera = CameraObj.Get();
    // After a resume at 100.0 seconds, touches are ignored until 100.5.
    if (!camera || !camera->GetNode().ActiveInHierarchy() || !camera->Enabled() ||
        (now >= mResumeTime && now < mResumeTime + 0.5f)) {
        HitGameObjects.clear();
        return;
    }
    // Read in place: the touches change only at the next frame's input, whatever a receiver
    // does; a receiver may destroy what the map points at, which the handles survive.
    for (const Touch& touch : Input::Touches()) {
        auto entry = HitGameObjects.find(touch.fingerId);
        if (touch.phase == TouchPhase::ENDED || touch.phase == TouchPhase::CANCELED) {
            if (entry != HitGameObjects.end()) {
                // The release goes to the node the finger was last on, without a new ray. The
                // entry is copied and erased before sending, so nothing uses it after the receiver
                // has run.
                Ref<Node> object = entry->second;
                HitGameObjects.erase(entry);
                if (object) object->SendMessage("OnMouseUp");
            }
            continue;
        }
        Node* hit = HitAt(*camera, touch.position);
        if (!hit) {
            // A finger that slides off everything keeps an empty entry, so coming back onto a node
            // sends OnMouseEnter. One that began on nothing has no entry and sends nothing for its
            // whole life.
            if (touch.phase != TouchPhase::BEGAN && entry != HitGameObjects.end() && entry->second) {
                Ref<Node> object = entry->second;
                entry->second.Reset();
                object->SendMessage("OnMouseExit");
            }
            continue;
        }
        if (touch.phase == TouchPhase::BEGAN) {
            // A finger still in the map (the emulator was off while it was down) starts over.
            HitGameObjects[touch.fingerId] = Ref<Node>(hit);
            hit->SendMessage("OnMouseDown");
        } else if (entry != HitGameObjects.end() && entry->second.Get() != hit) {
            // Sliding from node A to node B sends OnMouseExit to A and then OnMouseEnter to B; B
            // also gets the later OnMouseUp, though it never had an OnMouseDown.
            Ref<Node> previous = entry->second;
            entry->second = Ref<Node>(hit);
            if (previous) previous->SendMessage("OnMouseExit");
            hit->SendMessage("OnMouseEnter");
        }
    }
}
