#pragma once
// Waits at NORMAL updates until a web request reports that it is done; no request ends the
// wait at the first NORMAL update. The engine has no web requests yet, so the request is
// anything that can answer whether it is done.
#include <memory>

#include "scheduler/IYieldInstruction.h"

class YIWaitForWWW : public IYieldInstruction {
public:
    class IRequest {
    public:
        virtual ~IRequest() = default;
        virtual bool IsDone() const = 0;
    };

    explicit YIWaitForWWW(std::shared_ptr<const IRequest> www) : mWWW(std::move(www)) {}

    bool Start(UpdateType, CoroutineScheduler&) override { return false; }
    bool Update(UpdateType updateType, CoroutineScheduler& cors) override;

private:
    std::shared_ptr<const IRequest> mWWW;
};
