// table_art: draws the betting table's atlas (the printed table, the racetrack, highlights,
// digits, the felt, the chips and the chip buttons) with Cairo, and writes the racetrack's
// geometry.
//
//   table_art OUT_DIR                  writes OUT_DIR/table/table.atlas_tex.png, table.regions.json
//                                      and racetrack.json, then reads them back and checks them
//   table_art --preview FILE           composes the table as the game shows it into FILE (a screen
//                                      of 1280 x 720) and FILE@2x (2560 x 1440)
//   table_art --racetrack-nodes ROOT   prints the child nodes of the racetrack layout node ROOT
//                                      (a scene path such as /Table/Layout2) as scene JSON
//
// The atlas holds two texels per world unit: the game shows it at one unit a pixel at 1280 x 720
// and at two pixels a unit at 2560 x 1440, so bilinear sampling at 2:1 is a clean box filter.
#include <cairo.h>
#include <stb_image.h>
#include <stb_image_write.h>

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
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ArtAtlas.h"
#include "ArtPaint.h"
#include "ArtPixels.h"

namespace {

using namespace ArtAtlas;
using namespace ArtPaint;
using ArtPixels::WriteJson;

// ---- geometry (world units, +y up) ---------------------------------------------------------

constexpr int kTexelsPerUnit = 2;
// At most 2048 x 2048 texels, regions two texels apart on a skyline, frames with one clear
// texel inside their edges; whole sprite sizes written as integers.
constexpr Params kAtlas{.texelsPerUnit = kTexelsPerUnit, .packing = Packing::Skyline, .integerSizes = true};

constexpr double kLine = 1.5;        // the gold lines between fields
constexpr double kBorder = 2.5;      // the outer gold border of the table and the racetrack
constexpr double kPinstripe = 0.8;   // the thin gold line outside the border ...
constexpr double kPinstripeGap = 4;  // ... this far out
constexpr double kCorner = 6;        // radius of the outer border's convex corners

// The table, relative to the centre of number 1's cell. Number n (1..36) sits in column
// (n-1)/3 and row (n-1)%3, row 0 at the bottom.
constexpr double kCellW = 53, kCellH = 68;
constexpr double kGridLeft = -26.5, kGridRight = 609.5, kGridBottom = -34, kGridTop = 170;
constexpr double kZeroX = -59, kZeroY = 68, kZeroW = 65;
constexpr double kColumnX = 636, kColumnRight = 662.5;
constexpr double kDozenX = 79.5, kDozenY = -62, kDozenW = 212;
constexpr double kChanceX = 26.5, kChanceY = -118, kChanceW = 106;
constexpr double kOutsideH = 56;
constexpr double kDividerY = -90;  // between the dozens and the even chances
constexpr double kTableBottom = -146, kStripTop = 190;
constexpr double kTableX = 285.5, kTableY = 22, kTableW = 778, kTableH = 360;
// The zero's pentagon, and the table's outline clockwise from its top left corner.
const std::vector<std::array<double, 2>> kZeroPentagon = {
    {-26.5, -34}, {-72, -34}, {-91.5, 68}, {-72, 170}, {-26.5, 170}};
const std::vector<std::array<double, 2>> kTableOutline = {
    {-26.5, 190},  {609.5, 190}, {609.5, 170}, {662.5, 170}, {662.5, -34}, {609.5, -34}, {609.5, -146},
    {-26.5, -146}, {-26.5, -34}, {-72, -34},   {-91.5, 68},  {-72, 170},   {-26.5, 170}};

// The racetrack, relative to its centre: a stadium whose band runs from radius 50 to 95.
constexpr double kTrackStraight = 299;  // the caps' centres are at x = -299 and 299
constexpr double kTrackInner = 50, kTrackOuter = 95;
constexpr double kTrackCellW = 46, kTrackCellH = 45;
// The collision box of a cap cell, a square around its label: the cells' bounding boxes overlap
// their neighbours', and a chip lying on two racetrack numbers makes no bet. A chip's box (24)
// centred on it stays clear of the neighbouring cells' boxes.
constexpr double kShapedCollider = 26;
constexpr double kTrackW = 804, kTrackH = 206;
constexpr int kTopRow[12] = {36, 13, 27, 6, 34, 17, 25, 2, 21, 4, 19, 15};  // left to right
constexpr double kTopRowX = -253, kTopRowY = 72.5;
constexpr int kRightCap[6] = {32, 0, 26, 3, 35, 12};  // 30 degrees each, clockwise from the top
constexpr int kBottomRow[13] = {28, 7, 29, 18, 22, 9, 31, 14, 20, 1, 33, 16, 24};  // right to left
constexpr double kBottomRowX = 276, kBottomRowY = -72.5;
constexpr int kLeftCap[6] = {5, 10, 23, 8, 30, 11};  // clockwise from the bottom
constexpr int kTrackFirst = 34;                      // racetrack.json lists the cells from here
constexpr double kSeriesLines[3] = {-120, 60, 220};
constexpr double kSeriesH = 96;
struct Series {
    const char* name;
    const char* label;
    double left, right;  // the collider box
    double labelX;       // the middle of the series' area, the inner half discs included
};
const Series kSeries[4] = {{"FIELD_SERIES0", "ZERO", 220, 299, 284.5},
                           {"FIELD_SERIES1", "VOISINS", 60, 220, 140},
                           {"FIELD_SERIES2", "ORPHELINS", -120, 60, -30},
                           {"FIELD_SERIES3", "TIER", -299, -120, -234.5}};

// The wheel, clockwise.
constexpr int kWheel[37] = {0, 32, 15, 19, 4, 21, 2,  25, 17, 34, 6,  27, 13, 36, 11, 30, 8, 23, 10,
                            5, 24, 16, 33, 1, 20, 14, 31, 9,  22, 18, 29, 7,  28, 12, 35, 3, 26};
constexpr int kRedNumbers[18] = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};

// Digits: glyph sizes (the em of the font) and the spacing the preview uses.
constexpr double kTableDigitEm = 32;  // digits ~24 units high
constexpr double kTableDigitPitch = 20;
constexpr double kTrackDigitEm = 17.5;  // ~13 units high
constexpr double kTrackDigitPitch = 11;
constexpr double kSmallDigitEm = 10.5;  // ~8 units high
constexpr double kSmallDigitPitch = 6.5;

// Chips, seen from above and centred in their frames: a rim with edge inserts, a thin ring and
// a plain centre disc on which the game writes the amount with DIGITS_COIN, and a soft shadow
// towards the bottom right (lit from the top left, as the table is).
constexpr double kCoinFrame = 44;
constexpr double kCoinRadius = 20;
constexpr double kCoinRimInner = 16.8;                       // the rim and its inserts, out to the edge
constexpr double kCoinRingRadius = 16.4;                     // the thin ring inside the rim ...
constexpr double kCoinRingWidth = 0.7;                       // ... this wide
constexpr double kCoinDiscRadius = 16.05;                    // the plain centre disc
constexpr int kCoinInserts = 6;                              // white rectangles round the rim ...
constexpr double kCoinInsertWidth = 4.6;                     // ... this wide along it
constexpr double kCoinShadowOffset = 1.1;                    // right and down: ~1.5 units
constexpr double kCoinShadowIn = 0.8, kCoinShadowOut = 0.2;  // its soft edge about the radius
constexpr double kCoinDigitW = 8, kCoinDigitH = 12;          // a digit's frame
constexpr double kCoinDigitEm = 12.7;                        // digits ~9.7 units high
constexpr double kCoinDigitEdge = 0.6;                       // their dark outline
constexpr double kCoinDigitPitch = 7.5;                      // how far apart the game sets them
constexpr int kCoinMaxDigits = 4;                            // the table's limit is below 10000

// The chip buttons: the chip, larger, on a dark round plate; lit, a gold glow ring round it.
constexpr double kButtonFrame = 64;
constexpr double kButtonPlate = 29.5;  // the plate's radius (lit, a halo round it)
constexpr double kButtonChip = 1.25;   // the chip's scale on it
constexpr double kButtonGlow = 27.2;   // the radius of the lit ring

// ---- colours ---------------------------------------------------------------------------------

constexpr Colour kFelt = Rgb(0x0e5a32);      // the table's felt, the middle of FELT
constexpr Colour kFeltEdge = Rgb(0x052c17);  // FELT's corners
constexpr Colour kGold = Rgb(0xd4b45a);
constexpr Colour kGoldBright = Rgb(0xffe394);
constexpr Colour kRed = Rgb(0xb3141b);
constexpr Colour kBlack = Rgb(0x111111);
constexpr Colour kGreen = Rgb(0x138a3f);
constexpr Colour kCream = Rgb(0xf2e5c2);
constexpr Colour kWhite = Rgb(0xffffff);
constexpr Colour kYellow = Rgb(0xffe23c);

// The chips, one frame of COIN each in this order.
struct Chip {
    int value;
    Colour body;
};
constexpr Chip kChips[5] = {{10, Rgb(0x1f5fbf)},
                            {50, Rgb(0xc0282d)},
                            {100, Rgb(0x1a1a1a)},
                            {500, Rgb(0x6a2c91)},
                            {1000, Rgb(0xe0a020)}};
constexpr Colour kInsert = Rgb(0xf4f2ec);
constexpr Colour kDigitEdge = Rgb(0x100c08, 0.92);
constexpr Colour kPlate = Rgb(0x1c201e), kPlateEdge = Rgb(0x080a09);

// A highlight of a cell of one colour: lit (brighter in the middle), and dark.
struct CellLight {
    Colour base, lit, litEdge, dark;
};
constexpr CellLight kRedLight = {kRed, Rgb(0xf0464a), Rgb(0xc8222a), Rgb(0x4c0508)};
constexpr CellLight kBlackLight = {kBlack, Rgb(0x615b50), Rgb(0x38342e), Rgb(0x000000)};
constexpr CellLight kGreenLight = {kGreen, Rgb(0x3fd477), Rgb(0x1aa653), Rgb(0x043a19)};

bool IsRed(int n) {
    return std::find(std::begin(kRedNumbers), std::end(kRedNumbers), n) != std::end(kRedNumbers);
}

const CellLight& LightOf(int n) {
    return n == 0 ? kGreenLight : IsRed(n) ? kRedLight : kBlackLight;
}

// ---- shapes ----------------------------------------------------------------------------------

struct Point {
    double x, y;
};
using Polygon = std::vector<Point>;
// Adds a closed path to the context (in the current user space).
using Shape = std::function<void(cairo_t*)>;

// To the nearest half unit, halves away from zero; the float noise of sines and cosines is
// cleaned off first, so that cells mirrored about an axis round alike.
double Round2(double v) {
    const double r = std::round(std::round(v * 2 * 1e6) / 1e6) / 2;
    return r == 0 ? 0 : r;  // no "-0" in the files
}

// Points of an arc, both ends included, about every half degree.
Polygon Arc(Point c, double r, double fromDeg, double toDeg) {
    const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(toDeg - fromDeg) / 0.5)));
    Polygon p;
    for (int i = 0; i <= steps; ++i) {
        const double a = (fromDeg + (toDeg - fromDeg) * i / steps) * M_PI / 180;
        p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return p;
}

Polygon Join(std::initializer_list<Polygon> parts) {
    Polygon p;
    for (const Polygon& part : parts)
        p.insert(p.end(), part.begin(), part.end());
    return p;
}

Polygon Box(double cx, double cy, double w, double h) {
    return {{cx - w / 2, cy - h / 2},
            {cx + w / 2, cy - h / 2},
            {cx + w / 2, cy + h / 2},
            {cx - w / 2, cy + h / 2}};
}

Shape PolygonShape(Polygon p, Point offset = {0, 0}) {
    return [p = std::move(p), offset](cairo_t* cr) {
        cairo_move_to(cr, p[0].x - offset.x, p[0].y - offset.y);
        for (size_t i = 1; i < p.size(); ++i)
            cairo_line_to(cr, p[i].x - offset.x, p[i].y - offset.y);
        cairo_close_path(cr);
    };
}

// A polygon whose convex corners are rounded by `radius` (a clockwise polygon, y up).
Shape RoundedShape(std::vector<std::array<double, 2>> pts, double radius, Point offset = {0, 0}) {
    return [pts = std::move(pts), radius, offset](cairo_t* cr) {
        const size_t n = pts.size();
        for (size_t i = 0; i < n; ++i) {
            const auto& p = pts[(i + n - 1) % n];
            const auto& v = pts[i];
            const auto& q = pts[(i + 1) % n];
            const double ax = p[0] - v[0], ay = p[1] - v[1], bx = q[0] - v[0], by = q[1] - v[1];
            const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
            const bool convex = (-ax) * by - (-ay) * bx < 0;  // a right turn
            const double t = convex ? std::min({radius, la / 2, lb / 2}) : 0;
            const double x = v[0] - offset.x, y = v[1] - offset.y;
            if (t == 0) {
                i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
                continue;
            }
            const double sx = x + ax / la * t, sy = y + ay / la * t, ex = x + bx / lb * t,
                         ey = y + by / lb * t;
            i == 0 ? cairo_move_to(cr, sx, sy) : cairo_line_to(cr, sx, sy);
            const double k = 0.5523;  // a quarter circle's control points
            cairo_curve_to(cr, sx + (x - sx) * k, sy + (y - sy) * k, ex + (x - ex) * k, ey + (y - ey) * k, ex,
                           ey);
        }
        cairo_close_path(cr);
    };
}

// The polygon moved outwards by d (a clockwise polygon, y up): each edge shifted along its
// outer normal, neighbouring edges met again.
std::vector<std::array<double, 2>> Outset(const std::vector<std::array<double, 2>>& pts, double d) {
    const size_t n = pts.size();
    std::vector<std::array<double, 2>> out;
    for (size_t i = 0; i < n; ++i) {
        const auto& p = pts[(i + n - 1) % n];
        const auto& v = pts[i];
        const auto& q = pts[(i + 1) % n];
        auto normal = [](const std::array<double, 2>& a, const std::array<double, 2>& b) {
            const double dx = b[0] - a[0], dy = b[1] - a[1], l = std::hypot(dx, dy);
            return std::array<double, 2>{-dy / l, dx / l};
        };
        const auto n1 = normal(p, v), n2 = normal(v, q);
        const double s = 1 + n1[0] * n2[0] + n1[1] * n2[1];
        out.push_back({v[0] + d * (n1[0] + n2[0]) / s, v[1] + d * (n1[1] + n2[1]) / s});
    }
    return out;
}

Shape TableOutline(Point offset = {0, 0}) {
    return RoundedShape(kTableOutline, kCorner, offset);
}

Shape ZeroShape(Point offset = {0, 0}) {
    return RoundedShape(kZeroPentagon, kCorner, offset);
}

Polygon TrackStadium(double r) {
    return Join({Arc({kTrackStraight, 0}, r, -90, 90), Arc({-kTrackStraight, 0}, r, 90, 270)});
}

// ---- the racetrack's cells --------------------------------------------------------------------

struct TrackCell {
    int number;
    Polygon outline;                     // track coordinates
    bool shaped;                         // a cap cell, with a region of its own
    Point position;                      // where its highlight sprite is centred
    Point label;                         // where its digits go, relative to position
    Point colliderCenter, colliderSize;  // relative to position
    Point frame;                         // the highlight's frame size
};

std::string TrackRegion(const TrackCell& c) {
    if (c.shaped) return "RB_" + std::to_string(c.number);
    return IsRed(c.number) ? "RB_RED" : "RB_BLACK";
}

Point Centroid(const Polygon& p) {
    double a = 0, x = 0, y = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Point& u = p[i];
        const Point& v = p[(i + 1) % p.size()];
        const double c = u.x * v.y - v.x * u.y;
        a += c;
        x += (u.x + v.x) * c;
        y += (u.y + v.y) * c;
    }
    return {x / (3 * a), y / (3 * a)};
}

// The cells in the order racetrack.json lists them: clockwise round the track from 34.
std::vector<TrackCell> TrackCells() {
    std::vector<TrackCell> cells;
    auto ordinary = [&](int n, double cx, double cy) {
        cells.push_back({n,
                         Box(cx, cy, kTrackCellW, kTrackCellH),
                         false,
                         {cx, cy},
                         {0, 0},
                         {0, 0},
                         {kTrackCellW, kTrackCellH},
                         {kTrackCellW, kTrackCellH}});
    };
    // A cap cell: its label at the middle of its band, or for the two cells that also take a
    // corner of the straight part, at the middle of their area (in the sector, beside the corner).
    auto shaped = [&](int n, Polygon outline, Point labelAt) {
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const Point& p : outline) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        const Point centre = {(x0 + x1) / 2, (y0 + y1) / 2};
        const Point position = {Round2(centre.x), Round2(centre.y)};
        cells.push_back({n,
                         std::move(outline),
                         true,
                         position,
                         {labelAt.x - position.x, labelAt.y - position.y},
                         {labelAt.x - position.x, labelAt.y - position.y},
                         {kShapedCollider, kShapedCollider},
                         {std::ceil(x1 - x0) + 2, std::ceil(y1 - y0) + 2}});
    };
    auto sector = [&](int n, Point c, double fromDeg, double toDeg) {
        const double mid = (fromDeg + toDeg) / 2 * M_PI / 180, r = (kTrackInner + kTrackOuter) / 2;
        shaped(n, Join({Arc(c, kTrackOuter, fromDeg, toDeg), Arc(c, kTrackInner, toDeg, fromDeg)}),
               {c.x + r * std::cos(mid), c.y + r * std::sin(mid)});
    };
    const Point left = {-kTrackStraight, 0}, right = {kTrackStraight, 0};
    const double corner = kTrackStraight - kTrackCellW / 2;  // where the straight rows' cells end

    for (int i = 0; i < 12; ++i)
        ordinary(kTopRow[i], kTopRowX + kTrackCellW * i, kTopRowY);
    {
        Polygon p = Join({{{corner, kTrackInner}, {corner, kTrackOuter}},
                          Arc(right, kTrackOuter, 90, 60),
                          Arc(right, kTrackInner, 60, 90)});
        const Point c = Centroid(p);
        shaped(kRightCap[0], std::move(p), c);
    }
    for (int i = 1; i < 6; ++i)
        sector(kRightCap[i], right, 90 - 30 * i, 60 - 30 * i);
    for (int j = 0; j < 13; ++j)
        ordinary(kBottomRow[j], kBottomRowX - kTrackCellW * j, kBottomRowY);
    for (int i = 0; i < 5; ++i)
        sector(kLeftCap[i], left, 270 - 30 * i, 240 - 30 * i);
    {
        Polygon p = Join({Arc(left, kTrackOuter, 120, 90),
                          {{-corner, kTrackOuter}, {-corner, kTrackInner}},
                          Arc(left, kTrackInner, 90, 120)});
        const Point c = Centroid(p);
        shaped(kLeftCap[5], std::move(p), c);
    }
    const auto first =
        std::find_if(cells.begin(), cells.end(), [](const TrackCell& c) { return c.number == kTrackFirst; });
    std::rotate(cells.begin(), first, cells.end());
    return cells;
}

// ---- drawing helpers ---------------------------------------------------------------------------

void FillShape(cairo_t* cr, const Shape& s, Colour c) {
    s(cr);
    SetColour(cr, c);
    cairo_fill(cr);
}

void StrokeShape(cairo_t* cr, const Shape& s, double width, Colour c) {
    s(cr);
    SetColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A fill that is lighter at the top, as if lit from above the table.
void FillShaded(cairo_t* cr, const Shape& s, Colour c, double y0, double y1) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y1, 0, y0);
    cairo_pattern_add_color_stop_rgb(g, 0, std::min(1.0, c.r * 1.12 + 0.01), std::min(1.0, c.g * 1.12 + 0.01),
                                     std::min(1.0, c.b * 1.12 + 0.01));
    cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.9, c.g * 0.9, c.b * 0.9);
    s(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Bold faces of fonts-dejavu-core; digits are narrowed a little to fit their frames.
struct Font {
    const char* family;
    double em;           // world units
    double squeeze = 1;  // horizontal scale
};
const Font kWordFont = {"DejaVu Serif", 22};
const Font kColumnFont = {"DejaVu Serif", 13.5};
const Font kSeriesFont = {"DejaVu Serif", 19};
const Font kTableDigits = {"DejaVu Serif", kTableDigitEm, 0.9};
const Font kTrackDigits = {"DejaVu Serif", kTrackDigitEm, 0.9};
const Font kSmallDigits = {"DejaVu Sans", kSmallDigitEm, 0.88};
constexpr double kLitDigitEdge = 1.1;  // the dark edge round a lit racetrack digit
const Font kCoinDigits = {"DejaVu Sans", kCoinDigitEm, 0.73};

// Adds `text` to the path, upright, its ink centred on (x, y); with `inkOf`, the vertical
// placement follows the ink of that text instead (so that all digits share one baseline).
void TextPath(cairo_t* cr, const std::string& text, double x, double y, const Font& font,
              const char* inkOf = nullptr) {
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    cairo_user_to_device(cr, &x, &y);
    cairo_identity_matrix(cr);
    cairo_select_font_face(cr, font.family, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, font.em * font.squeeze * kTexelsPerUnit, font.em * kTexelsPerUnit);
    cairo_set_font_matrix(cr, &size);
    cairo_text_extents_t e, v;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_text_extents(cr, inkOf ? inkOf : text.c_str(), &v);
    cairo_move_to(cr, x - e.x_bearing - e.width / 2, y - v.y_bearing - v.height / 2);
    cairo_text_path(cr, text.c_str());
    cairo_set_matrix(cr, &user);
}

void Text(cairo_t* cr, const std::string& text, double x, double y, const Font& font, Colour c) {
    TextPath(cr, text, x, y, font);
    SetColour(cr, c);
    cairo_fill(cr);
}

// Faint speckles of light and shade, a unit and a texel in size, for the felt's nap.
cairo_surface_t* FeltNoise(int w, int h, uint32_t seed) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    auto hash = [seed](uint32_t x, uint32_t y) {
        uint32_t v = x * 0x9E3779B1u ^ y * 0x85EBCA77u ^ seed;
        v ^= v >> 15, v *= 0x2C1B3C6Du, v ^= v >> 12, v *= 0x297A2D39u, v ^= v >> 15;
        return (v & 0xffff) / 32767.5 - 1.0;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double n = 0.65 * hash(x / kTexelsPerUnit, y / kTexelsPerUnit + 7919) + 0.35 * hash(x, y);
            const auto a = static_cast<uint32_t>(std::lround(std::abs(n) * 0.05 * 255));
            const uint32_t grey = n > 0 ? a : 0;  // premultiplied white or black
            const uint32_t p = a << 24 | grey << 16 | grey << 8 | grey;
            std::memcpy(data + y * stride + x * 4, &p, 4);
        }
    cairo_surface_mark_dirty(s);
    return s;
}

// Paints `c` about the path of `shape` with an alpha of alpha(d) at a distance d from it (d up to
// `reach`, alpha growing towards the path): strokes from the widest to the narrowest, a half
// texel apart, each adding what the profile wants there.
void Ramp(cairo_t* cr, const Shape& shape, double reach, Colour c,
          const std::function<double(double)>& alpha) {
    const int steps = static_cast<int>(std::ceil(reach * kTexelsPerUnit * 2));
    double covered = 0;  // the alpha the wider strokes left at this distance
    for (int i = steps; i >= 1; --i) {
        const double d = reach * i / steps, want = std::clamp(alpha(d), 0.0, 0.999);
        if (want <= covered) continue;
        c.a = 1 - (1 - want) / (1 - covered);
        covered = want;
        StrokeShape(cr, shape, 2 * d, c);
    }
}

// The felt inside `outline`, with its nap, fading out over `fade` units around it so that it
// melts into the screen's felt.
void Felt(cairo_t* cr, const Shape& outline, double fade, uint32_t seed) {
    Ramp(cr, outline, fade, kFelt, [fade](double d) { return 0.5 * (1 + std::cos(M_PI * d / fade)); });
    FillShape(cr, outline, kFelt);

    cairo_save(cr);
    outline(cr);
    cairo_clip(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    const int left = static_cast<int>(std::floor(std::min(x0, x1))),
              top = static_cast<int>(std::floor(std::min(y0, y1)));
    cairo_surface_t* noise =
        FeltNoise(static_cast<int>(std::abs(x1 - x0)) + 2, static_cast<int>(std::abs(y1 - y0)) + 2, seed);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, noise, left, top);
    cairo_paint(cr);
    cairo_surface_destroy(noise);
    cairo_restore(cr);
}

// The outer border: a broad gold line and a thin one outside it.
void Border(cairo_t* cr, const Shape& outline, const Shape& pinstripe) {
    StrokeShape(cr, pinstripe, kPinstripe, Colour{kGold.r, kGold.g, kGold.b, 0.85});
    StrokeShape(cr, outline, kBorder, kGold);
}

// ---- highlights --------------------------------------------------------------------------------

enum class Light { LIT, DARK, CLEAR, FIELD };

// An edge of a highlight: the shape it keeps inside, and how much of the printed line along
// that edge it leaves uncovered (half the line's width).
struct Edge {
    Shape shape;
    double halfLine;
};

// A glowing gold rim just inside the highlight's own shape: a soft halo and a crisp line.
void Rim(cairo_t* cr, const Shape& shape) {
    const double reach = 12;
    Ramp(cr, shape, reach, kGold, [reach](double d) {
        const double t = std::max(0.0, d - kLine / 2) / (reach - kLine / 2);
        return 0.6 * (1 - t) * (1 - t);
    });
    StrokeShape(cr, shape, 2 * (kLine / 2 + 1.6), kGoldBright);
}

// Draws a highlight inside all `edges`, leaving the printed lines along them uncovered.
void Highlight(cairo_t* cr, const std::vector<Edge>& edges, Light light, const CellLight& cell, Point centre,
               double radius) {
    if (light == Light::CLEAR) return;
    cairo_save(cr);
    for (const Edge& e : edges) {
        e.shape(cr);
        cairo_clip(cr);
    }
    if (light == Light::DARK) {
        cairo_set_source_rgba(cr, cell.dark.r, cell.dark.g, cell.dark.b, 1);
        cairo_paint(cr);
    } else {
        cairo_pattern_t* g = cairo_pattern_create_radial(centre.x, centre.y, 0, centre.x, centre.y, radius);
        if (light == Light::LIT) {
            cairo_pattern_add_color_stop_rgb(g, 0, cell.lit.r, cell.lit.g, cell.lit.b);
            cairo_pattern_add_color_stop_rgb(g, 1, cell.litEdge.r, cell.litEdge.g, cell.litEdge.b);
        } else {  // warm light over a printed field
            cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.86, 0.55, 0.34);
            cairo_pattern_add_color_stop_rgba(g, 1, 1.0, 0.78, 0.40, 0.16);
        }
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        Rim(cr, edges[0].shape);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (const Edge& e : edges) {
        e.shape(cr);
        cairo_set_line_width(cr, 2 * e.halfLine);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

Light FrameLight(int frame) {
    return frame == 0 ? Light::LIT : frame == 1 ? Light::DARK : Light::CLEAR;
}

// ---- the art -----------------------------------------------------------------------------------

Point NumberCentre(int n) {
    return {kCellW * ((n - 1) / 3), kCellH * ((n - 1) % 3)};
}

void DrawTable(cairo_t* cr) {
    cairo_translate(cr, -kTableX, -kTableY);
    const Shape outline = TableOutline();
    Felt(cr, outline, (kTableW - (kColumnRight - kZeroPentagon[2][0])) / 2 - 1, 0x7ab1e);

    cairo_save(cr);
    outline(cr);
    cairo_clip(cr);
    for (int n = 1; n <= 36; ++n) {
        const Point c = NumberCentre(n);
        FillShaded(cr, PolygonShape(Box(c.x, c.y, kCellW, kCellH)), IsRed(n) ? kRed : kBlack,
                   c.y - kCellH / 2, c.y + kCellH / 2);
    }
    FillShaded(cr, ZeroShape(), kGreen, kGridBottom, kGridTop);
    for (int k = 2; k <= 3; ++k) {  // the red and the black diamond
        const double x = kChanceX + kChanceW * k, y = kChanceY, w = 28, h = 17;
        const Shape diamond = PolygonShape({{x - w, y}, {x, y - h}, {x + w, y}, {x, y + h}});
        FillShaded(cr, diamond, k == 2 ? kRed : kBlack, y - h, y + h);
        StrokeShape(cr, diamond, 1.2, kGold);
    }
    cairo_restore(cr);

    const char* dozens[3] = {"1st 12", "2nd 12", "3rd 12"};
    for (int k = 0; k < 3; ++k)
        Text(cr, dozens[k], kDozenX + kDozenW * k, kDozenY, kWordFont, kCream);
    const char* chances[6] = {"1-18", "EVEN", nullptr, nullptr, "ODD", "19-36"};
    for (int k = 0; k < 6; ++k)
        if (chances[k]) Text(cr, chances[k], kChanceX + kChanceW * k, kChanceY, kWordFont, kCream);
    for (int r = 0; r < 3; ++r)
        Text(cr, "2 to 1", kColumnX, kCellH * r, kColumnFont, kCream);

    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k <= 12; ++k) {
        cairo_move_to(cr, kGridLeft + kCellW * k, kGridBottom);
        cairo_line_to(cr, kGridLeft + kCellW * k, kGridTop);
    }
    for (int r = 0; r <= 3; ++r) {
        cairo_move_to(cr, kGridLeft, kGridBottom + kCellH * r);
        cairo_line_to(cr, r == 1 || r == 2 ? kColumnRight : kGridRight, kGridBottom + kCellH * r);
    }
    cairo_move_to(cr, kGridLeft, kDividerY);
    cairo_line_to(cr, kGridRight, kDividerY);
    for (int k = 1; k < 3; ++k) {
        cairo_move_to(cr, kGridLeft + kDozenW * k, kDividerY);
        cairo_line_to(cr, kGridLeft + kDozenW * k, kGridBottom);
    }
    for (int k = 1; k < 6; ++k) {
        cairo_move_to(cr, kGridLeft + kChanceW * k, kTableBottom);
        cairo_line_to(cr, kGridLeft + kChanceW * k, kDividerY);
    }
    SetColour(cr, kGold);
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
    Border(cr, outline, RoundedShape(Outset(kTableOutline, kPinstripeGap), kCorner + kPinstripeGap));
}

void DrawTrack(cairo_t* cr) {
    const Shape outline = PolygonShape(TrackStadium(kTrackOuter));
    Felt(cr, outline, (kTrackH / 2 - kTrackOuter) - 1, 0x7aac);
    const std::vector<TrackCell> cells = TrackCells();
    for (const TrackCell& c : cells)
        FillShaded(cr, PolygonShape(c.outline), LightOf(c.number).base, c.position.y - c.colliderSize.y,
                   c.position.y + c.colliderSize.y);
    for (const Series& s : kSeries)
        Text(cr, s.label, s.labelX, 0, kSeriesFont, kCream);

    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double x : kSeriesLines) {
        cairo_move_to(cr, x, -kTrackInner);
        cairo_line_to(cr, x, kTrackInner);
    }
    SetColour(cr, kGold);
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
    for (const TrackCell& c : cells)
        StrokeShape(cr, PolygonShape(c.outline), kLine, kGold);
    Border(cr, outline, PolygonShape(TrackStadium(kTrackOuter + kPinstripeGap)));
}

// A number cell's highlight, or a racetrack cell's, centred on the cell.
void DrawCellLight(cairo_t* cr, int frame, const CellLight& cell, double w, double h, bool trackRow) {
    std::vector<Edge> edges = {{PolygonShape(Box(0, 0, w, h)), kLine / 2}};
    if (trackRow)  // a row cell meets the track's outer border at its top or its bottom
        edges.push_back({[w, h](cairo_t* cr) { cairo_rectangle(cr, -w, -h / 2, 2 * w, h); }, kBorder / 2});
    Highlight(cr, edges, FrameLight(frame), cell, {0, 0}, std::hypot(w, h) / 2);
}

void DrawZeroLight(cairo_t* cr, int frame) {
    const Point at = {kZeroX, kZeroY};
    Highlight(cr, {{ZeroShape(at), kLine / 2}, {TableOutline(at), kBorder / 2}}, FrameLight(frame),
              kGreenLight, {0, 0}, 110);
}

void DrawFieldLight(cairo_t* cr, double cx, double cy, double w, double h) {
    const Point at = {cx, cy};
    const CellLight unused{};
    Highlight(cr, {{PolygonShape(Box(cx, cy, w, h), at), kLine / 2}, {TableOutline(at), kBorder / 2}},
              Light::FIELD, unused, {0, 0}, std::hypot(w, h) / 2);
}

void DrawShapedLight(cairo_t* cr, int frame, const TrackCell& c) {
    Highlight(cr,
              {{PolygonShape(c.outline, c.position), kLine / 2},
               {PolygonShape(TrackStadium(kTrackOuter), c.position), kBorder / 2}},
              FrameLight(frame), LightOf(c.number), c.label, 40);
}

void DrawDigit(cairo_t* cr, int digit, const Font& font, Colour c) {
    TextPath(cr, std::to_string(digit), 0, 0, font, "0123456789");
    SetColour(cr, c);
    cairo_fill(cr);
}

// A racetrack digit of a lit cell: bright gold with a dark edge, so that it stands out on the
// lit cell (a glow would not fit the narrow frame).
void DrawLitTrackDigit(cairo_t* cr, int digit) {
    const Shape glyph = [digit](cairo_t* cr) {
        TextPath(cr, std::to_string(digit), 0, 0, kTrackDigits, "0123456789");
    };
    StrokeShape(cr, glyph, 2 * kLitDigitEdge, Rgb(0x2a1804, 0.9));
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 7, 0, -7);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.96, 0.72);
    cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.78, 0.18);
    glyph(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void DrawBadge(cairo_t* cr) {
    const double w = 44, h = 13, r = h / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, w / 2 - r, 0, r, -M_PI / 2, M_PI / 2);
    cairo_arc(cr, -w / 2 + r, 0, r, M_PI / 2, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.03, 0.05, 0.04, 0.78);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

void DrawFeltTile(cairo_t* cr) {
    const double half = 32;
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, half * std::sqrt(2.0));
    cairo_pattern_add_color_stop_rgb(g, 0, kFelt.r, kFelt.g, kFelt.b);
    cairo_pattern_add_color_stop_rgb(g, 0.45, kFelt.r, kFelt.g, kFelt.b);
    cairo_pattern_add_color_stop_rgb(g, 1, kFeltEdge.r, kFeltEdge.g, kFeltEdge.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// ---- chips ---------------------------------------------------------------------------------------

Colour Mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour Shade(Colour c, double k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Shape Circle(double r, Point c = {0, 0}) {
    return [r, c](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, c.x, c.y, r, 0, 2 * M_PI);
        cairo_close_path(cr);
    };
}

// A round shadow of `alpha` out to r - in, fading smoothly to nothing at r + out.
void SoftShadow(cairo_t* cr, Point c, double r, double in, double out, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_radial(c.x, c.y, 0, c.x, c.y, r + out);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, alpha);
    for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0, d = r - in + (in + out) * t;
        cairo_pattern_add_color_stop_rgba(g, d / (r + out), 0, 0, 0, alpha * (1 - t * t * (3 - 2 * t)));
    }
    Circle(r + out, c)(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A digit of a chip's amount, its ink centred on `at`: white with a dark outline, so that it
// reads on every chip.
void CoinDigit(cairo_t* cr, int digit, Point at, const Font& font) {
    const Shape glyph = [digit, at, &font](cairo_t* cr) {
        TextPath(cr, std::to_string(digit), at.x, at.y, font, "0123456789");
    };
    StrokeShape(cr, glyph, 2 * kCoinDigitEdge, kDigitEdge);
    FillShape(cr, glyph, kWhite);
}

// A chip seen from above, centred, with its shadow; with `amount`, its value is written on the
// disc as the game writes it with DIGITS_COIN (in that font, scaled with the chip).
void DrawChip(cairo_t* cr, const Chip& chip, const Font* amount) {
    const double r = kCoinRadius;
    SoftShadow(cr, {kCoinShadowOffset, -kCoinShadowOffset}, r, kCoinShadowIn, kCoinShadowOut, 0.55);

    cairo_pattern_t* g = cairo_pattern_create_linear(-0.7 * r, 0.7 * r, 0.7 * r, -0.7 * r);
    const Colour top = Mix(chip.body, kWhite, 0.14), bottom = Shade(chip.body, 0.78);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    Circle(r)(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);

    // The edge inserts: straight on the inside, round with the chip's edge outside.
    cairo_save(cr);
    Circle(r)(cr);
    cairo_clip(cr);
    for (int k = 0; k < kCoinInserts; ++k) {
        cairo_save(cr);
        cairo_rotate(cr, (90 + 360.0 * k / kCoinInserts) * M_PI / 180);
        cairo_rectangle(cr, kCoinRimInner, -kCoinInsertWidth / 2, r + 1 - kCoinRimInner, kCoinInsertWidth);
        cairo_restore(cr);
    }
    SetColour(cr, kInsert);
    cairo_fill(cr);
    cairo_restore(cr);

    // A light edge, so that a chip stands out on a cell of its own colour.
    StrokeShape(cr, Circle(r - 0.3), 0.6, Mix(chip.body, kWhite, 0.45));
    StrokeShape(cr, Circle(kCoinRingRadius), kCoinRingWidth, Mix(kWhite, chip.body, 0.12));

    const Colour disc = Mix(chip.body, kWhite, 0.16), discEdge = Mix(chip.body, kWhite, 0.08);
    g = cairo_pattern_create_radial(-4, 4, 0, 0, 0, kCoinDiscRadius + 4);
    cairo_pattern_add_color_stop_rgb(g, 0, disc.r, disc.g, disc.b);
    cairo_pattern_add_color_stop_rgb(g, 1, discEdge.r, discEdge.g, discEdge.b);
    Circle(kCoinDiscRadius)(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);

    if (!amount) return;
    const std::string text = std::to_string(chip.value);
    for (size_t i = 0; i < text.size(); ++i)
        CoinDigit(cr, text[i] - '0', {(i - (text.size() - 1) / 2.0) * kCoinDigitPitch, 0}, *amount);
}

// A chip button's face: the plate, lit or not, and the chip with its amount.
void DrawButtonFace(cairo_t* cr, const Chip& chip, bool lit) {
    if (lit) {  // a halo on the felt round the plate
        const double reach = kButtonFrame / 2 - 1.0 * kAtlas.frameMargin / kTexelsPerUnit - kButtonPlate;
        Ramp(cr, Circle(kButtonPlate), reach, kGold, [reach](double d) {
            const double t = d / reach;
            return 0.7 * (1 - t) * (1 - t);
        });
    }
    cairo_pattern_t* g =
        cairo_pattern_create_linear(-kButtonPlate, kButtonPlate, kButtonPlate, -kButtonPlate);
    const Colour top = Mix(kPlate, kWhite, 0.06);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, kPlateEdge.r, kPlateEdge.g, kPlateEdge.b);
    Circle(kButtonPlate)(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    StrokeShape(cr, Circle(kButtonPlate - 0.6), 1.2, lit ? kGoldBright : Mix(kGold, kPlate, 0.5));
    if (lit) {  // the glow ring between the plate's edge and the chip
        const double reach = 2.4;
        Ramp(cr, Circle(kButtonGlow), reach, kGoldBright, [reach](double d) {
            const double t = d / reach;
            return 0.9 * (1 - t) * (1 - t);
        });
        StrokeShape(cr, Circle(kButtonGlow), 1.5, Rgb(0xfff4c8));
    } else {
        StrokeShape(cr, Circle(kButtonPlate - 1.6), 0.8, Rgb(0x000000, 0.6));
    }
    Font font = kCoinDigits;
    font.em *= kButtonChip;
    cairo_save(cr);
    cairo_scale(cr, kButtonChip, kButtonChip);
    DrawChip(cr, chip, &font);
    cairo_restore(cr);
}

// A chip button's frame: 0 off, 1 on (lit), 2 disabled.
void DrawCoinButton(cairo_t* cr, const Chip& chip, int frame) {
    if (frame == 2)
        Dimmed(
            cr, [cr, &chip] { DrawButtonFace(cr, chip, false); }, 0.12, 0.5);
    else
        DrawButtonFace(cr, chip, frame == 1);
}

// ---- the atlas ---------------------------------------------------------------------------------

std::vector<Art> TableArts() {
    std::vector<Art> arts;
    arts.push_back({"TABLE", kTableW, kTableH, 1, [](cairo_t* cr, int) { DrawTable(cr); }});
    arts.push_back({"NF_RED", kCellW, kCellH, 3,
                    [](cairo_t* cr, int f) { DrawCellLight(cr, f, kRedLight, kCellW, kCellH, false); }});
    arts.push_back({"NF_BLACK", kCellW, kCellH, 3,
                    [](cairo_t* cr, int f) { DrawCellLight(cr, f, kBlackLight, kCellW, kCellH, false); }});
    arts.push_back({"NF_ZERO", kZeroW, kGridTop - kGridBottom + 30, 3, DrawZeroLight});
    const char* dozens[3] = {"FIELD_FIRST12", "FIELD_SECOND12", "FIELD_THIRD12"};
    for (int k = 0; k < 3; ++k) {
        const double x = kDozenX + kDozenW * k;
        arts.push_back({dozens[k], kDozenW, kOutsideH, 1,
                        [x](cairo_t* cr, int) { DrawFieldLight(cr, x, kDozenY, kDozenW, kOutsideH); }});
    }
    const char* chances[6] = {"FIELD_1TO18", "FIELD_EVEN", "FIELD_RED",
                              "FIELD_BLACK", "FIELD_ODD",  "FIELD_19TO36"};
    for (int k = 0; k < 6; ++k) {
        const double x = kChanceX + kChanceW * k;
        arts.push_back({chances[k], kChanceW, kOutsideH, 1,
                        [x](cairo_t* cr, int) { DrawFieldLight(cr, x, kChanceY, kChanceW, kOutsideH); }});
    }
    for (int r = 0; r < 3; ++r) {
        const double y = kCellH * r;
        arts.push_back({"FIELD_COLUMN" + std::to_string(r + 1), kCellW, kCellH, 1,
                        [y](cairo_t* cr, int) { DrawFieldLight(cr, kColumnX, y, kCellW, kCellH); }});
    }
    arts.push_back(
        {"DIGITS_TABLE", 20, 30, 10, [](cairo_t* cr, int f) { DrawDigit(cr, f, kTableDigits, kWhite); }});
    arts.push_back(
        {"DIGITS_SMALL", 7, 11, 10, [](cairo_t* cr, int f) { DrawDigit(cr, f, kSmallDigits, kYellow); }});
    arts.push_back({"WC_BADGE", 46, 15, 1, [](cairo_t* cr, int) { DrawBadge(cr); }});
    arts.push_back({"FELT", 64, 64, 1, [](cairo_t* cr, int) { DrawFeltTile(cr); }, true});
    arts.push_back({"TRACK", kTrackW, kTrackH, 1, [](cairo_t* cr, int) { DrawTrack(cr); }});
    arts.push_back({"RB_RED", kTrackCellW, kTrackCellH, 3, [](cairo_t* cr, int f) {
                        DrawCellLight(cr, f, kRedLight, kTrackCellW, kTrackCellH, true);
                    }});
    arts.push_back({"RB_BLACK", kTrackCellW, kTrackCellH, 3, [](cairo_t* cr, int f) {
                        DrawCellLight(cr, f, kBlackLight, kTrackCellW, kTrackCellH, true);
                    }});
    for (const TrackCell& c : TrackCells())
        if (c.shaped)
            arts.push_back({TrackRegion(c), c.frame.x, c.frame.y, 3,
                            [c](cairo_t* cr, int f) { DrawShapedLight(cr, f, c); }});
    arts.push_back({"DIGITS_TRACK", 14, 20, 20, [](cairo_t* cr, int f) {
                        if (f < 10)
                            DrawDigit(cr, f, kTrackDigits, kWhite);
                        else
                            DrawLitTrackDigit(cr, f - 10);
                    }});
    arts.push_back(
        {"COIN", kCoinFrame, kCoinFrame, 5, [](cairo_t* cr, int f) { DrawChip(cr, kChips[f], nullptr); }});
    arts.push_back({"DIGITS_COIN", kCoinDigitW, kCoinDigitH, 10, [](cairo_t* cr, int f) {
                        CoinDigit(cr, f, {0, 0}, kCoinDigits);
                    }});
    for (const Chip& c : kChips)
        arts.push_back({"COINBUTTON_" + std::to_string(c.value), kButtonFrame, kButtonFrame, 3,
                        [c](cairo_t* cr, int f) { DrawCoinButton(cr, c, f); }});
    return arts;
}

// "" when every digit's ink (and `edge` round it) fits inside its frame's margin; else what
// does not (a font other than the one asked for, say).
std::string DigitsFit(cairo_t* cr, const Art& a, const Font& font, double edge) {
    for (int d = 0; d <= 9; ++d) {
        cairo_save(cr);
        cairo_scale(cr, kTexelsPerUnit, kTexelsPerUnit);  // world units
        cairo_new_path(cr);
        TextPath(cr, std::to_string(d), 0, 0, font, "0123456789");
        double x0, y0, x1, y1;
        cairo_path_extents(cr, &x0, &y0, &x1, &y1);
        cairo_new_path(cr);
        cairo_restore(cr);
        const double room = 2.0 * kAtlas.frameMargin / kTexelsPerUnit + 2 * edge;
        if (x1 - x0 + room > a.w || y1 - y0 + room > a.h) {
            char size[64];
            std::snprintf(size, sizeof size, "%.1f x %.1f", x1 - x0, y1 - y0);
            return "region " + a.name + ": digit " + std::to_string(d) + " of '" + font.family + "' is " +
                   size + " units, too large for its frame";
        }
    }
    return "";
}

std::string BuildAtlas(Atlas& atlas) {
    return Build(atlas, TableArts(), kAtlas, [&atlas](cairo_t* cr) {
        std::string error = DigitsFit(cr, atlas.Get("DIGITS_TABLE"), kTableDigits, 0);
        if (error.empty()) error = DigitsFit(cr, atlas.Get("DIGITS_TRACK"), kTrackDigits, kLitDigitEdge);
        if (error.empty()) error = DigitsFit(cr, atlas.Get("DIGITS_SMALL"), kSmallDigits, 0);
        if (error.empty()) error = DigitsFit(cr, atlas.Get("DIGITS_COIN"), kCoinDigits, kCoinDigitEdge);
        return error;
    });
}

Json Num(double v) {
    v = Round2(v);
    if (v == std::floor(v)) return static_cast<int64_t>(v);
    return v;
}

Json Pair(Point p) {
    return Json::array({Num(p.x), Num(p.y)});
}

Json RacetrackJson() {
    Json cells = Json::array();
    for (const TrackCell& c : TrackCells())
        cells.push_back({{"number", c.number},
                         {"region", TrackRegion(c)},
                         {"position", Pair(c.position)},
                         {"label", Pair(c.label)},
                         {"collider", {{"center", Pair(c.colliderCenter)}, {"size", Pair(c.colliderSize)}}}});
    Json series = Json::array();
    for (const Series& s : kSeries)
        series.push_back({{"name", s.name},
                          {"label", s.label},
                          {"position", Pair({(s.left + s.right) / 2, 0})},
                          {"size", Pair({s.right - s.left, kSeriesH})}});
    return {
        {"track", {{"region", "TRACK"}, {"position", Pair({0, 0})}}}, {"cells", cells}, {"series", series}};
}

// ---- checking what was written -------------------------------------------------------------------

// Every region the game names, and its number of frames.
const std::vector<std::pair<std::string, int>> kExpectedRegions = {
    {"TABLE", 1},          {"NF_RED", 3},         {"NF_BLACK", 3},       {"NF_ZERO", 3},
    {"FIELD_FIRST12", 1},  {"FIELD_SECOND12", 1}, {"FIELD_THIRD12", 1},  {"FIELD_1TO18", 1},
    {"FIELD_EVEN", 1},     {"FIELD_RED", 1},      {"FIELD_BLACK", 1},    {"FIELD_ODD", 1},
    {"FIELD_19TO36", 1},   {"FIELD_COLUMN1", 1},  {"FIELD_COLUMN2", 1},  {"FIELD_COLUMN3", 1},
    {"DIGITS_TABLE", 10},  {"DIGITS_SMALL", 10},  {"WC_BADGE", 1},       {"FELT", 1},
    {"TRACK", 1},          {"RB_RED", 3},         {"RB_BLACK", 3},       {"RB_0", 3},
    {"RB_3", 3},           {"RB_5", 3},           {"RB_8", 3},           {"RB_10", 3},
    {"RB_11", 3},          {"RB_12", 3},          {"RB_23", 3},          {"RB_26", 3},
    {"RB_30", 3},          {"RB_32", 3},          {"RB_35", 3},          {"DIGITS_TRACK", 20},
    {"COIN", 5},           {"DIGITS_COIN", 10},   {"COINBUTTON_10", 3},  {"COINBUTTON_50", 3},
    {"COINBUTTON_100", 3}, {"COINBUTTON_500", 3}, {"COINBUTTON_1000", 3}};

// The chips' art in the written atlas (its regions present, with their frames): every chip a
// round opaque disc of its radius with its shadow to the bottom right; every digit, in any
// place of an amount of up to four digits set as the game sets them, inside the centre disc;
// a button's lit look brighter round its chip than the plain one, its disabled look greyer and
// darker.
std::string CheckChips(const std::vector<Rect>& rects, const std::vector<uint8_t>& rgba, int w,
                       const std::string& png) {
    auto region = [&](const std::string& name) -> const Rect& {
        return *std::find_if(rects.begin(), rects.end(), [&](const Rect& r) { return r.name == name; });
    };
    auto texel = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; };
    constexpr double T = kTexelsPerUnit;
    char text[160];

    const Rect& coin = region("COIN");
    const int cw = coin.w / coin.frames;
    for (int f = 0; f < coin.frames; ++f) {
        const double cx = coin.x + f * cw + cw / 2.0, cy = coin.y + coin.h / 2.0;
        for (int y = coin.y; y < coin.y + coin.h; ++y)
            for (int x = coin.x + f * cw; x < coin.x + (f + 1) * cw; ++x)
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) < (kCoinRadius - 0.5) * T && texel(x, y)[3] != 255)
                    return png + ": region COIN frame " + std::to_string(f) +
                           " is not a round chip of radius " + std::to_string(static_cast<int>(kCoinRadius)) +
                           " in the middle of its frame";
        const int d = static_cast<int>(std::lround((kCoinRadius + 0.5) * T / std::sqrt(2.0)));
        const uint8_t lowerRight = texel(static_cast<int>(cx) + d, static_cast<int>(cy) + d)[3],
                      upperLeft = texel(static_cast<int>(cx) - d - 1, static_cast<int>(cy) - d - 1)[3];
        if (lowerRight < 64 || upperLeft != 0)
            return png + ": region COIN frame " + std::to_string(f) +
                   ": its shadow does not fall to the bottom right";
    }

    const Rect& digits = region("DIGITS_COIN");
    const int dw = digits.w / digits.frames;
    for (int place = 0; place < kCoinMaxDigits; ++place) {
        const double offset = (place - (kCoinMaxDigits - 1) / 2.0) * kCoinDigitPitch * T;
        for (int f = 0; f < digits.frames; ++f)
            for (int v = 0; v < digits.h; ++v)
                for (int u = 0; u < dw; ++u) {
                    if (texel(digits.x + f * dw + u, digits.y + v)[3] == 0) continue;
                    const double r = std::hypot(offset + u + 0.5 - dw / 2.0, v + 0.5 - digits.h / 2.0) / T;
                    if (r > kCoinDiscRadius) {
                        std::snprintf(text, sizeof text,
                                      ": region DIGITS_COIN: digit %d in place %d of %d reaches %.1f units "
                                      "from a chip's centre, outside its disc of %.1f",
                                      f, place + 1, kCoinMaxDigits, r, kCoinDiscRadius);
                        return png + text;
                    }
                }
    }

    for (const Chip& chip : kChips) {
        const Rect& b = region("COINBUTTON_" + std::to_string(chip.value));
        const int bw = b.w / b.frames;
        // Mean luminance and chroma of a frame's visible texels, and the luminance of the ring
        // between the chip and the plate's edge.
        struct Look {
            double luminance = 0, chroma = 0, ring = 0;
        };
        Look looks[3];
        for (int f = 0; f < 3; ++f) {
            double weight = 0, ringWeight = 0;
            const double cx = b.x + f * bw + bw / 2.0, cy = b.y + b.h / 2.0;
            for (int y = b.y; y < b.y + b.h; ++y)
                for (int x = b.x + f * bw; x < b.x + (f + 1) * bw; ++x) {
                    const uint8_t* t = texel(x, y);
                    const double a = t[3] / 255.0, r = t[0] / 255.0, g = t[1] / 255.0, bl = t[2] / 255.0;
                    const double l = 0.3 * r + 0.59 * g + 0.11 * bl;
                    looks[f].luminance += a * l;
                    looks[f].chroma += a * (std::max({r, g, bl}) - std::min({r, g, bl}));
                    weight += a;
                    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / T;
                    if (d > kCoinRadius * kButtonChip + 1 && d < kButtonPlate - 1) {
                        looks[f].ring += a * l;
                        ringWeight += a;
                    }
                }
            looks[f].luminance /= weight, looks[f].chroma /= weight, looks[f].ring /= ringWeight;
        }
        const std::string name = png + ": region " + b.name;
        if (looks[1].ring < 2 * looks[0].ring) return name + ": frame 1 (on) is not lit round its chip";
        if (looks[2].luminance > 0.7 * looks[0].luminance || looks[2].chroma > 0.4 * looks[0].chroma)
            return name + ": frame 2 (disabled) is not greyer and darker than frame 0 (off)";
    }
    return "";
}

// The first fault of the written files, or "" when there is none.
std::string CheckOutput(const std::filesystem::path& dir) {
    // A highlight's third frame is clear; every other frame shows something.
    const Rules rules{.expected = kExpectedRegions, .clearFrame = [](const Rect& r, int f) {
                          return f == 2 && (r.name.rfind("NF_", 0) == 0 || r.name.rfind("RB_", 0) == 0);
                      }};
    Written out;
    if (std::string fault = ReadBack(dir, "table", kAtlas, rules, out); !fault.empty()) return fault;
    const std::string& png = out.png;
    const std::vector<Rect>& rects = out.rects;
    const std::vector<uint8_t>& rgba = out.rgba;
    const int w = out.w;
    const std::string trackFile = (dir / "racetrack.json").string();
    Json track;
    try {
        track = Json::parse(std::ifstream(trackFile));
    } catch (const std::exception& e) {
        return trackFile + ": cannot be read back: " + e.what();
    }

    if (const std::string fault = CheckChips(rects, rgba, w, png); !fault.empty()) return fault;

    // 37 cells of distinct numbers, each next to the one before it on the wheel, going round the
    // track the same way, each with its region.
    const Json& cells = track.at("cells");
    if (cells.size() != 37) return trackFile + ": " + std::to_string(cells.size()) + " cells, not 37";
    std::set<int> numbers;
    int step = 0;
    double turned = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Json& c = cells[i];
        const Json& d = cells[(i + 1) % cells.size()];
        const int n = c.at("number"), m = d.at("number");
        if (n < 0 || n > 36 || !numbers.insert(n).second)
            return trackFile + ": cell " + std::to_string(i) + ": number " + std::to_string(n) +
                   " is not new";
        const std::string region = c.at("region");
        if (!out.Find(region)) return trackFile + ": cell " + std::to_string(n) + ": no region " + region;
        const int at =
            static_cast<int>(std::find(std::begin(kWheel), std::end(kWheel), n) - std::begin(kWheel));
        const int next =
            static_cast<int>(std::find(std::begin(kWheel), std::end(kWheel), m) - std::begin(kWheel));
        const int s = (next - at + 37) % 37 == 1 ? 1 : (at - next + 37) % 37 == 1 ? -1 : 0;
        if (s == 0 || (step != 0 && s != step))
            return trackFile + ": cells " + std::to_string(n) + " and " + std::to_string(m) +
                   " are not neighbours in wheel order";
        step = s;
        auto labelAngle = [](const Json& cell) {
            return std::atan2(
                static_cast<double>(cell.at("position")[1]) + static_cast<double>(cell.at("label")[1]),
                static_cast<double>(cell.at("position")[0]) + static_cast<double>(cell.at("label")[0]));
        };
        double turn = labelAngle(c) - labelAngle(d);  // clockwise: the angle falls
        if (turn < 0) turn += 2 * M_PI;
        turned += turn;
    }
    if (std::abs(turned - 2 * M_PI) > 1e-6)
        return trackFile + ": the cells do not go once round the track in order";
    // The two caps mirror each other about x = 0, and so must their cells.
    for (const Json& c : cells) {
        if (c.at("region") == "RB_RED" || c.at("region") == "RB_BLACK") continue;
        const Json position = Json::array({Num(-c.at("position")[0].get<double>()), c.at("position")[1]});
        const Json label = Json::array({Num(-c.at("label")[0].get<double>()), c.at("label")[1]});
        const Json& collider = c.at("collider");
        const bool mirrored = std::any_of(cells.begin(), cells.end(), [&](const Json& d) {
            return d.at("position") == position && d.at("label") == label &&
                   d.at("collider").at("size") == collider.at("size") &&
                   Num(-d.at("collider").at("center")[0].get<double>()) == collider.at("center")[0];
        });
        if (!mirrored)
            return trackFile + ": cell " + std::to_string(c.at("number").get<int>()) +
                   " has no mirror image on the other cap";
    }
    if (track.at("series").size() != 4) return trackFile + ": not 4 series";
    return "";
}

// ---- the racetrack's scene nodes -----------------------------------------------------------------

Json Vec3(Point p, double z) {
    return Json::array({Num(p.x), Num(p.y), Num(z)});
}

Json SpriteComponent(const std::string& region) {
    return {{"type", "SpriteScript"}, {"TextureAtlas", "/TableAtlas"}, {"TextureName", region}};
}

// The field of the number's highlight animation in its RbNumberFieldScript.
std::string AnimationField(int n) {
    if (n == 0) return "ZeroField";
    const bool own = n == 3 || n == 5 || n == 12 || n == 23 || n == 30 || n == 32 || n == 8 || n == 10 ||
                     n == 11 || n == 26 || n == 35;
    const std::string colour = IsRed(n) ? "RedField" : "BlackField";
    return own ? colour + std::to_string(n) : colour;
}

Json RacetrackNodes(const std::string& root) {
    Json nodes = Json::array();
    nodes.push_back({{"name", "Track"},
                     {"position", Vec3({0, 0}, 20)},
                     {"components", Json::array({SpriteComponent("TRACK")})}});
    for (const TrackCell& c : TrackCells()) {
        const std::string name = "RB_" + std::to_string(c.number);
        const std::string type =
            c.number == 0 ? "FIELD_0" : (IsRed(c.number) ? "RFIELD_" : "BFIELD_") + std::to_string(c.number);
        Json places = Json::array();
        places.push_back({{"name", "0"},
                          {"position", Vec3({0, 0}, 0)},
                          {"components", Json::array({SpriteComponent("DIGITS_TRACK")})}});
        if (c.number >= 10)
            places.push_back({{"name", "1"},
                              {"position", Vec3({-kTrackDigitPitch, 0}, 0)},
                              {"components", Json::array({SpriteComponent("DIGITS_TRACK")})}});
        Json digits = {{"name", "Number"},
                       {"position", Vec3(c.label, -5)},
                       {"components", Json::array({{{"type", "SpriteDigitsScript"},
                                                    {"DefaultValue", c.number},
                                                    {"ShowMinDigits", 1},
                                                    {"HideUnusedDigitsFlag", true},
                                                    {"Xalign", "ALIGN_CENTER"}}})},
                       {"children", places}};
        Json field = {
            {"type", "RbNumberFieldScript"}, {"FieldTyp", type}, {"Number", root + "/" + name + "/Number"}};
        field[AnimationField(c.number)] = root + "/" + name + ":SpriteFrameAniScript";
        nodes.push_back({{"name", name},
                         {"position", Vec3(c.position, 10)},
                         {"components", Json::array({SpriteComponent(TrackRegion(c)),
                                                     {{"type", "SpriteFrameAniScript"},
                                                      {"BeginFrameNr", 0},
                                                      {"EndFrameNr", 1},
                                                      {"NrOfFramesToPlay", 0},
                                                      {"TimePerFrame", 0.25}},
                                                     {{"type", "BoxCollider"},
                                                      {"Center", Vec3(c.colliderCenter, 0)},
                                                      {"Size", Vec3(c.colliderSize, 1)}},
                                                     field})},
                         {"children", Json::array({digits})}});
    }
    for (const Series& s : kSeries)
        nodes.push_back(
            {{"name", s.name},
             {"position", Vec3({(s.left + s.right) / 2, 0}, 10)},
             {"components",
              Json::array({{{"type", "BoxCollider"}, {"Size", Vec3({s.right - s.left, kSeriesH}, 1)}},
                           {{"type", "RbSeriesFieldScript"}, {"FieldTyp", s.name}}})}});
    return nodes;
}

// ---- the preview -------------------------------------------------------------------------------

// A screen of the game's reference size (1280 x 720 units, the origin in its middle) at `scale`
// pixels a unit, on which sprites are drawn as the GPU does: bilinear samples of the straight
// atlas, blended by their alpha.
struct Screen {
    int scale, w, h;
    std::vector<float> rgb;
    explicit Screen(int s) : scale(s), w(1280 * s), h(720 * s), rgb(static_cast<size_t>(w) * h * 3, 0.0f) {}

    void Sprite(const Atlas& atlas, const std::string& region, int frame, Point centre, Point size = {0, 0}) {
        const Art& a = atlas.Get(region);
        if (size.x == 0) size = {a.w, a.h};
        const int m = a.stretched ? kAtlas.frameMargin : 0;
        const double u0 = a.x + frame * a.FrameW(kAtlas) + m, v0 = a.y + m;
        const double uw = a.FrameW(kAtlas) - 2 * m, vh = a.FrameH(kAtlas) - 2 * m;
        const double left = (centre.x - size.x / 2 + 640) * scale,
                     right = (centre.x + size.x / 2 + 640) * scale;
        const double top = (360 - centre.y - size.y / 2) * scale,
                     bottom = (360 - centre.y + size.y / 2) * scale;
        for (int py = std::max(0, static_cast<int>(std::ceil(top - 0.5)));
             py < std::min<double>(h, bottom - 0.5); ++py)
            for (int px = std::max(0, static_cast<int>(std::ceil(left - 0.5)));
                 px < std::min<double>(w, right - 0.5); ++px) {
                const double tx = u0 + (px + 0.5 - left) / (right - left) * uw - 0.5;
                const double ty = v0 + (py + 0.5 - top) / (bottom - top) * vh - 0.5;
                const int x0 = static_cast<int>(std::floor(tx)), y0 = static_cast<int>(std::floor(ty));
                const double fx = tx - x0, fy = ty - y0;
                double c[4] = {0, 0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    const int sx = std::clamp(x0 + (k & 1), 0, atlas.w - 1),
                              sy = std::clamp(y0 + (k >> 1), 0, atlas.h - 1);
                    const double wgt = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
                    const uint8_t* t = &atlas.rgba[(static_cast<size_t>(sy) * atlas.w + sx) * 4];
                    for (int ch = 0; ch < 4; ++ch)
                        c[ch] += wgt * t[ch] / 255.0;
                }
                float* d = &rgb[(static_cast<size_t>(py) * w + px) * 3];
                for (int ch = 0; ch < 3; ++ch)
                    d[ch] = static_cast<float>(c[ch] * c[3] + d[ch] * (1 - c[3]));
            }
    }

    void Number(const Atlas& atlas, const std::string& region, int value, int frameOffset, Point centre,
                double pitch) {
        const std::string text = std::to_string(value);
        for (size_t i = 0; i < text.size(); ++i) {
            const double x = centre.x + (i - (text.size() - 1) / 2.0) * pitch;
            Sprite(atlas, region, text[i] - '0' + frameOffset, {x, centre.y});
        }
    }

    bool Write(const std::string& file) const {
        std::vector<uint8_t> out(rgb.size());
        for (size_t i = 0; i < rgb.size(); ++i)
            out[i] = static_cast<uint8_t>(std::lround(std::clamp(rgb[i], 0.0f, 1.0f) * 255));
        return stbi_write_png(file.c_str(), w, h, 3, out.data(), w * 3) != 0;
    }
};

// The table above the racetrack, with every number, a few lit and dark highlights and a badge,
// chips with their amounts, and the chip buttons beside the table.
void Compose(Screen& s, const Atlas& atlas) {
    s.Sprite(atlas, "FELT", 0, {0, 0}, {1280, 720});
    const Point table = {0, 150}, one = {table.x - kTableX, table.y - kTableY};
    s.Sprite(atlas, "TABLE", 0, table);
    auto cell = [&](int n) { return Point{one.x + NumberCentre(n).x, one.y + NumberCentre(n).y}; };
    s.Sprite(atlas, "NF_ZERO", 0, {one.x + kZeroX, one.y + kZeroY});
    const std::pair<int, int> lights[] = {{14, 0}, {17, 0}, {20, 1}, {21, 1}, {32, 0}, {35, 1}};
    for (const auto& [n, frame] : lights)
        s.Sprite(atlas, IsRed(n) ? "NF_RED" : "NF_BLACK", frame, cell(n));
    s.Sprite(atlas, "FIELD_SECOND12", 0, {one.x + kDozenX + kDozenW, one.y + kDozenY});
    s.Sprite(atlas, "FIELD_RED", 0, {one.x + kChanceX + 2 * kChanceW, one.y + kChanceY});
    s.Sprite(atlas, "FIELD_19TO36", 0, {one.x + kChanceX + 5 * kChanceW, one.y + kChanceY});
    s.Sprite(atlas, "FIELD_COLUMN3", 0, {one.x + kColumnX, one.y + 2 * kCellH});
    // Digits go on whole units, so that at 1x each pixel is the mean of 2 x 2 texels.
    auto whole = [](Point p) { return Point{std::floor(p.x), std::floor(p.y)}; };
    s.Number(atlas, "DIGITS_TABLE", 0, 0, whole({one.x + kZeroX, one.y + kZeroY}), kTableDigitPitch);
    for (int n = 1; n <= 36; ++n)
        s.Number(atlas, "DIGITS_TABLE", n, 0, whole(cell(n)), kTableDigitPitch);

    const Point track = {0, -215};
    s.Sprite(atlas, "TRACK", 0, track);
    const std::set<int> lit = {0, 11, 19, 5, 28}, dark = {32, 8, 6};
    for (const TrackCell& c : TrackCells()) {
        const Point at = {track.x + c.position.x, track.y + c.position.y};
        if (lit.count(c.number) || dark.count(c.number))
            s.Sprite(atlas, TrackRegion(c), lit.count(c.number) ? 0 : 1, at);
        s.Number(atlas, "DIGITS_TRACK", c.number, lit.count(c.number) ? 10 : 0,
                 whole({at.x + c.label.x, at.y + c.label.y}), kTrackDigitPitch);
    }
    s.Sprite(atlas, "WC_BADGE", 0, {0, -70});
    s.Number(atlas, "DIGITS_SMALL", 27, 0, {0, -70}, kSmallDigitPitch);

    // Chips with their amounts: on red, black, green and lit cells, on a split and a corner,
    // on the racetrack, and each kind on the felt.
    auto chip = [&](int kind, int amount, Point at) {
        s.Sprite(atlas, "COIN", kind, at);
        s.Number(atlas, "DIGITS_COIN", amount, 0, at, kCoinDigitPitch);
    };
    auto between = [](Point a, Point b) { return Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    chip(0, 10, cell(7));
    chip(2, 100, cell(26));
    chip(1, 50, cell(14));
    chip(2, 100, cell(20));
    chip(3, 500, cell(29));
    chip(4, 1000, cell(27));
    chip(0, 250, between(cell(31), cell(35)));
    chip(1, 50, between(cell(10), cell(13)));
    chip(2, 100, {one.x + kZeroX - 4, one.y + kZeroY});
    chip(4, 9990, {one.x + kChanceX + 5 * kChanceW, one.y + kChanceY});
    chip(3, 500, {track.x - 253 + 6 * kTrackCellW, track.y + kTopRowY});
    for (int k = 0; k < 5; ++k)
        chip(k, kChips[k].value, {-540, 240.0 - 60 * k});

    // The chip buttons in their three looks: off, on, disabled.
    for (int k = 0; k < 5; ++k)
        for (int f = 0; f < 3; ++f)
            s.Sprite(atlas, "COINBUTTON_" + std::to_string(kChips[k].value), f,
                     {440.0 + 70 * f, 290.0 - 70 * k});
}

bool WritePreview(const Atlas& atlas, const std::string& file) {
    std::string twice = file;
    const size_t dot = twice.rfind('.');
    twice.insert(dot == std::string::npos || dot < twice.find_last_of('/') + 1 ? twice.size() : dot, "@2x");
    for (int scale : {1, 2}) {
        Screen s(scale);
        Compose(s, atlas);
        if (!s.Write(scale == 1 ? file : twice)) return false;
    }
    return true;
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "table_art: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (argc == 3 && mode == "--racetrack-nodes") {
        std::cout << RacetrackNodes(argv[2]).dump(2) << "\n";
        return 0;
    }
    if (argc != 2 && !(argc == 3 && mode == "--preview")) {
        std::fprintf(
            stderr,
            "usage: table_art OUT_DIR | table_art --preview FILE | table_art --racetrack-nodes ROOT\n");
        return 2;
    }
    Atlas atlas;
    if (std::string error = BuildAtlas(atlas); !error.empty()) return Fail(error);
    if (mode == "--preview")
        return WritePreview(atlas, argv[2]) ? 0 : Fail(std::string("cannot write ") + argv[2]);

    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "table";
    if (std::string error = Write(atlas, kAtlas, dir, "table"); !error.empty()) return Fail(error);
    if (!WriteJson(dir / "racetrack.json", RacetrackJson())) return Fail("cannot write into " + dir.string());
    const std::string fault = CheckOutput(dir);
    if (!fault.empty()) return Fail(fault);
    return 0;
}
