// help_art: draws the help pages' atlas with Cairo: the pictures that explain the bets (a piece
// of the table with chips on a straight, a split, a corner, a street and a six-line; the
// racetrack with a neighbour bet lit), the page's backdrop and the next and back buttons.
//
//   help_art OUT_DIR   writes OUT_DIR/help/help.atlas_tex.png and help.regions.json, then reads
//                      them back and checks them
//
// Two texels a world unit, as the table's atlas: shown at one unit a pixel at 1280 x 720.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ArtAtlas.h"
#include "ArtPaint.h"

namespace {

using namespace ArtAtlas;
using namespace ArtPaint;

constexpr int kTexelsPerUnit = 2;
// Regions two texels apart on shelves, frames with one clear texel inside their edges; the atlas
// as wide as its regions reach.
const Params kAtlas{.texelsPerUnit = kTexelsPerUnit, .fullWidth = false, .unhintedText = false};
constexpr double kPi = 3.14159265358979323846;

// The piece of the table: numbers 1 to 12, number n in column (n-1)/3 and row (n-1)%3 (row 0 at
// the bottom), as on the betting table.
constexpr double kCellW = 70, kCellH = 84;
constexpr double kBetsW = 340, kBetsH = 312;
constexpr double kChipRadius = 21;

// The racetrack: a stadium whose band runs from kTrackInner to kTrackOuter about the centres of
// its caps at x = -kTrackHalf and +kTrackHalf.
constexpr double kTrackHalf = 240, kTrackInner = 40, kTrackOuter = 76;
constexpr double kTrackW = 640, kTrackH = 164;
constexpr int kTopRow[12] = {36, 13, 27, 6, 34, 17, 25, 2, 21, 4, 19, 15};         // left to right
constexpr int kRightCap[6] = {32, 0, 26, 3, 35, 12};                               // clockwise from the top
constexpr int kBottomRow[13] = {28, 7, 29, 18, 22, 9, 31, 14, 20, 1, 33, 16, 24};  // right to left
constexpr int kLeftCap[6] = {5, 10, 23, 8, 30, 11};  // clockwise from the bottom
// The neighbour bet shown: 17 with two neighbours on each side.
constexpr int kNeighbourBet[5] = {6, 34, 17, 25, 2};
constexpr int kNeighbourCentre = 17;
// The series' borders inside the track, left to right: TIER, ORPHELINS, VOISINS, ZERO.
constexpr double kSeriesLines[3] = {-96, 48, 176};

constexpr double kButtonW = 200, kButtonH = 48;

constexpr Colour kPanel = Rgb(0x0b2a1a);
constexpr Colour kFelt = Rgb(0x0e5a32);
constexpr Colour kGold = Rgb(0xd4b45a);
constexpr Colour kRed = Rgb(0xb3141b);
constexpr Colour kBlack = Rgb(0x111111);
constexpr Colour kGreen = Rgb(0x138a3f);
constexpr Colour kWhite = Rgb(0xffffff);
constexpr Colour kLit = Rgb(0xffe23c);
constexpr Colour kChip = Rgb(0x1f5fbf);
constexpr Colour kInsert = Rgb(0xf4f2ec);
constexpr int kRedNumbers[18] = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};

bool IsRed(int n) {
    return std::find(std::begin(kRedNumbers), std::end(kRedNumbers), n) != std::end(kRedNumbers);
}
Colour CellColour(int n) {
    return n == 0 ? kGreen : IsRed(n) ? kRed : kBlack;
}
Colour Mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// `text` upright with its ink centred on (x, y), in world units (the context's y is up).
void Text(cairo_t* cr, const std::string& text, double x, double y, double em, Colour c, bool bold = true) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, -1);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, em);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_move_to(cr, -e.x_bearing - e.width / 2, -e.y_bearing - e.height / 2);
    cairo_text_path(cr, text.c_str());
    SetColour(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A chip seen from above with a letter on it that the help text refers to.
void Chip(cairo_t* cr, double x, double y, const std::string& letter) {
    cairo_arc(cr, x + 1.2, y - 1.2, kChipRadius + 0.6, 0, 2 * kPi);
    SetColour(cr, Rgb(0x000000, 0.45));
    cairo_fill(cr);
    cairo_arc(cr, x, y, kChipRadius, 0, 2 * kPi);
    SetColour(cr, kChip);
    cairo_fill(cr);
    for (int k = 0; k < 6; ++k) {
        const double a = k * kPi / 3;
        cairo_arc(cr, x, y, kChipRadius - 2, a - 0.16, a + 0.16);
        cairo_arc_negative(cr, x, y, kChipRadius * 0.8, a + 0.2, a - 0.2);
        cairo_close_path(cr);
        SetColour(cr, kInsert);
        cairo_fill(cr);
    }
    cairo_arc(cr, x, y, kChipRadius * 0.72, 0, 2 * kPi);
    SetColour(cr, Mix(kChip, kWhite, 0.15));
    cairo_fill(cr);
    Text(cr, letter, x, y, 19, kWhite);
}

// ---- the pictures ----------------------------------------------------------------------------

void DrawBets(cairo_t* cr) {
    const double left = -2 * kCellW, bottom = -1.5 * kCellH;
    cairo_rectangle(cr, -kBetsW / 2 + 1, -kBetsH / 2 + 1, kBetsW - 2, kBetsH - 2);
    SetColour(cr, kFelt);
    cairo_fill(cr);
    for (int n = 1; n <= 12; ++n) {
        const int c = (n - 1) / 3, r = (n - 1) % 3;
        const double x = left + c * kCellW, y = bottom + r * kCellH;
        cairo_rectangle(cr, x, y, kCellW, kCellH);
        SetColour(cr, CellColour(n));
        cairo_fill(cr);
        Text(cr, std::to_string(n), x + kCellW / 2, y + kCellH / 2 + 18, 30, kWhite);
    }
    cairo_set_line_width(cr, 2);
    SetColour(cr, kGold);
    for (int c = 0; c <= 4; ++c) {
        cairo_move_to(cr, left + c * kCellW, bottom);
        cairo_line_to(cr, left + c * kCellW, bottom + 3 * kCellH);
    }
    for (int r = 0; r <= 3; ++r) {
        cairo_move_to(cr, left, bottom + r * kCellH);
        cairo_line_to(cr, left + 4 * kCellW, bottom + r * kCellH);
    }
    cairo_stroke(cr);
    // A: straight on 3; B: split 5 and 8; C: corner 1, 2, 4, 5; D: street 4, 5, 6 on the
    // street's outer edge; E: six-line 7 to 12 on the line between its two streets.
    Chip(cr, left + 0.5 * kCellW, bottom + 2.5 * kCellH - 14, "A");
    Chip(cr, left + 2 * kCellW, bottom + 1.5 * kCellH - 14, "B");
    Chip(cr, left + kCellW, bottom + kCellH, "C");
    Chip(cr, left + 1.5 * kCellW, bottom, "D");
    Chip(cr, left + 3 * kCellW, bottom, "E");
}

// A cell of the track: a rectangle on the straights, a ring sector on the caps.
struct TrackCell {
    int number;
    std::function<void(cairo_t*)> path;
    double x, y;  // where its number goes
};

std::vector<TrackCell> TrackCells() {
    std::vector<TrackCell> cells;
    const double band = kTrackOuter - kTrackInner, mid = (kTrackInner + kTrackOuter) / 2;
    const double top = 2 * kTrackHalf / 12, bottom = 2 * kTrackHalf / 13;
    for (int i = 0; i < 12; ++i) {
        const double x0 = -kTrackHalf + i * top;
        cells.push_back({kTopRow[i], [=](cairo_t* cr) { cairo_rectangle(cr, x0, kTrackInner, top, band); },
                         x0 + top / 2, mid});
    }
    for (int i = 0; i < 13; ++i) {
        const double x0 = kTrackHalf - (i + 1) * bottom;
        cells.push_back({kBottomRow[i],
                         [=](cairo_t* cr) { cairo_rectangle(cr, x0, -kTrackOuter, bottom, band); },
                         x0 + bottom / 2, -mid});
    }
    auto cap = [&](const int* numbers, double cx, double fromDeg) {
        for (int i = 0; i < 6; ++i) {
            const double a0 = (fromDeg - 30 * i) * kPi / 180, a1 = (fromDeg - 30 * (i + 1)) * kPi / 180;
            const double am = (a0 + a1) / 2;
            cells.push_back({numbers[i],
                             [=](cairo_t* cr) {
                                 cairo_new_sub_path(cr);
                                 cairo_arc_negative(cr, cx, 0, kTrackOuter, a0, a1);
                                 cairo_arc(cr, cx, 0, kTrackInner, a1, a0);
                                 cairo_close_path(cr);
                             },
                             cx + mid * std::cos(am), mid * std::sin(am)});
        }
    };
    cap(kRightCap, kTrackHalf, 90);
    cap(kLeftCap, -kTrackHalf, -90);
    return cells;
}

bool InNeighbourBet(int n) {
    return std::find(std::begin(kNeighbourBet), std::end(kNeighbourBet), n) != std::end(kNeighbourBet);
}

void DrawTrack(cairo_t* cr) {
    for (const TrackCell& c : TrackCells()) {
        const bool lit = InNeighbourBet(c.number);
        c.path(cr);
        SetColour(cr, lit ? Mix(CellColour(c.number), kLit, 0.55) : CellColour(c.number));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.5);
        SetColour(cr, kGold);
        cairo_stroke(cr);
        Text(cr, std::to_string(c.number), c.x, c.y, 15, lit ? kBlack : kWhite);
    }
    // The inner field with the four series.
    cairo_new_sub_path(cr);
    cairo_arc(cr, kTrackHalf, 0, kTrackInner, -kPi / 2, kPi / 2);
    cairo_arc(cr, -kTrackHalf, 0, kTrackInner, kPi / 2, 3 * kPi / 2);
    cairo_close_path(cr);
    SetColour(cr, kFelt);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (double x : kSeriesLines) {
        cairo_move_to(cr, x, -kTrackInner);
        cairo_line_to(cr, x, kTrackInner);
    }
    cairo_stroke(cr);
    Text(cr, "TIER", (-kTrackHalf - 20 + kSeriesLines[0]) / 2, 0, 17, kGold);
    Text(cr, "ORPHELINS", (kSeriesLines[0] + kSeriesLines[1]) / 2, 0, 17, kGold);
    Text(cr, "VOISINS", (kSeriesLines[1] + kSeriesLines[2]) / 2, 0, 17, kGold);
    Text(cr, "ZERO", (kSeriesLines[2] + kTrackHalf + 20) / 2, 0, 17, kGold);
    for (const TrackCell& c : TrackCells())
        if (c.number == kNeighbourCentre) {
            cairo_save(cr);
            cairo_translate(cr, c.x, c.y);
            cairo_scale(cr, 0.62, 0.62);
            Chip(cr, 0, 0, "");
            cairo_restore(cr);
        }
}

// Frame 0 off, 1 on (lit), 2 disabled.
void DrawButton(cairo_t* cr, const std::string& label, int frame) {
    const double w = kButtonW - 4, h = kButtonH - 4, r = 10;
    cairo_new_sub_path(cr);
    cairo_arc(cr, w / 2 - r, h / 2 - r, r, 0, kPi / 2);
    cairo_arc(cr, -w / 2 + r, h / 2 - r, r, kPi / 2, kPi);
    cairo_arc(cr, -w / 2 + r, -h / 2 + r, r, kPi, 3 * kPi / 2);
    cairo_arc(cr, w / 2 - r, -h / 2 + r, r, 3 * kPi / 2, 2 * kPi);
    cairo_close_path(cr);
    const Colour plate = frame == 1 ? Rgb(0x3a7a52) : frame == 2 ? Rgb(0x3a3a3a) : Rgb(0x184a2e);
    const Colour edge = frame == 1 ? Rgb(0xffe394) : frame == 2 ? Rgb(0x6a6a6a) : kGold;
    SetColour(cr, plate);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetColour(cr, edge);
    cairo_stroke(cr);
    Text(cr, label, 0, 0, 21, frame == 2 ? Rgb(0x8a8a8a) : kWhite);
}

// ---- the atlas -------------------------------------------------------------------------------

std::vector<Art> HelpArts() {
    return {
        {"HELP_TRACK", kTrackW, kTrackH, 1, [](cairo_t* cr, int) { DrawTrack(cr); }},
        {"HELP_BETS", kBetsW, kBetsH, 1, [](cairo_t* cr, int) { DrawBets(cr); }},
        {"HELP_NEXT", kButtonW, kButtonH, 3, [](cairo_t* cr, int f) { DrawButton(cr, "Next page", f); }},
        {"HELP_BACK", kButtonW, kButtonH, 3, [](cairo_t* cr, int f) { DrawButton(cr, "Back to table", f); }},
        {"HELP_PANEL", 32, 32, 1,
         [](cairo_t* cr, int) {
             SetColour(cr, kPanel);
             cairo_paint(cr);
         },
         true},
    };
}

// ---- checking what was written ---------------------------------------------------------------

double Brightness(const uint8_t* p) {
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

// Reads the files back: every region the pages use present with its frames, inside the atlas
// and apart from the others, frame margins clear, the backdrop opaque, the neighbour bet lit
// brighter than the cells beside it, the buttons' lit look brighter and their disabled look
// greyer. "" when all holds, else one line.
std::string CheckOutput(const std::filesystem::path& dir) {
    const Rules rules{
        .expected = {
            {"HELP_TRACK", 1}, {"HELP_BETS", 1}, {"HELP_NEXT", 3}, {"HELP_BACK", 3}, {"HELP_PANEL", 1}}};
    Written out;
    if (std::string fault = ReadBack(dir, "help", kAtlas, rules, out); !fault.empty()) return fault;
    const std::string& png = out.png;
    auto texel = [&](int x, int y) { return out.Texel(x, y); };
    auto rect = [&](const std::string& name) { return *out.Find(name); };
    // A track cell's colour at its number's place, a little off the digits.
    const Rect track = rect("HELP_TRACK");
    auto cellAt = [&](int number) {
        for (const TrackCell& c : TrackCells())
            if (c.number == number) {
                const int x = track.x + static_cast<int>((track.w / 2.0 + (c.x - 13) * kTexelsPerUnit));
                const int y = track.y + static_cast<int>((track.h / 2.0 - c.y * kTexelsPerUnit));
                return Brightness(texel(x, y));
            }
        return 0.0;
    };
    for (int lit : kNeighbourBet)
        for (int dark : {27, 21})  // red cells beside the bet
            if (lit != kNeighbourCentre && cellAt(lit) <= cellAt(dark) + 20)
                return png + ": region HELP_TRACK: number " + std::to_string(lit) +
                       " of the neighbour bet is not lit";
    for (const char* name : {"HELP_NEXT", "HELP_BACK"}) {
        const Rect b = rect(name);
        const int fw = b.w / 3;
        auto at = [&](int f) { return texel(b.x + f * fw + 12, b.y + b.h / 2); };
        const uint8_t *off = at(0), *on = at(1), *disabled = at(2);
        const bool grey = disabled[0] == disabled[1] && disabled[1] == disabled[2];
        if (Brightness(on) <= Brightness(off) + 10 || !grey)
            return png + ": region " + name + ": its lit look is not brighter or its disabled look not grey";
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    return Run(
        argc, argv, "help", kAtlas, [](Atlas& atlas) { return Build(atlas, HelpArts(), kAtlas); },
        CheckOutput);
}
