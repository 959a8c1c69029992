// The audit's figures on small tables of counts whose values are worked out by hand: the
// chi-square of a table and its p-value (closed forms: exp(-x/2) for two degrees of freedom,
// erfc(sqrt(x/2)) for one, e^-x * sum x^k/k! for Q of a whole a), each number's deviation, the
// outside bets' groups and the serial test's wheel distances.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "wheel/AuditStatistics.h"

namespace A = AuditStatistics;

namespace {

A::Counts Flat(int64_t each) {
    A::Counts c;
    c.fill(each);
    return c;
}

TEST(AuditStatisticsTest, ChiSquareAndPValueOfTablesWorkedByHand) {
    struct Case {
        std::vector<int64_t> observed;
        std::vector<double> chances;
        double chiSquare;
        int dof;
        double p;
    };
    const Case cases[] = {
        // Expected 20 each: (100 + 0 + 100) / 20; p = exp(-5).
        {{10, 20, 30}, {1 / 3.0, 1 / 3.0, 1 / 3.0}, 10.0, 2, std::exp(-5.0)},
        // Expected 50 each: (100 + 100) / 50; p = erfc(sqrt(2)).
        {{60, 40}, {0.5, 0.5}, 4.0, 1, 0.045500263896358396},
        // Unequal chances: expected 25 and 75, (25^2 / 25 + 25^2 / 75).
        {{50, 50}, {0.25, 0.75}, 100.0 / 3.0, 1, std::erfc(std::sqrt(50.0 / 3.0))},
        // A category no number can fall in is left out, with its degree of freedom.
        {{30, 10, 0}, {0.5, 0.5, 0.0}, 10.0, 1, std::erfc(std::sqrt(5.0))},
        // A perfect fit.
        {{5, 5}, {0.5, 0.5}, 0.0, 1, 1.0},
    };
    for (const Case& c : cases) {
        const A::ChiSquareTest t = A::Test(c.observed, c.chances);
        EXPECT_NEAR(t.chiSquare, c.chiSquare, 1e-12) << c.observed[0];
        EXPECT_EQ(t.dof, c.dof) << c.observed[0];
        EXPECT_NEAR(t.pValue, c.p, 1e-12 + c.p * 1e-9) << c.observed[0];
    }
    // No observations: no test, not a perfect fit.
    EXPECT_TRUE(std::isnan(A::Test(std::vector<int64_t>{0, 0}, std::vector<double>{0.5, 0.5}).pValue));
}

TEST(AuditStatisticsTest, TheThirtySevenCountsAndTheirDeviations) {
    // 370 spins, 10 expected each; 0 came 20 times and 1 never: chi-square (100 + 100) / 10,
    // p = Q(18, 10); sd = sqrt(370 / 37 * 36 / 37).
    A::Counts c = Flat(10);
    c[0] = 20;
    c[1] = 0;
    const A::ChiSquareTest t = A::Uniform(c);
    EXPECT_DOUBLE_EQ(t.chiSquare, 20.0);
    EXPECT_EQ(t.dof, 36);
    EXPECT_NEAR(t.pValue, 0.9857223864029504, 1e-12);
    const auto z = A::Deviations(c);
    EXPECT_NEAR(z[0], 3.2058973436118907, 1e-12);
    EXPECT_NEAR(z[1], -3.2058973436118907, 1e-12);
    EXPECT_DOUBLE_EQ(z[2], 0.0);
    EXPECT_DOUBLE_EQ(A::Deviations(Flat(0))[5], 0.0);
    EXPECT_DOUBLE_EQ(A::Uniform(Flat(10)).chiSquare, 0.0);
}

const A::GroupTest& Group(const std::vector<A::GroupTest>& tests, const std::string& name) {
    for (const A::GroupTest& g : tests)
        if (g.grouping->name == name) return g;
    throw std::runtime_error("no grouping " + name);
}

TEST(AuditStatisticsTest, OutsideBetsGroupTheNumbersAsTheTableDoes) {
    struct Case {
        const char* grouping;
        int number;
        const char* category;
    };
    const Case cases[] = {
        {"red / black", 1, "red"},    {"red / black", 2, "black"}, {"red / black", 19, "red"},
        {"red / black", 10, "black"}, {"red / black", 0, "zero"},  {"even / odd", 36, "even"},
        {"even / odd", 0, "zero"},    {"low / high", 18, "1-18"},  {"low / high", 19, "19-36"},
        {"dozens", 12, "1-12"},       {"dozens", 13, "13-24"},     {"dozens", 36, "25-36"},
        {"columns", 1, "1st"},        {"columns", 35, "2nd"},      {"columns", 36, "3rd"},
        {"columns", 0, "zero"},
    };
    for (const Case& c : cases) {
        A::Counts counts{};
        counts[c.number] = 1;
        std::vector<A::GroupTest> tests;
        for (const A::Grouping& g : A::Groupings())
            tests.push_back(A::TestGrouping(g, counts));
        const A::GroupTest& g = Group(tests, c.grouping);
        for (size_t k = 0; k < g.counts.size(); ++k)
            EXPECT_EQ(g.counts[k], g.grouping->categories[k] == c.category ? 1 : 0)
                << c.grouping << " " << c.number << " " << g.grouping->categories[k];
    }
    // Every red number twice: red 36 against 648/37 expected, black 0 against 648/37, zero 0
    // against 36/37; (684/37)^2 / (648/37) + 648/37 + 36/37 = 38, p = exp(-19).
    A::Counts reds{};
    for (int n : {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36})
        reds[n] = 2;
    const A::GroupTest colours = A::TestGrouping(A::Groupings()[0], reds);
    EXPECT_NEAR(colours.test.chiSquare, 38.0, 1e-9);
    EXPECT_EQ(colours.test.dof, 2);
    EXPECT_NEAR(colours.test.pValue, 5.602796437537268e-09, 1e-18);
    // A fair table of one spin a number: every group fits exactly.
    for (const A::Grouping& g : A::Groupings())
        EXPECT_NEAR(A::TestGrouping(g, Flat(1)).test.chiSquare, 0.0, 1e-12) << g.name;
}

TEST(AuditStatisticsTest, SerialTestCountsPocketsForwardOnTheWheel) {
    struct Case {
        int from, to, distance;
    };
    // The wheel's order begins 34, 17, 25 ... and ends 27, 6; 0 lies between 32 and 26.
    const Case cases[] = {{34, 17, 1}, {17, 34, 36}, {6, 34, 1},  {34, 6, 36},
                          {0, 26, 1},  {32, 0, 1},   {13, 13, 0}, {34, 25, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(A::WheelDistance(c.from, c.to), c.distance) << c.from << " -> " << c.to;
    EXPECT_EQ(A::WheelDistance(37, 0), -1);

    // 0, 32, 15, 19 step one pocket back each time: three pairs all at distance 36. All n pairs
    // in one of 37 cells give chi-square n * 36 = 108; p = Q(18, 54).
    const std::vector<int32_t> numbers = {0, 32, 15, 19};
    const A::Counts d = A::WheelDistances(numbers);
    EXPECT_EQ(d[36], 3);
    const A::ChiSquareTest t = A::Uniform(d);
    EXPECT_NEAR(t.chiSquare, 108.0, 1e-9);
    EXPECT_NEAR(t.pValue, 4.045067361578431e-09, 1e-15);
    // The same number again and again is distance 0 only.
    EXPECT_EQ(A::WheelDistances(std::vector<int32_t>{7, 7, 7})[0], 2);
}

TEST(AuditStatisticsTest, SummariesAndBins) {
    const std::vector<double> values = {1.0, 2.0, 3.0, 4.0};
    const A::Summary s = A::Summarise(values, 3);
    EXPECT_DOUBLE_EQ(s.mean, 2.5);
    EXPECT_NEAR(s.sd, std::sqrt(5.0 / 3.0), 1e-12);
    EXPECT_DOUBLE_EQ(s.lo, 1.0);
    EXPECT_DOUBLE_EQ(s.hi, 4.0);
    // The top value falls in the last bin.
    EXPECT_EQ(s.bins, (std::vector<int64_t>{1, 1, 2}));
    const std::vector<double> events = {0, 2, 2, 5};
    EXPECT_EQ(A::SummariseCounts(events).bins, (std::vector<int64_t>{1, 0, 2, 0, 0, 1}));
    // About 24 bins of a round width: (23.97 - 19.68) / 24 = 0.18 gives bins of 0.2 from 19.6.
    const A::Summary round = A::Summarise(std::vector<double>{19.68, 23.97}, 24);
    EXPECT_NEAR(round.lo, 19.6, 1e-9);
    EXPECT_NEAR(round.hi, 24.0, 1e-9);
    EXPECT_EQ(round.bins.size(), 22u);
    EXPECT_EQ(round.bins.front() + round.bins.back(), 2);
    // One value, or none, still gives a bin to draw.
    EXPECT_EQ(A::Summarise(std::vector<double>{7.0}, 4).bins, (std::vector<int64_t>{1}));
    EXPECT_EQ(A::SummariseCounts(std::vector<double>{}).bins, (std::vector<int64_t>{0}));
    EXPECT_DOUBLE_EQ(A::BonferroniLevel(0.01, 10), 0.001);
}

}  // namespace
