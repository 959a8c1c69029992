/*
 * Counts a time down and shows what is left as a row of segments. Awake builds the row, StartTimer
 * runs StartCoR as a named task, and that task lowers mRemainingSeconds frame by frame and
 * switches the segments to match. PauseTimer and Reset stop the task by the same name.
 */
#include "statistics/RouletteTimerScript.h"

#include <glm/glm.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"

REGISTER_COMPONENT(RouletteTimerScript, Component, &RouletteTimerScript::Describe);

namespace {
constexpr const char* kCountdownTask = "StartCoR";
}

void RouletteTimerScript::Describe(FieldTable<RouletteTimerScript>& f) {
    f.Field("TimerSegmentPrefab", &RouletteTimerScript::TimerSegmentPrefab);
    f.Field("Seconds", &RouletteTimerScript::Seconds);
}

void RouletteTimerScript::Awake() {
    mTimerSegList.clear();
    if (!TimerSegmentPrefab) {
        Log::Error("RouletteTimerScript on " + GetNode().Path() +
                   ": no TimerSegmentPrefab; the timer has no segments");
    } else {
        for (int i = 0; i < kNrOfSegments; ++i) {
            Node* segment = Instantiate(*TimerSegmentPrefab, &GetNode());
            segment->LocalPosition({kFirstSegmentX + kSegmentStep * static_cast<float>(i), 0.0f, kSegmentZ});
            mTimerSegList.emplace_back(segment);
        }
    }
    mRemainingSeconds = Seconds;
}

void RouletteTimerScript::Reset() {
    // The task has to end before the refill, since StartTimer does nothing while it still runs.
    StopTask(kCountdownTask);
    mRunningFlag = false;
    for (const Ref<Node>& segment : mTimerSegList)
        if (Node* s = segment.Get()) s->SetActive(true);
    mRemainingSeconds = Seconds;
}

void RouletteTimerScript::StartTimer() {
    if (IsTaskRunning(kCountdownTask)) return;
    StartTask(kCountdownTask, [this] { return StartCoR(); });
}

void RouletteTimerScript::PauseTimer() {
    mRunningFlag = false;
    StopTask(kCountdownTask);
}

void RouletteTimerScript::ShowSegments(float step) {
    for (size_t i = 0; i < mTimerSegList.size(); ++i)
        if (Node* s = mTimerSegList[i].Get()) s->SetActive(step * static_cast<float>(i) < mRemainingSeconds);
}

Routine RouletteTimerScript::StartCoR() {
    mRunningFlag = true;
    // The step comes from the time left at this start: 36 s give 2 s a segment, so the last one
    // (17 x 2 = 34) goes out at 34 s. Resumed at 18 s, the step is 1 s and the whole row is lit
    // again.
    const float step = mRemainingSeconds / static_cast<float>(kNrOfSegments);
    for (;;) {
        // Drawn before the test for zero, so the last pass puts out segment 0 as well.
        ShowSegments(step);
        if (mRemainingSeconds <= 0.0f) {
            mRemainingSeconds = 0.0f;
            mRunningFlag = false;
            co_return;
        }
        co_yield nullptr;
        mRemainingSeconds -= Time::DeltaTime();
    }
}
