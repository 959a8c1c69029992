// statistics_art: draws the statistics page's atlas and the wheel picture with Cairo.
//
//   statistics_art OUT_DIR   writes, in OUT_DIR/statistics:
//     statistics.atlas_tex.png, statistics.regions.json   the page: panel, title, labels, bars
//                                                         and their tracks, digits, the hot and
//                                                         cold entries' fields
//     wheel.atlas_tex.png, wheel.regions.json             the wheel picture (region WHEEL)
//   then reads them back and checks them.
//
// The page's atlas holds two texels per world unit, as the table's does. The wheel picture is
// painted pixel by pixel at run time, in its own pixel frame (origin at the lower left, y up,
// the centre at (189, 189)); it is shown at one unit a texel, so that every painted pixel is a
// pixel of the reference screen.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ArtAtlas.h"
#include "ArtPaint.h"
#include "ArtPixels.h"

namespace {

using namespace ArtAtlas;
using namespace ArtPaint;
using ArtPixels::StraightRgba;

constexpr int kTexelsPerUnit = 2;
// The page: regions two texels apart on shelves of an atlas 2048 texels wide, frames with one
// clear texel inside their edges, Cairo's own text and line joins, four rings of bled colour.
const Params kPage{
    .texelsPerUnit = kTexelsPerUnit, .unhintedText = false, .roundJoins = false, .bleedPasses = 4};
// The wheel picture: one texel a unit, the whole atlas one region.
const Params kWheel{.texelsPerUnit = 1};

// ---- colours ----------------------------------------------------------------------------------

constexpr Colour kPanel = Rgb(0x0b2a1a);
constexpr Colour kGold = Rgb(0xd4b45a);
constexpr Colour kCream = Rgb(0xf2e5c2);
constexpr Colour kRed = Rgb(0xc0222a);
constexpr Colour kBlack = Rgb(0x111111);
constexpr Colour kGreen = Rgb(0x179a48);
constexpr Colour kBarBlack = Rgb(0x3a3a3a);  // a black bar, lighter so that it shows on the panel
constexpr Colour kTrack = Rgb(0x05140c);
constexpr Colour kWood = Rgb(0x5a3214);
constexpr Colour kHub = Rgb(0x8a6a30);

bool IsRed(int n) {
    static const int reds[] = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
    return std::find(std::begin(reds), std::end(reds), n) != std::end(reds);
}

// ---- text -------------------------------------------------------------------------------------

// Text centred on (x, y) in world units (y up in the caller's space, so the text is drawn with
// its own y flipped back).
void CentredText(cairo_t* cr, const std::string& text, double x, double y, double em, Colour c,
                 bool leftAligned = false, double left = 0) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, em);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, -1);
    const double tx = leftAligned ? left - e.x_bearing : -e.width / 2 - e.x_bearing;
    cairo_move_to(cr, tx, -e.height / 2 - e.y_bearing);
    SetColour(cr, c);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_arc(cr, x + w - r, y + r, r, 3 * M_PI / 2, 2 * M_PI);
    cairo_close_path(cr);
}

// ---- the page's regions ---------------------------------------------------------------------

constexpr double kLabelH = 24, kLabelEm = 17;
constexpr double kBarH = 14;
constexpr double kTrackW = 99, kTrackH = 18;  // behind a bar of 95 units at most
constexpr double kDigitW = 12, kDigitH = 18, kDigitEm = 19;
constexpr double kFieldSide = 36, kFieldDigitW = 11, kFieldDigitH = 16, kFieldDigitEm = 17;

Art Label(const std::string& name, const std::string& text, double w, Colour c = kCream) {
    return {name, w, kLabelH, 1,
            [text, w, c](cairo_t* cr, int) { CentredText(cr, text, 0, 0, kLabelEm, c, true, -w / 2 + 1); }};
}

Art Bar(const std::string& name, Colour c) {
    Art a{name, 8, kBarH, 1, [c](cairo_t* cr, int) {
              SetColour(cr, c);
              cairo_paint(cr);
              // A light line along the top, a darker one along the bottom.
              cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
              cairo_rectangle(cr, -4, kBarH / 2 - 2, 8, 2);
              cairo_fill(cr);
              cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
              cairo_rectangle(cr, -4, -kBarH / 2, 8, 2);
              cairo_fill(cr);
          }};
    a.stretched = true;
    a.sized = false;
    return a;
}

void DrawDigit(cairo_t* cr, int d, double em, Colour c) {
    CentredText(cr, std::to_string(d), 0, 0, em, c);
}

void DrawField(cairo_t* cr, int frame) {
    const Colour c = frame == 0 ? kBlack : frame == 1 ? kRed : kGreen;
    const double s = kFieldSide / 2 - 1.5;
    RoundedRect(cr, -s, -s, 2 * s, 2 * s, 4);
    SetColour(cr, c);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

std::vector<Art> PageArts() {
    std::vector<Art> arts;
    Art panel{"PANEL", 32, 32, 1, [](cairo_t* cr, int) {
                  SetColour(cr, kPanel);
                  cairo_paint(cr);
              }};
    panel.stretched = true;
    arts.push_back(panel);
    arts.push_back({"TITLE", 300, 40, 1,
                    [](cairo_t* cr, int) { CentredText(cr, "STATISTICS", 0, 0, 32, kGold, true, -149); }});
    arts.push_back(Label("L_GAMES", "GAMES", 90));
    arts.push_back(Label("L_RED", "RED", 90));
    arts.push_back(Label("L_BLACK", "BLACK", 90));
    arts.push_back(Label("L_ZERO", "ZERO", 90));
    arts.push_back(Label("L_FIRST12", "1st 12", 90));
    arts.push_back(Label("L_SECOND12", "2nd 12", 90));
    arts.push_back(Label("L_THIRD12", "3rd 12", 90));
    arts.push_back(Label("L_1TO18", "1 - 18", 90));
    arts.push_back(Label("L_19TO36", "19 - 36", 90));
    arts.push_back(Label("L_EVEN", "EVEN", 90));
    arts.push_back(Label("L_ODD", "ODD", 90));
    arts.push_back(Label("L_HOT", "HOT NUMBERS", 200, kGold));
    arts.push_back(Label("L_COLD", "COLD NUMBERS", 200, kGold));
    arts.push_back(Label("L_TIMES", "TIMES", 80));
    arts.push_back(Bar("BAR_RED", kRed));
    arts.push_back(Bar("BAR_BLACK", kBarBlack));
    arts.push_back(Bar("BAR_GREEN", kGreen));
    arts.push_back(Bar("BAR_GOLD", kGold));
    arts.push_back({"BAR_TRACK", kTrackW, kTrackH, 1, [](cairo_t* cr, int) {
                        RoundedRect(cr, -kTrackW / 2 + 0.5, -kTrackH / 2 + 0.5, kTrackW - 1, kTrackH - 1, 3);
                        SetColour(cr, kTrack);
                        cairo_fill_preserve(cr);
                        SetColour(cr, Rgb(0x6a5a30));
                        cairo_set_line_width(cr, 1);
                        cairo_stroke(cr);
                    }});
    arts.push_back(
        {"DIGITS", kDigitW, kDigitH, 10, [](cairo_t* cr, int f) { DrawDigit(cr, f, kDigitEm, kCream); }});
    arts.push_back({"PERCENT", kDigitW + 2, kDigitH, 1,
                    [](cairo_t* cr, int) { CentredText(cr, "%", 0, 0, kDigitEm - 3, kCream); }});
    arts.push_back({"HC_FIELD", kFieldSide, kFieldSide, 3, DrawField});
    arts.push_back({"DIGITS_FIELD", kFieldDigitW, kFieldDigitH, 10,
                    [](cairo_t* cr, int f) { DrawDigit(cr, f, kFieldDigitEm, Rgb(0xffffff)); }});
    return arts;
}

std::string BuildPage(const std::filesystem::path& dir) {
    Atlas atlas;
    if (std::string error = Build(atlas, PageArts(), kPage); !error.empty()) return "the page: " + error;
    return Write(atlas, kPage, dir, "statistics");
}

// ---- the wheel picture --------------------------------------------------------------------------

// The picture's pixel frame: the game paints pocket i along 3 + i x 360/37 degrees from the
// centre, between radii 30 and 110, with the number kWheelOrder[i].
constexpr int kWheelSide = 378;
constexpr double kCentre = 189;
constexpr double kBarMin = 30, kBarMax = 110;
constexpr float kPocketStep = 9.72973f, kFirstPocket = 3.0f;
constexpr int kWheelOrder[37] = {34, 17, 25, 2,  21, 4,  19, 15, 32, 0,  26, 3, 35, 12, 28, 7,  29, 18, 22,
                                 9,  31, 14, 20, 1,  33, 16, 24, 5,  10, 23, 8, 30, 11, 36, 13, 27, 6};
// The paintable pockets lie between the hub's edge and the rim's; their colour has no blue.
constexpr double kHubEdge = 28.5;   // inside: the hub, an outline for the painter
constexpr double kRimEdge = 111.0;  // outside: the gold rim, the numbers and the wood
constexpr double kRimOuter = 113.0, kNumbersOuter = 151.0, kWoodOuter = 162.0;
constexpr double kSpokeWidth = 2.5;        // between two pockets, black
constexpr Colour kPocket = Rgb(0x331a00);  // a dark brown without blue: paintable

double Rad(double degrees) {
    return degrees * M_PI / 180.0;
}

void DrawWheel(cairo_t* cr) {
    // The picture's own frame, y up.
    cairo_translate(cr, 0, kWheelSide);
    cairo_scale(cr, 1, -1);
    // Wood, the numbers' ring and the gold rim: smooth, outside the pockets.
    cairo_arc(cr, kCentre, kCentre, kWoodOuter, 0, 2 * M_PI);
    SetColour(cr, kWood);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.2);
    for (int i = 0; i < 37; ++i) {
        const double mid = kFirstPocket + i * kPocketStep, a0 = Rad(mid - kPocketStep / 2),
                     a1 = Rad(mid + kPocketStep / 2);
        const int n = kWheelOrder[i];
        cairo_new_path(cr);
        cairo_arc(cr, kCentre, kCentre, kNumbersOuter, a0, a1);
        cairo_arc_negative(cr, kCentre, kCentre, kRimOuter, a1, a0);
        cairo_close_path(cr);
        SetColour(cr, n == 0 ? kGreen : IsRed(n) ? kRed : kBlack);
        cairo_fill_preserve(cr);
        SetColour(cr, kGold);
        cairo_stroke(cr);
        // The number upright towards the rim.
        const double r = (kRimOuter + kNumbersOuter) / 2, x = kCentre + r * std::cos(Rad(mid)),
                     y = kCentre + r * std::sin(Rad(mid));
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, Rad(mid - 90));
        CentredText(cr, std::to_string(n), 0, 0, 13, Rgb(0xffffff));
        cairo_restore(cr);
    }
    // The pockets and their outlines: no antialiasing, so that every pixel is either.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_new_path(cr);
    cairo_arc(cr, kCentre, kCentre, kRimOuter, 0, 2 * M_PI);
    SetColour(cr, kGold);
    cairo_fill(cr);
    cairo_arc(cr, kCentre, kCentre, kRimEdge, 0, 2 * M_PI);
    SetColour(cr, kPocket);
    cairo_fill(cr);
    cairo_set_line_width(cr, kSpokeWidth);
    SetColour(cr, Rgb(0x000000));
    for (int i = 0; i < 37; ++i) {
        const double a = Rad(kFirstPocket + (i + 0.5) * kPocketStep);
        cairo_move_to(cr, kCentre + kHubEdge * std::cos(a), kCentre + kHubEdge * std::sin(a));
        cairo_line_to(cr, kCentre + (kRimEdge + 1) * std::cos(a), kCentre + (kRimEdge + 1) * std::sin(a));
        cairo_stroke(cr);
    }
    cairo_arc(cr, kCentre, kCentre, kHubEdge, 0, 2 * M_PI);
    SetColour(cr, kHub);
    cairo_fill(cr);
    cairo_arc(cr, kCentre, kCentre, 12, 0, 2 * M_PI);
    SetColour(cr, kGold);
    cairo_fill(cr);
}

// The wheel's pixels, rows from the bottom as the game addresses them.
struct Picture {
    std::vector<uint8_t> rgba;  // rows from the top, as written
    uint8_t* At(int column, int row) {
        return &rgba[(static_cast<size_t>(kWheelSide - 1 - row) * kWheelSide + column) * 4];
    }
};

bool Paintable(const uint8_t* p) {
    return (p[2] == 0 && !(p[0] == 0 && p[1] == 0 && p[3] == 255)) ||
           (p[0] == 255 && p[1] == 0 && p[2] == 255 && p[3] == 255);
}

// Paints every pocket as the game does, each with its own mark, and checks that each bar
// reaches from the hub to the rim along its centre line and stays inside its pocket.
std::string CheckWheel(Picture pic) {
    for (int row = 0; row < kWheelSide; ++row)
        for (int column = 0; column < kWheelSide; ++column) {
            const double r = std::hypot(column + 0.5 - kCentre, row + 0.5 - kCentre);
            const uint8_t* p = pic.At(column, row);
            if (r < kRimEdge && p[3] != 255)
                return "wheel.atlas_tex.png: pixel (" + std::to_string(column) + ", " + std::to_string(row) +
                       ") inside the rim is not opaque";
        }
    std::vector<int> owner(static_cast<size_t>(kWheelSide) * kWheelSide, -1);
    for (int i = 0; i < 37; ++i) {
        const float a = (-static_cast<float>(i) * kPocketStep - kFirstPocket) * 0.017453292f;
        const float c = std::cos(a), s = std::sin(a);
        for (float x = kBarMin; x < kBarMax; x += 1.0f) {
            for (int side : {1, -1})
                for (float y = 0.0f; y < 20.0f; y += 0.4f) {
                    const float ly = side * y;
                    const int column = static_cast<int>(c * x + s * ly + kCentre),
                              row = static_cast<int>(-s * x + c * ly + kCentre);
                    uint8_t* p = pic.At(column, row);
                    if (!Paintable(p)) {
                        if (y == 0.0f)
                            return "wheel.atlas_tex.png: pocket " + std::to_string(i) +
                                   " has an outline on its centre line at radius " +
                                   std::to_string(static_cast<int>(x));
                        break;
                    }
                    int& o = owner[static_cast<size_t>(row) * kWheelSide + column];
                    if (o >= 0 && o != i)
                        return "wheel.atlas_tex.png: pocket " + std::to_string(i) + " spreads into pocket " +
                               std::to_string(o);
                    o = i;
                    p[0] = 255, p[1] = static_cast<uint8_t>(i), p[2] = 0, p[3] = 255;
                }
        }
    }
    return "";
}

std::string BuildWheel(const std::filesystem::path& dir) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWheelSide, kWheelSide);
    cairo_t* cr = cairo_create(s);
    DrawWheel(cr);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    Picture pic{StraightRgba(s)};
    cairo_surface_destroy(s);
    if (status != CAIRO_STATUS_SUCCESS)
        return std::string("drawing the wheel failed: ") + cairo_status_to_string(status);
    if (std::string error = CheckWheel(pic); !error.empty()) return error;
    Atlas atlas{{{"WHEEL", kWheelSide, kWheelSide, 1, {}}}, kWheelSide, kWheelSide, std::move(pic.rgba)};
    return Write(atlas, kWheel, dir, "wheel");
}

// ---- reading back ------------------------------------------------------------------------------

// The files read back: every region there with its frames, inside its atlas and apart from the
// others, margins clear (a stretched region opaque) and no frame empty.
std::string CheckWritten(const std::filesystem::path& dir) {
    Rules page, wheel{.expected = {{"WHEEL", 1}}};
    for (const Art& a : PageArts())
        page.expected.push_back({a.name, a.frames});
    Written out;
    if (std::string fault = ReadBack(dir, "statistics", kPage, page, out); !fault.empty()) return fault;
    return ReadBack(dir, "wheel", kWheel, wheel, out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: statistics_art OUT_DIR\n";
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "statistics";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string error = BuildPage(dir);
    if (error.empty()) error = BuildWheel(dir);
    if (error.empty()) error = CheckWritten(dir);
    if (!error.empty()) {
        std::cerr << "statistics_art: " << error << "\n";
        return 1;
    }
    return 0;
}
