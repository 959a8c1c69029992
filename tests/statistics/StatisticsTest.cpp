// What the statistics page computes from a history: the percentages (halves to even), the
// groups completed to 100, the values of the wheel picture and the order of hot and cold
// numbers.
#include <gtest/gtest.h>

#include <vector>

#include "statistics/StatisticsScript.h"

namespace {

using FT = AFieldScript::FieldType;
using S = StatisticsScript;

std::vector<FT> History(std::initializer_list<int> numbers) {
    std::vector<FT> h;
    for (int n : numbers)
        h.push_back(static_cast<FT>(n));
    return h;
}

TEST(StatisticsTest, PercentagesRoundHalvesToTheEvenNeighbour) {
    struct Case {
        int count, total, percent;
    } cases[] = {{1, 8, 12}, {3, 8, 38}, {5, 8, 62},  {7, 8, 88}, {1, 2, 50},
                 {1, 3, 33}, {2, 3, 67}, {1, 1, 100}, {0, 5, 0},  {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(S::Percentage(c.count, c.total), c.percent) << c.count << " of " << c.total;
}

TEST(StatisticsTest, AdjustTo100CompletesAGroupAndNeverGoesNegative) {
    EXPECT_EQ(S::AdjustTo100({}), 100);
    EXPECT_EQ(S::AdjustTo100({38, 12}), 50);
    EXPECT_EQ(S::AdjustTo100({100}), 0);
    EXPECT_EQ(S::AdjustTo100({17, 17, 67}), 0);
}

TEST(StatisticsTest, BarsOfKnownHistories) {
    struct Case {
        const char* what;
        std::vector<FT> history;
        S::Bars_t bars;  // red, black, zero, dozens, low, high, even, odd
    } cases[] = {
        {"one 0 and three reds in 8",
         History({0, 1, 3, 5, 2, 4, 6, 8}),
         {38, 50, 12, 88, 0, 0, 88, 0, 50, 38}},
        {"a single 0", History({0}), {0, 0, 100, 0, 0, 0, 0, 0, 0, 0}},
        {"a single 36", History({36}), {100, 0, 0, 0, 0, 100, 0, 100, 100, 0}},
        {"empty", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // 17 + 17 + 67 rounds to 101: the third dozen would be -1.
        {"rounding past 100", History({0, 1, 13, 13, 13, 13}), {17, 66, 17, 17, 67, 0, 83, 0, 0, 83}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S::CalcBars(c.history), c.bars) << c.what;
}

TEST(StatisticsTest, WheelValuesAreHalfForOneIn37AndFullForTwice) {
    StatisticsScript s;
    // 37 games: 0 once (one in 37), 1 twice, 2 thirty-four times, the rest never.
    std::vector<FT> history = History({0, 1, 1});
    history.insert(history.end(), 34, static_cast<FT>(2));
    s.Init(history);
    const std::vector<float> values = s.CalcNumbers();
    ASSERT_EQ(values.size(), 37u);
    EXPECT_FLOAT_EQ(values[0], 0.5f);
    EXPECT_FLOAT_EQ(values[1], 1.0f);
    EXPECT_FLOAT_EQ(values[2], 1.0f);
    EXPECT_FLOAT_EQ(values[3], 0.0f);

    s.Init({});
    EXPECT_EQ(s.CalcNumbers(), std::vector<float>(37, 0.0f));
}

TEST(StatisticsTest, HotAndColdKeysOrderTiesByTheNumber) {
    StatisticsScript s;
    s.Init(History({7, 29, 7, 29, 7, 29, 7, 29, 7, 29, 3, 3, 12}));
    const auto keys = s.CalcHotColds();
    const auto number = [](uint32_t key) { return static_cast<int>(key & 0xFFFF); };
    const auto count = [](uint32_t key) { return static_cast<int>(key >> 16); };
    // Most frequent last: 29 above 7, both 5 times, then 3.
    EXPECT_EQ(number(keys[36]), 29);
    EXPECT_EQ(number(keys[35]), 7);
    EXPECT_EQ(count(keys[35]), 5);
    EXPECT_EQ(number(keys[34]), 3);
    EXPECT_EQ(number(keys[33]), 12);
    // Least frequent first, by the number: 0, 1, 2, 4 ...
    EXPECT_EQ(number(keys[0]), 0);
    EXPECT_EQ(number(keys[3]), 4);
    EXPECT_EQ(count(keys[0]), 0);
}

}  // namespace
