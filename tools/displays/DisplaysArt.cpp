// displays_art: draws the atlas of the displays beside the table (the strip of the last numbers
// and the round timer) with Cairo.
//
//   displays_art OUT_DIR   writes OUT_DIR/displays/displays.atlas_tex.png and displays.regions.json,
//                          then reads them back and checks them
//
// Two texels a world unit, as the table's atlas: one unit a pixel at 1280 x 720.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ArtAtlas.h"
#include "ArtPaint.h"

namespace {

using namespace ArtAtlas;
using namespace ArtPaint;

// ---- geometry (world units, +y up) ---------------------------------------------------------

constexpr int kTexelsPerUnit = 2;
// Frames with one clear texel inside their edges, regions two texels apart on shelves of an atlas
// 2048 texels wide and at most as high.
const Params kAtlas{.texelsPerUnit = kTexelsPerUnit};

// A place of the strip: a plate of the number's colour with the number in white.
constexpr double kPlateW = 26, kPlateH = 34;
constexpr double kPlateRadius = 4;
constexpr double kPlateEdge = 1.2;  // its light rim
constexpr double kDigitEm = 20;     // digits ~15 units high
constexpr double kDigitSqueeze = 0.74;
constexpr double kDigitRoom = 1.4;  // clear units between a number's ink and the plate's rim
// The strip's panel: ten places, place 0 (the newest) at the left in a gold frame.
constexpr int kStripPlaces = 10;
constexpr double kStripPitch = 30;
constexpr double kStripW = kStripPitch * kStripPlaces + 8, kStripH = 44;
// The round timer: 18 segments, 8 units apart, centred on the timer.
constexpr int kSegments = 18;
constexpr double kSegmentPitch = 8;
constexpr double kSegmentW = 6, kSegmentH = 14;
constexpr double kTimerW = kSegmentPitch * kSegments + 12, kTimerH = 26;

constexpr int kRedNumbers[18] = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};

// ---- colours ---------------------------------------------------------------------------------

// The table's own red, black and green, so that a number looks as its field does.
constexpr Colour kRed = Rgb(0xb3141b);
constexpr Colour kBlack = Rgb(0x111111);
constexpr Colour kGreen = Rgb(0x138a3f);
constexpr Colour kGold = Rgb(0xd4b45a);
constexpr Colour kWhite = Rgb(0xffffff);
constexpr Colour kPanel = Rgb(0x0b1a12, 0.88);  // the panels: a dark, slightly green glass
constexpr Colour kPanelEdge = Rgb(0x6d5a2a);
constexpr Colour kSlot = Rgb(0x050a07);  // a segment's dark slot
constexpr Colour kSegmentLit = Rgb(0x7dff5a);
constexpr Colour kSegmentCore = Rgb(0xe8ffd8);

bool IsRed(int n) {
    return std::find(std::begin(kRedNumbers), std::end(kRedNumbers), n) != std::end(kRedNumbers);
}
Colour ColourOf(int n) {
    return n == 0 ? kGreen : IsRed(n) ? kRed : kBlack;
}
// The number that frame f of LN_NUMBERS shows: frame n the number n (1 ... 36), frame 37 the 0,
// and frame 0 an empty plate (no number), so that a sprite's frame is its number.
constexpr int kNoNumber = -1;
int NumberOfFrame(int f) {
    return f == 0 ? kNoNumber : f == 37 ? 0 : f;
}

// ---- drawing helpers ---------------------------------------------------------------------------

void RoundedRect(cairo_t* cr, double cx, double cy, double w, double h, double r) {
    const double x0 = cx - w / 2, x1 = cx + w / 2, y0 = cy - h / 2, y1 = cy + h / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
    cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
    cairo_arc(cr, x1 - r, y0 + r, r, 3 * M_PI / 2, 2 * M_PI);
    cairo_close_path(cr);
}

// A fill lighter at the top, as if lit from above.
void FillShaded(cairo_t* cr, Colour c, double y0, double y1) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y1, 0, y0);
    cairo_pattern_add_color_stop_rgba(g, 0, std::min(1.0, c.r * 1.25 + 0.04),
                                      std::min(1.0, c.g * 1.25 + 0.04), std::min(1.0, c.b * 1.25 + 0.04),
                                      c.a);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r * 0.8, c.g * 0.8, c.b * 0.8, c.a);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
}

// Adds `text` to the path, upright, its ink centred on (x, y); the vertical placement follows
// the ink of all digits, so that every number shares one baseline.
void TextPath(cairo_t* cr, const std::string& text, double x, double y) {
    ArtPaint::CentredTextPath(cr, text, x, y, kDigitEm * kDigitSqueeze * kTexelsPerUnit,
                              kDigitEm * kTexelsPerUnit, "0123456789?");
}

// The plate of a place: rounded, shaded, with a light rim.
void Plate(cairo_t* cr, Colour c) {
    const double w = kPlateW - 1.5, h = kPlateH - 1.5;
    RoundedRect(cr, 0, 0, w, h, kPlateRadius);
    FillShaded(cr, c, -h / 2, h / 2);
    cairo_new_path(cr);
    RoundedRect(cr, 0, 0, w - kPlateEdge, h - kPlateEdge, kPlateRadius - kPlateEdge / 2);
    SetColour(cr, {1, 1, 1, 0.35});
    cairo_set_line_width(cr, kPlateEdge);
    cairo_stroke(cr);
}

void DrawNumber(cairo_t* cr, int frame) {
    const int n = NumberOfFrame(frame);
    if (n == kNoNumber) {
        Plate(cr, Rgb(0x24221c));
        return;
    }
    Plate(cr, ColourOf(n));
    TextPath(cr, std::to_string(n), 0, 0);
    SetColour(cr, kWhite);
    cairo_fill(cr);
}

void DrawQuestionMark(cairo_t* cr) {
    Plate(cr, Rgb(0x24221c));
    TextPath(cr, "?", 0, 0);
    SetColour(cr, kGold);
    cairo_fill(cr);
}

void Panel(cairo_t* cr, double w, double h) {
    RoundedRect(cr, 0, 0, w - 2, h - 2, 6);
    SetColour(cr, kPanel);
    cairo_fill_preserve(cr);
    SetColour(cr, kPanelEdge);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The strip's panel: a dark slot under every place, place 0's framed in gold.
void DrawStripBack(cairo_t* cr) {
    Panel(cr, kStripW, kStripH);
    const double first = -kStripPitch * (kStripPlaces - 1) / 2;
    for (int i = 0; i < kStripPlaces; ++i) {
        RoundedRect(cr, first + kStripPitch * i, 0, kPlateW + 1, kPlateH + 1, kPlateRadius + 0.5);
        SetColour(cr, kSlot);
        cairo_fill(cr);
    }
    RoundedRect(cr, first, 0, kPlateW + 3, kPlateH + 3, kPlateRadius + 1.5);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

// The timer's panel: the 18 dark slots where the segments light.
void DrawTimerBack(cairo_t* cr) {
    Panel(cr, kTimerW, kTimerH);
    for (int i = 0; i < kSegments; ++i) {
        RoundedRect(cr, -68 + kSegmentPitch * i, 0, kSegmentW + 0.5, kSegmentH + 0.5, 1.2);
        SetColour(cr, kSlot);
        cairo_fill(cr);
    }
}

// A lit segment: bright green with a paler core.
void DrawSegment(cairo_t* cr) {
    RoundedRect(cr, 0, 0, kSegmentW - 1, kSegmentH - 1, 1.2);
    SetColour(cr, kSegmentLit);
    cairo_fill(cr);
    RoundedRect(cr, 0, 0.6, kSegmentW - 3.2, kSegmentH - 4.6, 0.8);
    SetColour(cr, {kSegmentCore.r, kSegmentCore.g, kSegmentCore.b, 0.7});
    cairo_fill(cr);
}

// ---- the atlas ---------------------------------------------------------------------------------

std::vector<Art> DisplayArts() {
    return {{"LN_NUMBERS", kPlateW, kPlateH, 38, DrawNumber},
            {"LN_QUESTION", kPlateW, kPlateH, 1, [](cairo_t* cr, int) { DrawQuestionMark(cr); }},
            {"LN_BACK", kStripW, kStripH, 1, [](cairo_t* cr, int) { DrawStripBack(cr); }},
            {"TIMER_BACK", kTimerW, kTimerH, 1, [](cairo_t* cr, int) { DrawTimerBack(cr); }},
            {"TIMER_SEGMENT", kSegmentW, kSegmentH, 1, [](cairo_t* cr, int) { DrawSegment(cr); }}};
}

// "" when every number's ink keeps kDigitRoom from the plate's edges; else which does not.
std::string NumbersFit(cairo_t* cr) {
    for (int n = 0; n <= 36; ++n) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_scale(cr, kTexelsPerUnit, kTexelsPerUnit);
        cairo_new_path(cr);
        TextPath(cr, std::to_string(n), 0, 0);
        double x0, y0, x1, y1;
        cairo_path_extents(cr, &x0, &y0, &x1, &y1);
        cairo_new_path(cr);
        cairo_restore(cr);
        if (x1 - x0 + 2 * (kDigitRoom + kPlateEdge) > kPlateW ||
            y1 - y0 + 2 * (kDigitRoom + kPlateEdge) > kPlateH) {
            char size[64];
            std::snprintf(size, sizeof size, "%.1f x %.1f", x1 - x0, y1 - y0);
            return "region LN_NUMBERS: number " + std::to_string(n) + " of 'DejaVu Sans' is " + size +
                   " units, too large for its plate";
        }
    }
    return "";
}

// ---- checking what was written -------------------------------------------------------------------

std::string CheckOutput(const std::filesystem::path& dir) {
    Written out;
    const Rules rules{
        .expected = {
            {"LN_NUMBERS", 38}, {"LN_QUESTION", 1}, {"LN_BACK", 1}, {"TIMER_BACK", 1}, {"TIMER_SEGMENT", 1}}};
    if (std::string fault = ReadBack(dir, "displays", kAtlas, rules, out); !fault.empty()) return fault;
    const std::string& png = out.png;
    auto texel = [&](int x, int y) { return out.Texel(x, y); };
    // Every number's plate has its number's colour (a texel near its lower left corner, off the
    // digits and the rim), and its digits are white in the middle of the plate's row.
    const Rect& numbers = *out.Find("LN_NUMBERS");
    const int fw = numbers.w / numbers.frames;
    for (int f = 1; f < numbers.frames; ++f) {
        const int n = NumberOfFrame(f);
        const uint8_t* p =
            texel(numbers.x + f * fw + 4 * kTexelsPerUnit, numbers.y + numbers.h - 9 * kTexelsPerUnit);
        const bool red = p[0] > 100 && p[0] > 2 * p[1] && p[0] > 2 * p[2];
        const bool green = p[1] > 80 && p[1] > p[0] + 40 && p[1] > p[2];
        const bool black = p[0] < 50 && p[1] < 50 && p[2] < 50;
        const bool right = n == 0 ? green : IsRed(n) ? red : black;
        if (p[3] != 255 || !right)
            return png + ": region LN_NUMBERS frame " + std::to_string(f) + ": the plate of " +
                   std::to_string(n) + " is not " +
                   (n == 0     ? "green"
                    : IsRed(n) ? "red"
                               : "black");
        int white = 0;
        for (int x = numbers.x + f * fw; x < numbers.x + (f + 1) * fw; ++x) {
            const uint8_t* q = texel(x, numbers.y + numbers.h / 2);
            white += q[0] > 230 && q[1] > 230 && q[2] > 230;
        }
        if (white < 2)
            return png + ": region LN_NUMBERS frame " + std::to_string(f) +
                   ": no white digit on the plate of " + std::to_string(n);
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    return Run(
        argc, argv, "displays", kAtlas,
        [](Atlas& atlas) { return Build(atlas, DisplayArts(), kAtlas, NumbersFit); }, CheckOutput);
}
