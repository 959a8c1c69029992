#pragma once
// Opens the statistics page of the statistics scene on a history set in the scene (newest
// first), as the game does when its statistics button is pressed.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

class StatisticsScript;
template <class T>
class FieldTable;

class StatisticsDemoScript : public Component {
public:
    static void Describe(FieldTable<StatisticsDemoScript>& f);

    Ref<StatisticsScript> Statistics;
    std::vector<int32_t> History;  // winning numbers 0..36, newest first; others are skipped

    void Start() override;
};
