/*
 * Moves the table camera's node along local y between the height stored in Awake and HIDDEN_Y. The
 * static calls find the instance through msInstance and do nothing while there is none. A slide
 * raises mRunningFlag at its start and lowers it after its last step. The camera is enabled before
 * the rise and disabled after the drop, so both movements are drawn.
 */
#include "wheel/PagesCameraScript.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "scheduler/Timer.h"

REGISTER_COMPONENT(PagesCameraScript, Component, &PagesCameraScript::Describe);

void PagesCameraScript::Describe(FieldTable<PagesCameraScript>& f) {
    f.Field("CurrentCoinsContainer", &PagesCameraScript::CurrentCoinsContainer);
}

void PagesCameraScript::Awake() {
    msInstance = Ref<PagesCameraScript>(this);
    mCamera = Ref<Camera>(GetComponent<Camera>());
    if (Camera* camera = mCamera.Get()) {
        mOrgPixelRect = camera->PixelRect();
        mOrgSize = camera->OrthographicSize();
    }
    mOrgPos = GetNode().LocalPosition();
}

void PagesCameraScript::OnDestroy() {
    // The comparison keeps a dying instance from clearing the reference to another one that
    // registered after it.
    if (msInstance.Get() == this) msInstance = {};
}

void PagesCameraScript::FadeOut() {
    if (PagesCameraScript* self = msInstance.Get()) self->StartSlide(self->FadeOutCoR());
}

void PagesCameraScript::FadeIn() {
    if (PagesCameraScript* self = msInstance.Get()) self->StartSlide(self->FadeInCoR());
}

bool PagesCameraScript::IsRunning() {
    const PagesCameraScript* self = msInstance.Get();
    return self && self->mRunningFlag;
}

void PagesCameraScript::StartSlide(Routine routine) {
    if (!GetNode().ActiveInHierarchy()) return;
    StopTask("SlideCoR");
    StartTask("SlideCoR", std::move(routine));
}

Routine PagesCameraScript::FadeOutCoR() {
    mRunningFlag = true;
    Timer timer(SLIDE_TIME, true);
    while (timer.IsRunning()) {
        // Clamping stops a late frame from overshooting: from y = 0, t = 0.5 gives -305 and t = 1
        // gives -610.
        const float t = std::clamp(timer.CurrentInvTimerValue() / SLIDE_TIME, 0.0f, 1.0f);
        GetNode().LocalPosition({mOrgPos.x, mOrgPos.y + t * (HIDDEN_Y - mOrgPos.y), mOrgPos.z});
        co_yield nullptr;
    }
    if (Camera* camera = mCamera.Get()) camera->Enabled(false);
    if (Node* coins = CurrentCoinsContainer.Get()) coins->SetActive(false);
    mRunningFlag = false;
}

Routine PagesCameraScript::FadeInCoR() {
    if (Node* coins = CurrentCoinsContainer.Get()) coins->SetActive(true);
    mRunningFlag = true;
    if (Camera* camera = mCamera.Get()) camera->Enabled(true);
    Timer timer(SLIDE_TIME, true);
    // The rise starts from wherever the node stands now, so breaking off a drop causes no jump,
    // whereas FadeOutCoR measures from mOrgPos.
    const glm::vec3 p = GetNode().LocalPosition();
    while (timer.IsRunning()) {
        const float t = std::clamp(timer.CurrentInvTimerValue() / SLIDE_TIME, 0.0f, 1.0f);
        GetNode().LocalPosition({p.x, p.y + t * (mOrgPos.y - p.y), p.z});
        co_yield nullptr;
    }
    mRunningFlag = false;
}
