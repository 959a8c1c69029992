/*
 * Tallies the results of spins and turns the tally into a p-value. Add fills the counts; PValue
 * takes ChiSquare's sum over them to ChiSquareTail, which halves both arguments for UpperGammaQ,
 * and that chooses between a series and a continued fraction. Everything after Add only reads, so
 * the figures can be asked for between any two spins.
 */
#include "wheel/SpinStatistics.h"

#include <cmath>
#include <limits>

void SpinStatistics::Add(int32_t number) {
    // A refused number touches neither counter, so mSpins stays the sum of mCounts, from which
    // ChiSquare derives the expected count.
    if (number < 0 || number >= NR_OF_NUMBERS) return;
    ++mCounts[number];
    ++mSpins;
}

int64_t SpinStatistics::Count(int32_t number) const {
    return number >= 0 && number < NR_OF_NUMBERS ? mCounts[number] : 0;
}

double SpinStatistics::ChiSquare() const {
    if (mSpins == 0) return 0.0;
    // With 74 spins the expected count is 2, and a number seen 5 times adds 3 * 3 / 2 = 4.5.
    const double expected = double(mSpins) / NR_OF_NUMBERS;
    double sum = 0.0;
    for (int64_t observed : mCounts) {
        const double d = double(observed) - expected;
        sum += d * d / expected;
    }
    return sum;
}

double SpinStatistics::PValue() const {
    return ChiSquareTail(ChiSquare(), NR_OF_NUMBERS - 1);
}

double SpinStatistics::ChiSquareTail(double x, int dof) {
    if (dof <= 0) return std::numeric_limits<double>::quiet_NaN();
    return UpperGammaQ(0.5 * dof, 0.5 * x);
}

namespace {

constexpr double kEpsilon = 1e-15;
constexpr int kMaxTerms = 1000;

// P(a, x) by its power series; converges quickly for x < a + 1.
double LowerSeries(double a, double x) {
    double term = 1.0 / a, sum = term;
    for (int n = 1; n < kMaxTerms; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::abs(term) < std::abs(sum) * kEpsilon) break;
    }
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Q(a, x) by its continued fraction (modified Lentz); converges quickly for x >= a + 1.
double UpperFraction(double a, double x) {
    constexpr double tiny = 1e-300;
    // For x >= a + 1 this b is at least 2, so 1 / b cannot divide by zero.
    double b = x + 1.0 - a, c = 1.0 / tiny, d = 1.0 / b, h = d;
    for (int n = 1; n < kMaxTerms; ++n) {
        const double an = -n * (n - a);
        b += 2.0;
        d = an * d + b;
        if (std::abs(d) < tiny) d = tiny;
        c = b + an / c;
        if (std::abs(c) < tiny) c = tiny;
        d = 1.0 / d;
        const double step = d * c;
        h *= step;
        if (std::abs(step - 1.0) < kEpsilon) break;
    }
    return h * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

}  // namespace

double SpinStatistics::UpperGammaQ(double a, double x) {
    if (!(a > 0.0) || std::isnan(x)) return std::numeric_limits<double>::quiet_NaN();
    // Caught before either expansion takes log(x); without spins ChiSquare is 0 and the p-value
    // therefore 1.
    if (x <= 0.0) return 1.0;
    if (std::isinf(x)) return 0.0;
    // For 36 degrees of freedom a is 18, so the switch lies at x = 19, a chi-square of 38.
    return x < a + 1.0 ? 1.0 - LowerSeries(a, x) : UpperFraction(a, x);
}
