/*
 * Drives the wheel camera's zoom from a message. OnEnable restores the wide size and stored
 * position, OnFrameAni starts MainCoR when the reported animation is over, and MainCoR then damps
 * size and x frame by frame. Its single call to RouletteLayoutScript::FadeIn hands over to the
 * table picture.
 */
#include "wheel/RouletteCameraScript.h"

#include <memory>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/EngineWaits.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "sprites/SpriteFrameAniScript.h"
#include "wheel/RouletteLayoutScript.h"
#include "platform/core/SmoothDamp.h"

REGISTER_COMPONENT(RouletteCameraScript, Component, &RouletteCameraScript::Describe);

void RouletteCameraScript::Describe(FieldTable<RouletteCameraScript>& f) {
    f.Field("SizeMax", &RouletteCameraScript::SizeMax);
    f.Field("SizeMin", &RouletteCameraScript::SizeMin);
    f.Field("ZoomTime", &RouletteCameraScript::ZoomTime);
}

const MessageMap& RouletteCameraScript::Messages() const {
    // Built once and shared by all instances; starting from the base map keeps the inherited
    // handlers.
    static const MessageMap map =
        MessageMap(Component::Messages()).On("OnFrameAni", &RouletteCameraScript::OnFrameAni);
    return map;
}

void RouletteCameraScript::Awake() {
    mCamera = Ref<Camera>(GetComponent<Camera>());
    mOrgPos = GetNode().LocalPosition();
}

void RouletteCameraScript::OnEnable() {
    if (Camera* camera = mCamera.Get()) camera->OrthographicSize(SizeMax);
    GetNode().LocalPosition(mOrgPos);
}

void RouletteCameraScript::OnFrameAni(SpriteFrameAniScript* ani) {
    if (!ani || ani->IsPlaying()) return;
    // Hiding the view stops the task, so the next opening zooms again.
    if (!GetNode().ActiveInHierarchy() || IsTaskRunning("MainCoR")) return;
    StartTask("MainCoR", MainCoR());
}

Routine RouletteCameraScript::MainCoR() {
    co_yield std::make_shared<WaitForSeconds>(ZOOM_DELAY);
    // SmoothDamp carries its speed from frame to frame in these two, so they have to live outside
    // the loop.
    float sizeVelocity = 5.0f;
    float xVelocity = 5.0f;
    float size = SizeMax;
    float x = GetNode().LocalPosition().x;
    bool calledInFlag = false;
    for (int frame = 1;; ++frame) {
        size = SmoothDamp(size, SizeMin, sizeVelocity, ZoomTime, Time::DeltaTime());
        x = SmoothDamp(x, ZOOMED_X, xVelocity, ZoomTime, Time::DeltaTime());
        if (Camera* camera = mCamera.Get()) camera->OrthographicSize(size);
        // The position is read afresh so that only x is replaced and y and z keep their current
        // values.
        glm::vec3 p = GetNode().LocalPosition();
        p.x = x;
        GetNode().LocalPosition(p);
        // The limits are one-sided: x must fall below -79 and size below SizeMin + 1. The frame
        // test rules out a call on the first zoom step, even if both already lie within reach.
        if (!calledInFlag && frame >= 2 && x < ZOOMED_X + 1.0f && size < SizeMin + 1.0f) {
            calledInFlag = true;
            RouletteLayoutScript::FadeIn();
        }
        co_yield nullptr;
    }
}
