#pragma once
// The fairness figures of a run of spins: how often each of the 37 numbers came, and the
// chi-square test of those counts against a fair wheel (36 degrees of freedom). The headless
// spin runs and the audit read them.
#include <array>
#include <cstdint>

class SpinStatistics {
public:
    static constexpr int NR_OF_NUMBERS = 37;

    // A number 0..36; others are ignored.
    void Add(int32_t number);
    int64_t Spins() const { return mSpins; }
    int64_t Count(int32_t number) const;

    // Sum of (observed - expected)^2 / expected over the 37 numbers; 0 without spins.
    double ChiSquare() const;
    // The chance that a fair wheel gives a chi-square at least this large.
    double PValue() const;

    // P(chi-square with `dof` degrees of freedom >= x).
    static double ChiSquareTail(double x, int dof);
    // The regularized upper incomplete gamma function Q(a, x) = Gamma(a, x) / Gamma(a).
    static double UpperGammaQ(double a, double x);

private:
    std::array<int64_t, NR_OF_NUMBERS> mCounts{};
    int64_t mSpins = 0;
};
