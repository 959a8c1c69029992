/*
 * Hands the scene's list of winning numbers to the statistics page once, at the start, keeping its
 * order.
 */
#include "demo/StatisticsDemoScript.h"

#include "platform/core/ComponentRegistry.h"
#include "statistics/StatisticsScript.h"

REGISTER_COMPONENT(StatisticsDemoScript, Component, &StatisticsDemoScript::Describe);

void StatisticsDemoScript::Describe(FieldTable<StatisticsDemoScript>& f) {
    f.Field("Statistics", &StatisticsDemoScript::Statistics);
    f.Field("History", &StatisticsDemoScript::History);
}

void StatisticsDemoScript::Start() {
    StatisticsScript* statistics = Statistics.Get();
    if (!statistics) return;
    std::vector<AFieldScript::FieldType> history;
    // Numbers out of range are dropped, not turned into 0, so -1 leaves no entry and the cast gets
    // valid fields alone.
    for (int32_t n : History)
        if (n >= 0 && n < AFieldScript::kNrOfNumbers)
            history.push_back(static_cast<AFieldScript::FieldType>(n));
    statistics->Init(history);
}
