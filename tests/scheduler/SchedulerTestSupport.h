#pragma once
// A virtual clock, a scheduler and a trace that task bodies and callbacks write to.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "scheduler/CoroutineScheduler.h"

using Trace = std::vector<std::string>;
using CorpPtr = std::shared_ptr<CoroutineProperties>;
using UpdateType = CoroutineScheduler::UpdateType;
using CommandType = CoroutineProperties::CommandType;
using LayerType = CoroutineProperties::LayerType;

class SchedulerTest : public ::testing::Test {
protected:
    SchedulerTest() { clock.Activate(); }
    ~SchedulerTest() override {
        CoroutineScheduler::PauseAll(false);
        CoroutineScheduler::PauseAllMask(0u);
        Application::IsDevelopmentBuild(mDevelopment);
    }

    // One virtual frame of 1/60 s, then a NORMAL pass, as a component's Update does.
    void Frame(const std::shared_ptr<CoroutineScheduler>& scheduler) {
        clock.AdvanceFrame(1.0 / 60.0);
        scheduler->Update(UpdateType::NORMAL);
    }
    void Frame() { Frame(cors); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }

    // Writes `text` to the trace when the task's command becomes STOP.
    void OnFinished(const CorpPtr& corp, std::string text) {
        auto handler = std::make_shared<CoroutineProperties::FinishedCoRCallback::Handler>(
            [this, text](const CorpPtr&) { trace.push_back(text); });
        corp->AddFinishedCoRCallback(CoroutineProperties::FinishedCoRCallback::Bind(handler));
    }

    bool InList(const CorpPtr& corp, const std::shared_ptr<CoroutineScheduler>& scheduler) const {
        for (const auto& c : scheduler->GetCorpsList())
            if (c == corp) return true;
        return false;
    }

    Clock clock;
    Trace trace;  // outlives the scheduler, whose end runs callbacks that write to it
    std::shared_ptr<CoroutineScheduler> cors = CoroutineScheduler::Create();

private:
    bool mDevelopment = Application::IsDevelopmentBuild();
};
