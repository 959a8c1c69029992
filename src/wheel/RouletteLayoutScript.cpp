/*
 * Handles the table picture with two separate tasks: DrawCoR renders it when the view opens,
 * MainCoR slides it in or out. Both work on the node's local x, and both put the chips' container
 * back when they finish. The static calls go through msInstance and do nothing without an
 * instance.
 */
#include "wheel/RouletteLayoutScript.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/core/SmoothDamp.h"

REGISTER_COMPONENT(RouletteLayoutScript, Component, &RouletteLayoutScript::Describe);

void RouletteLayoutScript::Describe(FieldTable<RouletteLayoutScript>& f) {
    f.Field("CurrentCoinsContainer", &RouletteLayoutScript::CurrentCoinsContainer);
    f.Field("RouletteCamera", &RouletteLayoutScript::RouletteCamera);
    f.Field("Roulette2DLayoutCamera", &RouletteLayoutScript::Roulette2DLayoutCamera);
}

void RouletteLayoutScript::Awake() {
    msInstance = Ref<RouletteLayoutScript>(this);
    GetNode().LocalScale({0.85f, 0.85f, 1.0f});
}

void RouletteLayoutScript::OnDestroy() {
    if (msInstance.Get() == this) msInstance = {};
}

void RouletteLayoutScript::OnEnable() {
    // Parking comes before the draw because DrawCoR places the chips relative to this x: 40000 +
    // 112 = 40112.
    SetLocalX(PARKED_X);
    StartTask("DrawCoR", DrawCoR());
}

Routine RouletteLayoutScript::DrawCoR() {
    Camera* camera = Roulette2DLayoutCamera.Get();
    // Leaving here, before the container is touched, means there is nothing to put back.
    if (!camera) co_return;
    if (Node* coins = CurrentCoinsContainer.Get()) {
        coins->LocalPosition({GetNode().LocalPosition().x + 112.0f, 3.8f, -30.0f});
        coins->LocalRotation(glm::angleAxis(1.5707964f, glm::vec3(0.0f, 0.0f, 1.0f)));
        coins->LocalScale({0.48f, 0.48f, 1.0f});
    }
    camera->Clear(Camera::ClearFlags::SOLID_COLOR);
    camera->Render();
    co_yield nullptr;
    // Shown between two frames, this step ran before the frame's render: wait for it once more.
    if ((camera = Roulette2DLayoutCamera.Get()) && camera->RenderRequested()) co_yield nullptr;
    // The camera is looked up again after each wait, since it may have been destroyed meanwhile.
    // Clearing only depth keeps the colours of the first draw and lets the second paint over them.
    if ((camera = Roulette2DLayoutCamera.Get())) {
        camera->Clear(Camera::ClearFlags::DEPTH);
        camera->Render();
        co_yield nullptr;
        if ((camera = Roulette2DLayoutCamera.Get()) && camera->RenderRequested()) co_yield nullptr;
    }
    // Also reached when the camera vanished during a wait, so the chips do not stay laid out
    // beside the picture.
    ResetCoinsContainer();
}

void RouletteLayoutScript::FadeIn() {
    if (RouletteLayoutScript* self = msInstance.Get()) self->StartSlide(true);
}

void RouletteLayoutScript::FadeOut() {
    if (RouletteLayoutScript* self = msInstance.Get()) self->StartSlide(false);
}

bool RouletteLayoutScript::IsRunning() {
    const RouletteLayoutScript* self = msInstance.Get();
    return self && self->mRunningFlag;
}

float RouletteLayoutScript::TargetX() const {
    const Camera* camera = RouletteCamera.Get();
    if (!camera) return 0.0f;
    const float aspect =
        static_cast<float>(Application::ScreenWidth()) / static_cast<float>(Application::ScreenHeight());
    // The orthographic size is half the view's height, so times the aspect it is half the width.
    // At 1920x1080, size 300 and camera x = -80, the edge lies at -80 - 533.3 = -613.3.
    return camera->GetNode().LocalPosition().x - aspect * camera->OrthographicSize();
}

void RouletteLayoutScript::StartSlide(bool fadeInFlag) {
    // Stopping comes before the activity check, so a running slide ends even when no new one can
    // start.
    StopTask("MainCoR");
    if (!GetNode().ActiveInHierarchy()) return;
    StartTask("MainCoR", MainCoR(fadeInFlag));
}

Routine RouletteLayoutScript::MainCoR(bool fadeInFlag) {
    mRunningFlag = true;
    float velocity = 0.0f;
    if (fadeInFlag) {
        // The target is read once as the slide begins. The loop below has no exit, so mRunningFlag
        // stays set until a slide out has run to its end.
        const float target = TargetX();
        float x = target - SLIDE_DISTANCE;
        for (;;) {
            x = SmoothDamp(x, target, velocity, 0.5f, Time::DeltaTime());
            SetLocalX(x);
            co_yield nullptr;
        }
    }
    const float x0 = GetNode().LocalPosition().x;
    float x = x0;
    // SmoothDamp only creeps up on its goal, so the loop aims 205 units away but ends at 200: from
    // x0 = -600 it heads for -805 and stops once x is -800 or less.
    while (x > x0 - SLIDE_OUT_DONE) {
        x = SmoothDamp(x, x0 - SLIDE_DISTANCE, velocity, 0.3f, Time::DeltaTime());
        SetLocalX(x);
        co_yield nullptr;
    }
    ResetCoinsContainer();
    mRunningFlag = false;
}

// Writes a fixed neutral transform instead of a saved one, so repeated calls do no harm, but any
// other resting place of the container would be lost.
void RouletteLayoutScript::ResetCoinsContainer() {
    Node* coins = CurrentCoinsContainer.Get();
    if (!coins) return;
    coins->LocalPosition({0.0f, 0.0f, 0.0f});
    coins->LocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    coins->LocalScale({1.0f, 1.0f, 1.0f});
}

void RouletteLayoutScript::SetLocalX(float x) {
    glm::vec3 p = GetNode().LocalPosition();
    p.x = x;
    GetNode().LocalPosition(p);
}
