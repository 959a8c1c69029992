/*
 * Turns a wanted step number into restarts and updates of one task on the component's own
 * scheduler. Start, LateUpdate and both setters end in SetStep, which compares the clamped target
 * with mCurStepNr and restarts, stops or updates the task to close the gap. A routine cannot run
 * backwards, so a lower step is reached by replay from the top.
 */
#include "scheduler/ACorStepCtrlScript.h"

#include <algorithm>
#include <limits>

#include "platform/core/ComponentRegistry.h"

REGISTER_COMPONENT(ACorStepCtrlScript, Component, [](FieldTable<ACorStepCtrlScript>& f) {
    f.Field("StepNr", &ACorStepCtrlScript::StepNr);
    f.Field("StepNrOffset", &ACorStepCtrlScript::StepNrOffset);
});

ACorStepCtrlScript::ACorStepCtrlScript() : mCors(CoroutineScheduler::Create()) {}

void ACorStepCtrlScript::SetStepNr(int32_t stepNr) {
    StepNr = stepNr;
    SetStep(stepNr, StepNrOffset);
}

void ACorStepCtrlScript::SetStepNr(int32_t stepNr, int32_t stepNrOffset) {
    StepNr = stepNr;
    SetStep(stepNr, stepNrOffset);
}

void ACorStepCtrlScript::Start() {
    SetStep(StepNr, StepNrOffset);
}

void ACorStepCtrlScript::LateUpdate() {
    SetStep(StepNr, StepNrOffset);
}

void ACorStepCtrlScript::OnDestroy() {
    mCors->Dispose();
}

void ACorStepCtrlScript::SetStep(int32_t newStepNr, int32_t stepNrOffset) {
    using UpdateType = CoroutineScheduler::UpdateType;
    if (!mAniCorp) {
        mAniCorp = CoroutineScheduler::NewCoroutine(ControlledCoR());
        mCurStepNr = 0;
        if (!mAniCorp) return;
    }
    // Added in 64 bits, so that two large values are clamped rather than overflow.
    const auto target = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{newStepNr} + stepNrOffset, 0, std::numeric_limits<int32_t>::max()));
    if (target == mCurStepNr) return;
    if (target == 1) {
        mCors->RestartCoroutine(mAniCorp);
    } else if (target == 0) {
        mAniCorp->Command(CoroutineProperties::CommandType::STOP);
    } else if (target > mCurStepNr) {
        if (!mAniCorp->IsActive()) {
            mCors->RestartCoroutine(mAniCorp);
            mCurStepNr = 1;
        }
        // RestartCoroutine has already run step 1, so going from 0 to 3 takes a restart and two
        // updates, while going from 3 to 5 takes two updates alone.
        for (int32_t i = mCurStepNr; i < target; ++i)
            mCors->Update(UpdateType::NORMAL);
    } else {
        mCors->RestartCoroutine(mAniCorp);
        for (int32_t i = 1; i < target; ++i)
            mCors->Update(UpdateType::NORMAL);
    }
    mCurStepNr = target;
}
