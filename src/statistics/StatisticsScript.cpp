/*
 * Turns a history of winning numbers into the figures of a page and hands them to the components
 * that draw them. Init stores the history first, because CalcNumbers and CalcHotColds read that
 * member, while CalcBars works on the list it is given. The figures all start from the same tally
 * by number, so entries that are not numbers count in no total. Components that are not linked are
 * skipped.
 */
#include "statistics/StatisticsScript.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "sprites/SpriteDigitsScript.h"
#include "statistics/LastNumbersDisplayScript.h"
#include "statistics/StatisticsBarScript.h"
#include "statistics/StatisticsHotColdScript.h"
#include "statistics/StatisticsWheelScript.h"

REGISTER_COMPONENT(StatisticsScript, Component, &StatisticsScript::Describe);

void StatisticsScript::Describe(FieldTable<StatisticsScript>& f) {
    f.Field("StatisticsWheel", &StatisticsScript::StatisticsWheel);
    f.Field("StatisticsLastNrDisplay", &StatisticsScript::StatisticsLastNrDisplay);
    f.Field("NrOfGames", &StatisticsScript::NrOfGames);
    f.Field("HotNrOfGames", &StatisticsScript::HotNrOfGames);
    f.Field("ColdNrOfGames", &StatisticsScript::ColdNrOfGames);
    f.Field("Hots", &StatisticsScript::Hots);
    f.Field("Colds", &StatisticsScript::Colds);
    f.Field("Bars", &StatisticsScript::Bars);
}

namespace {

constexpr int kNumbers = AFieldScript::kNrOfNumbers;

// How often each number 0..36 came; entries outside the numbers are not counted.
std::array<int, kNumbers> Counts(const std::vector<AFieldScript::FieldType>& list) {
    std::array<int, kNumbers> counts{};
    for (AFieldScript::FieldType type : list)
        if (AFieldScript::IsNumber(type)) ++counts[static_cast<int>(type)];
    return counts;
}

bool IsRed(int n) {
    const char* name = AFieldScript::Name(static_cast<AFieldScript::FieldType>(n));
    return name && name[0] == 'R';
}

}  // namespace

int StatisticsScript::AdjustTo100(const std::vector<int>& list) {
    // Separately rounded shares can add up to more than 100, so the remainder is cut at 0: six
    // games with one zero, one in the first dozen and four in the second give 17 + 67 + 17 = 101.
    return std::max(0, 100 - std::accumulate(list.begin(), list.end(), 0));
}

int StatisticsScript::Percentage(int count, int total) {
    if (total <= 0) return 0;
    const float share = static_cast<float>(count) / static_cast<float>(total) * 100.0f;
    // The default rounding mode takes halves to the even neighbour.
    return static_cast<int>(std::nearbyint(share));
}

StatisticsScript::Bars_t StatisticsScript::CalcBars(const std::vector<FieldType>& numbersList) {
    const std::array<int, kNumbers> counts = Counts(numbersList);
    int total = 0, red = 0, first = 0, second = 0, low = 0, even = 0;
    for (int n = 0; n < kNumbers; ++n) {
        const int c = counts[n];
        total += c;
        if (IsRed(n)) red += c;
        if (n >= 1 && n <= 12) first += c;
        if (n >= 13 && n <= 24) second += c;
        if (n >= 1 && n <= 18) low += c;
        // Zero is even by arithmetic but counts as neither even nor odd on the table, so it is
        // left out.
        if (n != 0 && n % 2 == 0) even += c;
    }
    Bars_t bars{};
    // Without games every bar shows 0, the completing ones too.
    if (total == 0) return bars;
    const int zero = Percentage(counts[0], total);
    bars[BAR_RED] = Percentage(red, total);
    // Black takes what red and zero leave instead of a rounding of its own, so the three add up to
    // 100: one game each on 0, 1 and 2 gives red 33, zero 33 and black 34. Red has to be filled in
    // before it.
    bars[BAR_BLACK] = AdjustTo100({bars[BAR_RED], zero});
    bars[BAR_ZERO] = zero;
    bars[BAR_FIRST12] = Percentage(first, total);
    bars[BAR_SECOND12] = Percentage(second, total);
    bars[BAR_THIRD12] = AdjustTo100({bars[BAR_FIRST12], bars[BAR_SECOND12], zero});
    bars[BAR_1TO18] = Percentage(low, total);
    bars[BAR_19TO36] = AdjustTo100({bars[BAR_1TO18], zero});
    bars[BAR_EVEN] = Percentage(even, total);
    bars[BAR_ODD] = AdjustTo100({bars[BAR_EVEN], zero});
    return bars;
}

std::vector<float> StatisticsScript::CalcNumbers() const {
    const std::array<int, kNumbers> counts = Counts(mNumbersList);
    const int total = std::accumulate(counts.begin(), counts.end(), 0);
    std::vector<float> values(kNumbers, 0.0f);
    if (total == 0) return values;
    constexpr float kOneIn37 = 0.027027028f;
    for (int n = 0; n < kNumbers; ++n) {
        // In 37 games a number that came once gives 1/37 / (1/37) x 0.5 = 0.5; one that came three
        // times gives 1.5 and is cut to 1.
        const float value = static_cast<float>(counts[n]) / static_cast<float>(total) / kOneIn37 * 0.5f;
        values[n] = std::clamp(value, 0.0f, 1.0f);
    }
    return values;
}

std::array<uint32_t, kNumbers> StatisticsScript::CalcHotColds() const {
    const std::array<int, kNumbers> counts = Counts(mNumbersList);
    std::array<uint32_t, kNumbers> keys{};
    // The count sits in the upper 16 bits and so decides the order before the number does: 17
    // having come 5 times gives 5 x 65536 + 17 = 327697. The number stays readable as the lower
    // half, and a count has to stay below 65536 to fit.
    for (int n = 0; n < kNumbers; ++n)
        keys[n] = static_cast<uint32_t>(counts[n]) * 65536u + static_cast<uint32_t>(n);
    std::sort(keys.begin(), keys.end());
    return keys;
}

void StatisticsScript::Init(const std::vector<FieldType>& numbersList) {
    mNumbersList = numbersList;
    const std::array<int, kNumbers> counts = Counts(mNumbersList);
    const int games = std::accumulate(counts.begin(), counts.end(), 0);
    for (const Ref<SpriteDigitsScript>* counter : {&NrOfGames, &HotNrOfGames, &ColdNrOfGames})
        if (SpriteDigitsScript* digits = counter->Get()) digits->Value(games);

    if (LastNumbersDisplayScript* strip = StatisticsLastNrDisplay.Get()) strip->Init(mNumbersList);
    if (StatisticsWheelScript* wheel = StatisticsWheel.Get()) wheel->Init(CalcNumbers());

    const Bars_t bars = CalcBars(mNumbersList);
    for (size_t i = 0; i < Bars.size() && i < bars.size(); ++i)
        if (StatisticsBarScript* bar = Bars[i].Get()) bar->Init(bars[i]);

    const std::array<uint32_t, kNumbers> keys = CalcHotColds();
    const auto number = [](uint32_t key) { return static_cast<int>(key & 0xFFFFu); };
    const auto rate = [](uint32_t key) { return static_cast<int>(key >> 16); };
    for (size_t i = 0; i < Hots.size() && i < keys.size(); ++i) {
        StatisticsHotColdScript* hot = Hots[i].Get();
        if (!hot) continue;
        // The hot list walks the keys from the end, so of two numbers that came equally often the
        // higher one is placed first here, the lower one first among the cold.
        const uint32_t key = keys[keys.size() - 1 - i];
        // A number that never came is not hot.
        const bool shown = rate(key) > 0;
        hot->GetNode().SetActive(shown);
        if (shown) hot->Init(number(key), rate(key));
    }
    for (size_t i = 0; i < Colds.size() && i < keys.size(); ++i) {
        StatisticsHotColdScript* cold = Colds[i].Get();
        if (!cold) continue;
        // Cold entries stay visible at a rate of 0; with an empty history they show 0, 1, 2 and so
        // on.
        cold->GetNode().SetActive(true);
        cold->Init(number(keys[i]), rate(keys[i]));
    }
}
