// The fairness figures: the chi-square of the 37 counts and its tail probability, checked
// against values of the chi-square distribution that statistics tables give.
#include <gtest/gtest.h>

#include <cmath>

#include "wheel/SpinStatistics.h"

namespace {

TEST(SpinStatisticsTest, TheTailMatchesTheTablesCriticalValues) {
    struct Case {
        double x;
        int dof;
        double p;
    };
    const Case cases[] = {
        {58.619, 36, 0.01}, {50.998, 36, 0.05}, {35.336, 36, 0.50}, {23.269, 36, 0.95},
        {6.635, 1, 0.01},   {3.841, 1, 0.05},   {9.488, 4, 0.05},   {0.0, 36, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SpinStatistics::ChiSquareTail(c.x, c.dof), c.p, 2e-4) << c.x << " " << c.dof;
    // Two degrees of freedom have the closed form exp(-x / 2).
    for (double x : {0.5, 2.0, 10.0, 40.0})
        EXPECT_NEAR(SpinStatistics::ChiSquareTail(x, 2), std::exp(-x / 2), 1e-12) << x;
    EXPECT_LT(SpinStatistics::ChiSquareTail(500.0, 36), 1e-50);
}

TEST(SpinStatisticsTest, EvenCountsHaveChiSquareZeroAndOneHeavyNumberIsRejected) {
    SpinStatistics even;
    for (int round = 0; round < 10; ++round)
        for (int n = 0; n <= 36; ++n)
            even.Add(n);
    EXPECT_EQ(even.Spins(), 370);
    EXPECT_EQ(even.ChiSquare(), 0.0);
    EXPECT_NEAR(even.PValue(), 1.0, 1e-12);

    SpinStatistics biased = even;
    for (int i = 0; i < 40; ++i)
        biased.Add(17);
    EXPECT_EQ(biased.Count(17), 50);
    EXPECT_LT(biased.PValue(), 0.01);
}

TEST(SpinStatisticsTest, NumbersOutsideTheWheelAreNotCounted) {
    SpinStatistics s;
    s.Add(-1);
    s.Add(37);
    EXPECT_EQ(s.Spins(), 0);
    EXPECT_EQ(s.ChiSquare(), 0.0);
}

}  // namespace
