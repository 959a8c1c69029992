/*
 * Turns the figures of an audit into one HTML string and writes it to disk. Html goes through the
 * figures section by section: it refills one vector of bars for each plot, has Chart draw it as
 * inline SVG, and leaves the wording of test results to Verdict and TestCells. Write calls Html
 * and reports a stream that failed, while PrepareFolder tests the target folder and can be called
 * before there are figures to show. No state is kept between calls, and the test results are
 * printed as they come in; only expected counts, bin edges and the last re-spin figure are worked
 * out here.
 */
#include "app/AuditPage.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/Audit.h"
#include "wheel/PocketLayout.h"

namespace {

// This list alone decides red against dark in the charts; 0 is handled before it is searched.
constexpr std::array<int, 18> kRed = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};

// Keeps coordinates and figures short with a set number of decimals. snprintf cuts a text that
// would not fit the buffer instead of running past it.
std::string Fixed(double v, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

std::string General(double v) {
    char text[64];
    // Whole numbers below 1e9 are printed in full, since %.4g would turn 12346 into 1.235e+04.
    // Everything else gets four significant digits; NaN fails both comparisons and ends up there
    // too.
    if (std::abs(v) < 1e9 && v == std::round(v))
        std::snprintf(text, sizeof text, "%.0f", v);
    else
        std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

std::string Colour(int number) {
    if (number == 0) return "#1b7f3b";
    return std::find(kRed.begin(), kRed.end(), number) != kRed.end() ? "#c0392b" : "#222";
}

// Works one character at a time, so the & of an entity it has just added is not escaped again.
// Quotes pass unchanged: the result is for text between tags, which is where the callers here put
// it.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// One column of a chart. The label serves both as the text under the bar and in its tooltip; the
// default colour is for plots whose bars do not stand for numbers of the wheel.
struct Bar {
    std::string label;
    double value = 0.0;
    std::string colour = "#4a6fa5";
};

// A bar chart in SVG: bars from zero (up, or down for negative values), a dashed line at
// `reference` when it is given, labels under the bars (every `labelEvery`th).
std::string Chart(const std::vector<Bar>& bars, double reference, bool hasReference, int labelEvery = 1,
                  int height = 220) {
    const int width = 1180, left = 56, right = 10, top = 12, bottom = 34;
    // The range starts out holding zero, because each bar is drawn from the zero line, and the
    // reference, so that the dashed line stays inside the plot even above the tallest bar.
    double hi = hasReference ? reference : 0.0, lo = 0.0;
    for (const Bar& b : bars) {
        hi = std::max(hi, b.value);
        lo = std::min(lo, b.value);
    }
    // With no bars, or all of them zero, the range would be empty: log10 would get 0 and y() would
    // divide by 0.
    if (hi <= lo) hi = lo + 1.0;
    // The value axis in round steps (1, 2 or 5 times a power of ten), about four of them.
    const double raw = (hi - lo) / 4.0, power = std::pow(10.0, std::floor(std::log10(raw)));
    // For bars up to 30, raw is 7.5 and power 1; 7.5 is above 5, so the tick is 10 and the axis
    // reads 0, 10, 20, 30.
    const double tick = raw <= power       ? power
                        : raw <= 2 * power ? 2 * power
                        : raw <= 5 * power ? 5 * power
                                           : 10 * power;
    // Both ends move outward to whole ticks. The 1e-9 keeps a quotient such as 3.0000000001, which
    // is only rounding error, from adding an empty step.
    lo = std::floor(lo / tick + 1e-9) * tick;
    hi = std::ceil(hi / tick - 1e-9) * tick;
    const double plotH = height - top - bottom;
    // SVG's y grows downward, so hi maps to the top margin and lo to the upper edge of the bottom
    // margin.
    auto y = [&](double v) { return top + (hi - v) / (hi - lo) * plotH; };
    const double step = double(width - left - right) / double(std::max<size_t>(bars.size(), 1));
    std::ostringstream s;
    s << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='" << height
      << "' viewBox='0 0 " << width << ' ' << height << "' font-family='sans-serif' font-size='11'>\n";
    // Half a tick of slack keeps the topmost line when the repeated additions overshoot hi by a
    // rounding error. A value that should be zero but comes out as something like 5e-17 is printed
    // as 0 for the same reason.
    for (double v = lo; v <= hi + tick * 0.5; v += tick) {
        s << "<line x1='" << left << "' x2='" << width - right << "' y1='" << Fixed(y(v), 1) << "' y2='"
          << Fixed(y(v), 1) << "' stroke='#ddd'/><text x='" << left - 4 << "' y='" << Fixed(y(v) + 4, 1)
          << "' text-anchor='end' fill='#555'>" << General(std::abs(v) < tick * 1e-6 ? 0.0 : v)
          << "</text>\n";
    }
    for (size_t i = 0; i < bars.size(); ++i) {
        const Bar& b = bars[i];
        // The bar takes the middle 80 percent of its slot, which leaves a tenth free on each side.
        const double x = left + step * double(i) + step * 0.1;
        // One of the two edges is the zero line: a bar of -2 runs from y(0) down to y(-2), so the
        // height y1 - y0 is not negative for either sign.
        const double y0 = y(std::max(b.value, 0.0)), y1 = y(std::min(b.value, 0.0));
        // The least height of 0.5 leaves a thin mark for a count of zero, which can still show its
        // tooltip.
        s << "<rect x='" << Fixed(x, 1) << "' y='" << Fixed(y0, 1) << "' width='" << Fixed(step * 0.8, 1)
          << "' height='" << Fixed(std::max(y1 - y0, 0.5), 1) << "' fill='" << b.colour << "'><title>"
          << Escape(b.label) << ": " << General(b.value) << "</title></rect>\n";
        // labelEvery must be at least 1, as it is a divisor here.
        if (i % size_t(labelEvery) == 0)
            s << "<text x='" << Fixed(x + step * 0.4, 1) << "' y='" << height - bottom + 14
              << "' text-anchor='middle' fill='#333'>" << Escape(b.label) << "</text>\n";
    }
    // Drawn after the bars so that they do not cover it; the reference line follows and lies on
    // top of both.
    s << "<line x1='" << left << "' x2='" << width - right << "' y1='" << Fixed(y(0), 1) << "' y2='"
      << Fixed(y(0), 1) << "' stroke='#888'/>\n";
    if (hasReference)
        s << "<line x1='" << left << "' x2='" << width - right << "' y1='" << Fixed(y(reference), 1)
          << "' y2='" << Fixed(y(reference), 1)
          << "' stroke='#e67e22' stroke-width='2' stroke-dasharray='6 4'/>\n";
    s << "</svg>\n";
    return s.str();
}

std::string Verdict(double p, double level) {
    // Has to come first: NaN >= level is false, so a test without a p-value would otherwise be
    // shown as rejected.
    if (std::isnan(p)) return "<span class='na'>n/a</span>";
    return p >= level ? "<span class='ok'>no evidence against a fair wheel</span>"
                      : "<span class='bad'>rejected at " + General(level) + "</span>";
}

// Gives four cells, in the order of the last four headings of both tables that use it; a change
// here needs the same change in those headings.
std::string TestCells(const AuditStatistics::ChiSquareTest& t, double level) {
    return "<td>" + Fixed(t.chiSquare, 2) + "</td><td>" + std::to_string(t.dof) + "</td><td>" +
           General(t.pValue) + "</td><td>" + Verdict(t.pValue, level) + "</td>";
}

}  // namespace

namespace AuditPage {

bool PrepareFolder(const std::string& folder, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The error code of the creation is not looked at: what counts is that a writable folder is
    // there afterwards, whether it was just made or existed before.
    if (!std::filesystem::is_directory(folder) || access(folder.c_str(), W_OK) != 0) {
        *error = "option --out: '" + folder + "' is not a folder the audit can write its page into";
        return false;
    }
    return true;
}

bool Write(const AuditFigures& figures, const std::string& folder, std::string* error) {
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << Html(figures);
    // Closing flushes the buffer, so a full disk may show only now; the state is therefore tested
    // after it. A file that could not be opened is caught by the same test, as writing to a failed
    // stream does nothing.
    file.close();
    if (!file) {
        *error = "audit: cannot write the page '" + path + "'";
        return false;
    }
    return true;
}

std::string Html(const AuditFigures& f) {
    const double level = Audit::LEVEL;
    // The count each number would have if all came equally often: 3700 spins give 100.
    const double expected = double(f.spins) / AuditStatistics::kNumbers;
    std::ostringstream h;
    h << "<!DOCTYPE html>\n<html lang='en'><head><meta charset='utf-8'><title>Fairness audit: " << f.spins
      << " spins</title>\n<style>\n"
         "body{font-family:sans-serif;margin:24px;color:#222;max-width:1200px}\n"
         "h1{font-size:26px}h2{font-size:20px;margin-top:32px;border-bottom:1px solid #ccc}\n"
         "table{border-collapse:collapse;margin:8px 0}td,th{border:1px solid #ccc;padding:3px 8px;"
         "text-align:right}th{background:#f3f3f3}td:first-child,th:first-child{text-align:left}\n"
         ".ok{color:#1b7f3b}.bad{color:#c0392b;font-weight:bold}.na{color:#888}\n"
         "p.note{color:#555;font-size:14px}\n</style></head><body>\n";
    h << "<h1>Fairness audit of the wheel</h1>\n<p>" << f.spins << " spins, seed " << f.seed << ", "
      << f.workers << " workers, " << Fixed(f.wallSeconds, 1) << " s of wall time. Every test is a "
      << "chi-square test against a fair wheel; its level is " << General(level) << ".</p>\n";

    h << "<h2>How often each number came</h2>\n<p>Chi-square " << Fixed(f.uniform.chiSquare, 2) << " with "
      << f.uniform.dof << " degrees of freedom, p = " << General(f.uniform.pValue) << ": "
      << Verdict(f.uniform.pValue, level) << ". The dashed line is the expected count, " << Fixed(expected, 1)
      << ".</p>\n";
    std::vector<Bar> bars;
    for (int n = 0; n < AuditStatistics::kNumbers; ++n)
        bars.push_back({std::to_string(n), double(f.counts[n]), Colour(n)});
    h << Chart(bars, expected, true);

    h << "<h2>Deviation of each number, in standard deviations</h2>\n<p class='note'>(count - N/37) / "
         "sqrt(N &middot; 1/37 &middot; 36/37); for a fair wheel about one number in twenty lies beyond "
         "&plusmn;2.</p>\n";
    bars.clear();
    for (int n = 0; n < AuditStatistics::kNumbers; ++n)
        bars.push_back({std::to_string(n), f.deviations[n], Colour(n)});
    // No reference line here, as the bars go both ways from zero, which has its own line.
    h << Chart(bars, 0.0, false, 1, 200);

    h << "<h2>The outside bets</h2>\n<table><tr><th>groups</th><th>counts</th><th>chi-square</th><th>dof</th>"
         "<th>p</th><th></th></tr>\n";
    for (const AuditStatistics::GroupTest& g : f.groups) {
        h << "<tr><td>" << Escape(g.grouping->name) << "</td><td>";
        // The category names run parallel to the counts, so a grouping needs at least as many
        // names as there are counts.
        for (size_t c = 0; c < g.counts.size(); ++c)
            h << (c ? ", " : "") << Escape(g.grouping->categories[c]) << " " << g.counts[c];
        h << "</td>" << TestCells(g.test, level) << "</tr>\n";
    }
    h << "</table>\n";

    h << "<h2>Serial dependence</h2>\n<p>How many pockets forward on the wheel (0 to 36) each number lies "
         "from the one before it, over "
      << (f.spins > 0 ? f.spins - 1 : 0) << " pairs: chi-square " << Fixed(f.serial.chiSquare, 2)
      << ", p = " << General(f.serial.pValue) << ": " << Verdict(f.serial.pValue, level) << ".</p>\n";
    bars.clear();
    for (int d = 0; d < AuditStatistics::kNumbers; ++d)
        bars.push_back({std::to_string(d), double(f.distances[d])});
    // N spins make N - 1 pairs, so 371 spins give a reference of 10. Below two spins there is no
    // pair and the line is left out.
    h << Chart(bars, f.spins > 1 ? double(f.spins - 1) / AuditStatistics::kNumbers : 0.0, f.spins > 1);

    for (const AuditFigures::RangeTest& r : f.ranges) {
        // The name picks both heading and unit; anything other than launch_speed is presented as
        // the wheel's angle.
        const bool speed = r.name == "launch_speed";
        h << "<h2>Uniformity within each tenth of the "
          << (speed ? "ball's launch speed" : "wheel's start angle") << "</h2>\n<p class='note'>"
          << General(r.lo) << " to " << General(r.hi) << (speed ? " units/s" : " degrees")
          << " in ten equal parts; the 37 counts in each part tested on their own, each at "
          << General(r.tenthLevel) << " (Bonferroni: " << General(r.level)
          << " over ten tests).</p>\n<table><tr><th>tenth</th><th>spins</th>"
          << "<th>chi-square</th><th>dof</th><th>p</th><th></th></tr>\n";
        // For 800 to 1400 the width is 60, so the first row reads 800 - 860. The rows follow
        // tests, and spins must be at least as long.
        const double width = (r.hi - r.lo) / 10.0;
        for (size_t t = 0; t < r.tests.size(); ++t)
            h << "<tr><td>" << General(r.lo + width * double(t)) << " - "
              << General(r.lo + width * double(t + 1)) << "</td><td>" << r.spins[t] << "</td>"
              << TestCells(r.tests[t], r.tenthLevel) << "</tr>\n";
        h << "</table>\n";
    }

    h << "<h2>What the spins looked like</h2>\n";
    for (const AuditFigures::Measure& m : f.measures) {
        const AuditStatistics::Summary& s = m.summary;
        h << "<h3>" << Escape(m.title) << "</h3>\n<p class='note'>min " << General(s.min) << ", mean "
          << General(s.mean) << ", max " << General(s.max) << ", sd " << General(s.sd) << " "
          << Escape(m.unit) << "</p>\n";
        bars.clear();
        // The divisor is at least 1, so a summary without bins gives an empty chart and no
        // division by zero.
        const double width = (s.hi - s.lo) / double(std::max<size_t>(s.bins.size(), 1));
        // For counts of events the bin's index is the value itself; otherwise the label is the
        // bin's lower edge.
        for (size_t b = 0; b < s.bins.size(); ++b)
            bars.push_back(
                {m.whole ? std::to_string(b) : General(s.lo + width * double(b)), double(s.bins[b])});
        // Thins out the labels of wide histograms: 60 bars give 2, hence 30 labels, while fewer
        // than 48 bars are all labelled.
        const int every = int(std::max<size_t>(1, bars.size() / 24));
        h << Chart(bars, 0.0, false, every, 170);
    }
    // The last figure is what remains of the total after the three named causes, so a re-spin must
    // be counted under no more than one of them.
    h << "<h2>Re-spins</h2>\n<p>" << f.respins << " re-spins: " << f.fretTopRests << " with the ball on a "
      << "fret's top, " << f.lostBalls << " with the ball out of the bowl, " << f.givenUp
      << " with the ball never at rest, " << f.respins - f.fretTopRests - f.lostBalls - f.givenUp
      << " with the ball in no pocket otherwise.</p>\n</body></html>\n";
    return h.str();
}

}  // namespace AuditPage
