#pragma once
// YIWaitForSeconds on unscaled real time: a time scale of 0 does not hold it.
#include "scheduler/YIWaitForSeconds.h"

class YIWaitForSecondsRealTime : public YIWaitForSeconds {
public:
    using YIWaitForSeconds::YIWaitForSeconds;

    bool Update(UpdateType updateType, CoroutineScheduler& cors) override;
};
