/*
 * Turns tables of counts and lists of measured values into audit figures. Test is the core of the
 * chi-square work: Uniform calls it with 37 equal chances, and TestGrouping first folds the 37
 * counts into an outside bet's categories. WheelDistances makes another table of 37 counts, so it
 * can go through the same functions. The summaries take their moments first, then choose a range
 * and bins, and Fill sorts the values into them. Nothing is kept between calls but the constant
 * list of groupings.
 */
#include "wheel/AuditStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "wheel/PocketLayout.h"
#include "wheel/SpinStatistics.h"

namespace AuditStatistics {

namespace {

constexpr std::array<int, 18> kRed = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};

// Asks `of` once for each number from 0 to 36 and keeps the answers. Each answer must be a valid
// index into `categories`, because TestGrouping uses it as an index without a check.
Grouping Make(std::string name, std::vector<std::string> categories, int (*of)(int)) {
    Grouping g{std::move(name), std::move(categories), {}};
    for (int n = 0; n < kNumbers; ++n)
        g.categoryOf[n] = of(n);
    return g;
}

}  // namespace

ChiSquareTest Test(std::span<const int64_t> observed, std::span<const double> chances) {
    ChiSquareTest t;
    int64_t total = 0;
    for (int64_t o : observed)
        total += o;
    int categories = 0;
    for (size_t i = 0; i < observed.size() && i < chances.size(); ++i) {
        // Written as a negation so that a NaN chance is skipped too. What was observed in a
        // skipped category still counts in the total.
        if (!(chances[i] > 0.0)) continue;
        ++categories;
        const double expected = chances[i] * double(total);
        if (expected > 0.0) {
            const double d = double(observed[i]) - expected;
            // With 370 spins and a chance of 1/37, 10 hits are expected; 15 hits add 25 / 10 =
            // 2.5.
            t.chiSquare += d * d / expected;
        }
    }
    // One degree is lost because the expected counts are scaled to the observed total: 37 numbers
    // give 36.
    t.dof = categories - 1;
    // Without observations there is nothing to test.
    t.pValue = total > 0 ? SpinStatistics::ChiSquareTail(t.chiSquare, t.dof)
                         : std::numeric_limits<double>::quiet_NaN();
    return t;
}

ChiSquareTest Uniform(const Counts& counts) {
    std::array<double, kNumbers> chances;
    chances.fill(1.0 / kNumbers);
    return Test(counts, chances);
}

std::array<double, kNumbers> Deviations(const Counts& counts) {
    int64_t n = 0;
    for (int64_t c : counts)
        n += c;
    std::array<double, kNumbers> z{};
    // Without spins the standard deviation is 0, and the division below would give NaN.
    if (n == 0) return z;
    const double p = 1.0 / kNumbers;
    // For 1369 spins this gives 37 expected and sd = sqrt(36) = 6, so a number hit 49 times
    // deviates by 2.
    const double expected = double(n) * p, sd = std::sqrt(double(n) * p * (1.0 - p));
    for (int k = 0; k < kNumbers; ++k)
        z[k] = (double(counts[k]) - expected) / sd;
    return z;
}

const std::vector<Grouping>& Groupings() {
    // Each lambda returns a position in the list of names beside it, so the two must change
    // together. Number 14 is in dozen (14 - 1) / 12 = 1, "13-24", and in column 13 % 3 = 1, "2nd".
    // Zero needs its own test, as the formulas would not give it the last category.
    static const std::vector<Grouping> groupings = {
        Make("red / black", {"red", "black", "zero"},
             [](int n) { return n == 0                                                 ? 2
                                : std::find(kRed.begin(), kRed.end(), n) != kRed.end() ? 0
                                                                                       : 1; }),
        Make("even / odd", {"even", "odd", "zero"}, [](int n) { return n == 0       ? 2
                                                                       : n % 2 == 0 ? 0
                                                                                    : 1; }),
        Make("low / high", {"1-18", "19-36", "zero"}, [](int n) { return n == 0    ? 2
                                                                         : n <= 18 ? 0
                                                                                   : 1; }),
        Make("dozens", {"1-12", "13-24", "25-36", "zero"}, [](int n) { return n == 0 ? 3 : (n - 1) / 12; }),
        Make("columns", {"1st", "2nd", "3rd", "zero"}, [](int n) { return n == 0 ? 3 : (n - 1) % 3; }),
    };
    return groupings;
}

GroupTest TestGrouping(const Grouping& grouping, const Counts& counts) {
    GroupTest g;
    // Only the address is kept, so the grouping must outlive the result; those from Groupings()
    // last as long as the program.
    g.grouping = &grouping;
    g.counts.assign(grouping.categories.size(), 0);
    std::vector<double> chances(grouping.categories.size(), 0.0);
    for (int n = 0; n < kNumbers; ++n) {
        g.counts[grouping.categoryOf[n]] += counts[n];
        chances[grouping.categoryOf[n]] += 1.0 / kNumbers;
    }
    g.test = Test(g.counts, chances);
    return g;
}

int WheelDistance(int32_t from, int32_t to) {
    const int a = PocketLayout::IndexOf(from), b = PocketLayout::IndexOf(to);
    if (a < 0 || b < 0) return -1;
    // Adding 37 keeps the remainder from being negative: from index 35 to index 2 it is (2 - 35 +
    // 37) % 37 = 4 pockets forward.
    return (b - a + kNumbers) % kNumbers;
}

Counts WheelDistances(std::span<const int32_t> numbers) {
    Counts counts{};
    for (size_t i = 1; i < numbers.size(); ++i) {
        // A number that is not on the wheel gives -1, which drops both pairs it belongs to.
        const int d = WheelDistance(numbers[i - 1], numbers[i]);
        if (d >= 0) ++counts[d];
    }
    return counts;
}

namespace {

Summary Moments(std::span<const double> values) {
    Summary s;
    s.n = int64_t(values.size());
    if (values.empty()) return s;
    s.min = *std::min_element(values.begin(), values.end());
    s.max = *std::max_element(values.begin(), values.end());
    double sum = 0.0;
    for (double v : values)
        sum += v;
    s.mean = sum / double(s.n);
    double squares = 0.0;
    for (double v : values)
        squares += (v - s.mean) * (v - s.mean);
    s.sd = s.n > 1 ? std::sqrt(squares / double(s.n - 1)) : 0.0;
    return s;
}

void Fill(Summary& s, std::span<const double> values) {
    const int bins = int(s.bins.size());
    const double width = (s.hi - s.lo) / bins;
    for (double v : values) {
        int b = width > 0.0 ? int(std::floor((v - s.lo) / width)) : 0;
        // A value equal to hi works out one bin too far, and the clamp puts it in the last bin.
        s.bins[std::clamp(b, 0, bins - 1)] += 1;
    }
}

}  // namespace

Summary Summarise(std::span<const double> values, int bins) {
    Summary s = Moments(values);
    bins = std::max(bins, 1);
    // Bins of a round width (1, 2, 2.5 or 5 times a power of ten), about `bins` of them.
    const double raw = s.max > s.min ? (s.max - s.min) / bins : 1.0;
    // Values from 3 to 47 in 10 bins give raw 4.4 and power 1; the first step that holds 4.4 is 5.
    // The range then runs from 0 to 50 in 10 bins. A raw width of 7 fits no step and keeps the
    // starting width of 10.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double width = 10.0 * power;
    for (double m : {1.0, 2.0, 2.5, 5.0})
        if (raw <= m * power * (1.0 + 1e-12)) {
            width = m * power;
            break;
        }
    s.lo = std::floor(s.min / width) * width;
    // The small subtraction stops a rounding error just above a whole number from adding an empty
    // bin. At least one bin remains when all values are equal or there are none.
    const int count = std::max(1, int(std::ceil((s.max - s.lo) / width - 1e-9)));
    s.hi = s.lo + width * count;
    s.bins.assign(count, 0);
    Fill(s, values);
    return s;
}

Summary SummariseCounts(std::span<const double> values) {
    Summary s = Moments(values);
    s.lo = 0.0;
    // Counts up to 3 give the range 0 to 4 in four bins of width 1, so each whole number has the
    // bin of its own value.
    const int top = values.empty() ? 0 : int(std::max(0.0, s.max));
    s.hi = double(top + 1);
    s.bins.assign(top + 1, 0);
    Fill(s, values);
    return s;
}

}  // namespace AuditStatistics
