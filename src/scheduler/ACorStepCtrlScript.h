#pragma once
// A component that drives one task body step by step to a step number set from outside, for
// animations that are set to a given frame rather than played. The body does one step of its
// animation between yields; the component holds it at StepNr + StepNrOffset steps (0 or below
// stops it), checked when the component starts, after every frame and on SetStepNr.
//
// The task runs on the component's own scheduler, which nothing else drives; it is disposed
// when the component is destroyed.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "scheduler/CoroutineScheduler.h"

class ACorStepCtrlScript : public Component {
public:
    int32_t StepNr = 1;        // the wanted step
    int32_t StepNrOffset = 0;  // added to the wanted step

    virtual void SetStepNr(int32_t stepNr);
    // The offset counts for this call only; StepNrOffset stays.
    virtual void SetStepNr(int32_t stepNr, int32_t stepNrOffset);

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

protected:
    ACorStepCtrlScript();

    // The body to control; asked once, when the task is first needed.
    virtual RoutineBody ControlledCoR() = 0;
    virtual void SetStep(int32_t newStepNr, int32_t stepNrOffset);

    std::shared_ptr<CoroutineScheduler> mCors;
    std::shared_ptr<CoroutineProperties> mAniCorp;
    int32_t mCurStepNr = 0;  // the step the task stands at
};
