#pragma once
// The figures of a fairness audit, computed from plain tables of counts: the chi-square test
// of observed counts against the chances of a fair wheel, the deviation of each number's count,
// the outside bets' groups, the serial test of successive numbers (their distance on the wheel)
// and the summaries of measured values. The audit (src/app/Audit) fills the tables from its
// spins; the tests give it tables worked out by hand.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace AuditStatistics {

inline constexpr int kNumbers = 37;
using Counts = std::array<int64_t, kNumbers>;

struct ChiSquareTest {
    double chiSquare = 0.0;
    int dof = 0;
    double pValue = 1.0;  // NaN without observations or degrees of freedom
};

// Observed counts against the chances of their categories (summing to 1); the expected count
// of a category is its chance times the total. A category with chance 0 is left out.
ChiSquareTest Test(std::span<const int64_t> observed, std::span<const double> chances);
// The 37 counts against a fair wheel.
ChiSquareTest Uniform(const Counts& counts);

// (count - n/37) / sqrt(n * 1/37 * 36/37) for each number; 0 without spins.
std::array<double, kNumbers> Deviations(const Counts& counts);

// An outside bet's categories: their names, each number's category and the categories' chances.
struct Grouping {
    std::string name;
    std::vector<std::string> categories;
    std::array<int, kNumbers> categoryOf{};
};
// red/black/zero, even/odd/zero, low/high/zero, dozens and zero, columns and zero.
const std::vector<Grouping>& Groupings();
struct GroupTest {
    const Grouping* grouping = nullptr;
    std::vector<int64_t> counts;
    ChiSquareTest test;
};
GroupTest TestGrouping(const Grouping& grouping, const Counts& counts);

// How many pockets forward (in the wheel's order, 0 to 36) each number lies from the one
// before it; a fair wheel gives every distance the same chance whatever came before.
Counts WheelDistances(std::span<const int32_t> numbers);
int WheelDistance(int32_t from, int32_t to);

// A family of `tests` tests held to `level` together: each test's level.
inline double BonferroniLevel(double level, int tests) {
    return tests > 0 ? level / tests : level;
}

// The summary of a measured value and its distribution in equal bins from lo to hi (the last
// bin includes hi; values outside count in the end bins). Measures get about `bins` bins of a
// round width.
struct Summary {
    int64_t n = 0;
    double min = 0.0, max = 0.0, mean = 0.0, sd = 0.0;
    double lo = 0.0, hi = 0.0;
    std::vector<int64_t> bins;
};
Summary Summarise(std::span<const double> values, int bins);
// Whole numbers (counts of events): one bin for each value from 0 to the largest.
Summary SummariseCounts(std::span<const double> values);

}  // namespace AuditStatistics
