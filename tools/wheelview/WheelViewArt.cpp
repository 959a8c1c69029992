// wheelview_art: draws the wheel view's pictures with Cairo, from the pocket layout the physics
// builds its pockets from (wheel/PocketLayout.h) and the wheel's figures (geometry.json).
//
//   wheelview_art OUT_DIR GEOMETRY_JSON   writes OUT_DIR/wheelview/wheelview.atlas_tex.png and
//                                         wheelview.regions.json, then reads them back and checks them
//   wheelview_art --rotor-nodes [FILE]    the rotor's scene nodes (templates/wheelview/Rotor.json),
//                                         to standard output or into FILE
//   wheelview_art --check-rotor FILE      fails with one line unless FILE is what --rotor-nodes makes
//
// Two texels a world unit, as the table's atlas. Every picture is seen from above (-z) with +x
// to the right and +y up, as the wheel view's camera shows the wheel.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ArtAtlas.h"
#include "ArtPaint.h"
#include "wheel/PocketLayout.h"

namespace {

using namespace ArtAtlas;
using namespace ArtPaint;

constexpr int kTexelsPerUnit = 2;
// 2048 texels wide and at most 4096 high, regions two texels apart on shelves, frames with one
// clear texel inside their edges.
constexpr Params kAtlas{.texelsPerUnit = kTexelsPerUnit, .maxH = 4096};
constexpr double kDeg = M_PI / 180.0;

// ---- the wheel's figures ---------------------------------------------------------------------

struct Geometry {
    double rimRadius = 0;    // the bowl's outer wall
    double lipRadius = 0;    // the inner edge of the lip over the track
    double trackInner = 0;   // where the ball track meets the stator
    double statorInner = 0;  // the stator's inner edge, above the rotor's outer ring
    double domeRadius = 0;   // the rotor's middle at the pockets' inner wall
    double deflectorRadius = 0;
    double ballRadius = 0;
    std::vector<double> diamondAngles;
};

// Reads what the pictures need; "" or one line naming the file and the field.
std::string ReadGeometry(const std::filesystem::path& file, Geometry& g) {
    const std::string name = file.string();
    Json j;
    try {
        std::ifstream in(file);
        if (!in) return name + ": cannot be read";
        j = Json::parse(in);
    } catch (const std::exception&) {
        return name + ": not valid JSON";
    }
    if (!j.is_object()) return name + ": not an object";
    auto number = [&](const char* field, double lo, double hi, double& out) -> std::string {
        if (!j.contains(field) || !j[field].is_number())
            return name + ": field " + field + ": missing or not a number";
        out = j[field].get<double>();
        if (!(out >= lo && out <= hi)) return name + ": field " + field + ": out of range";
        return "";
    };
    // A profile: at least two [radius, height] pairs of numbers.
    auto profile = [&](const char* field, std::vector<double>& radii) -> std::string {
        const std::string bad = name + ": field " + field + ": not a list of [radius, height] pairs";
        if (!j.contains(field) || !j[field].is_array() || j[field].size() < 2) return bad;
        for (const Json& p : j[field]) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return bad;
            const double r = p[0].get<double>();
            if (!(r >= 0 && r <= 1000)) return bad;
            radii.push_back(r);
        }
        return "";
    };
    std::string e;
    std::vector<double> track, rim, dome;
    if (!(e = number("rimRadius", 100, 1000, g.rimRadius)).empty()) return e;
    if (!(e = number("ballRadius", 1, 50, g.ballRadius)).empty()) return e;
    if (!(e = number("deflectorRadius", 1, 1000, g.deflectorRadius)).empty()) return e;
    if (!(e = profile("trackProfile", track)).empty()) return e;
    if (!(e = profile("rimProfile", rim)).empty()) return e;
    if (!(e = profile("domeProfile", dome)).empty()) return e;
    if (!j.contains("diamondAngles") || !j["diamondAngles"].is_array() || j["diamondAngles"].size() > 64)
        return name + ": field diamondAngles: not a list of angles";
    for (const Json& a : j["diamondAngles"]) {
        if (!a.is_number()) return name + ": field diamondAngles: not a list of angles";
        g.diamondAngles.push_back(a.get<double>());
    }
    g.statorInner = *std::min_element(track.begin(), track.end());
    g.trackInner = track[track.size() - 2];
    g.lipRadius = rim.back();
    g.domeRadius = dome.front();
    if (!(g.statorInner < g.trackInner && g.trackInner < g.lipRadius && g.lipRadius < g.rimRadius))
        return name + ": field trackProfile: the stator, track and lip do not lie inside the rim in order";
    if (!(g.deflectorRadius > g.statorInner && g.deflectorRadius < g.rimRadius))
        return name + ": field deflectorRadius: not on the stator";
    return "";
}

// ---- the rotor, from the pocket layout -------------------------------------------------------

// Radii in the wheel's frame: the pockets as the physics has them, the band of the numbers
// outside them, the rotor's wooden outer ring under the stator's edge.
double PocketIn() {
    return PocketLayout::PocketInnerRadius();
}
double PocketOut() {
    return PocketLayout::PocketOuterRadius();
}
constexpr double kNumberBandOut = 194.0;
double NumberRadius() {
    return (PocketOut() + kNumberBandOut) / 2;
}
// A pocket's sprite: the wedge from the pocket's inner wall to the number band's outer edge,
// pointing along +x; its frame's centre lies kWedgeCentre from the wheel's axis.
constexpr double kWedgeW = 74, kWedgeH = 36;
double WedgeCentre() {
    return PocketIn() - 2 + kWedgeW / 2;
}
constexpr double kNumberW = 24, kNumberH = 18;
constexpr double kTurretSide = 84;
constexpr int kTurretFrames = 80;
constexpr double kTurretDegreesPerFrame = 4.5;
constexpr double kBallSide = 12;
constexpr double kOpeningW = 320, kOpeningH = 72;
constexpr int kOpeningFrames = 8;

constexpr int kRedNumbers[18] = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
bool IsRed(int n) {
    return std::find(std::begin(kRedNumbers), std::end(kRedNumbers), n) != std::end(kRedNumbers);
}
const char* PocketRegion(int n) {
    return n == 0 ? "POCKET_GREEN" : IsRed(n) ? "POCKET_RED" : "POCKET_BLACK";
}

// The turret's angle in frame f, degrees counter-clockwise: the wheel shows frame
// 79 - (its angle / 4.5), so frame 79 stands at 0 degrees and each frame before it 4.5 further on.
double TurretAngle(int f) {
    return (kTurretFrames - 1 - f) * kTurretDegreesPerFrame;
}

// ---- colours and drawing helpers --------------------------------------------------------------

Colour Scaled(Colour c, double k) {
    return {std::min(1.0, c.r * k), std::min(1.0, c.g * k), std::min(1.0, c.b * k), c.a};
}
constexpr Colour kRed = Rgb(0xb3141b);
constexpr Colour kBlack = Rgb(0x161616);
constexpr Colour kGreen = Rgb(0x138a3f);
constexpr Colour kWood = Rgb(0x7a3f1c);  // polished mahogany
constexpr Colour kWoodDark = Rgb(0x3e1c0b);
constexpr Colour kWoodLight = Rgb(0xa9643a);
constexpr Colour kBrass = Rgb(0xc9a449);
constexpr Colour kSilver = Rgb(0xc8ccd2);
constexpr Colour kGold = Rgb(0xe3c266);
constexpr Colour kIvory = Rgb(0xf4eedc);

void Stop(cairo_pattern_t* p, double at, Colour c) {
    cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, c.a);
}
void Disc(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}
void Ring(cairo_t* cr, double r0, double r1) {
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Disc(cr, 0, 0, r1);
    Disc(cr, 0, 0, r0);
}
// A ring filled with a radial gradient from c0 at r0 to c1 at r1.
void ShadedRing(cairo_t* cr, double r0, double r1, Colour c0, Colour c1) {
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, r0, 0, 0, r1);
    Stop(p, 0, c0);
    Stop(p, 1, c1);
    Ring(cr, r0, r1);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}
void Circle(cairo_t* cr, double r, double width, Colour c) {
    cairo_new_path(cr);
    Disc(cr, 0, 0, r);
    cairo_set_line_width(cr, width);
    SetColour(cr, c);
    cairo_stroke(cr);
}
// The grain of turned wood: thin light and dark circles of varying strength, the same every build.
void WoodGrain(cairo_t* cr, double r0, double r1, double strength) {
    uint32_t seed = 12345u + static_cast<uint32_t>(r0 * 7);
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24);
    };
    for (double r = r0 + 0.8; r < r1 - 0.4; r += 0.9 + 1.6 * next()) {
        const bool light = next() < 0.5;
        Circle(
            cr, r, 0.3 + 0.5 * next(),
            light ? Colour{1, 0.85, 0.65, strength * next()} : Colour{0.1, 0.03, 0, strength * 1.4 * next()});
    }
}
// Light from the upper left over a disc of radius r: brighter there, darker at the lower right.
void LightFromUpperLeft(cairo_t* cr, double r, double strength) {
    cairo_pattern_t* p = cairo_pattern_create_linear(-r * 0.7, r * 0.7, r * 0.7, -r * 0.7);
    Stop(p, 0, {1, 0.95, 0.85, strength});
    Stop(p, 0.5, {1, 1, 1, 0});
    Stop(p, 1, {0, 0, 0, strength * 1.2});
    cairo_new_path(cr);
    Disc(cr, 0, 0, r);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Adds `text` to the path in DejaVu Sans Bold, its ink centred on (x, y), upright.
void TextPath(cairo_t* cr, const std::string& text, double x, double y, double em, double squeeze) {
    ArtPaint::CentredTextPath(cr, text, x, y, em * squeeze * kTexelsPerUnit, em * kTexelsPerUnit,
                              "0123456789");
}

// ---- the pictures -----------------------------------------------------------------------------

// The bowl out to the rim: a dark well under the rotor, the stator sloping down to it with the
// diamonds, the polished ball track, and the rim with its lip, darker, with a bevel's highlight.
void DrawBowl(cairo_t* cr, const Geometry& g) {
    cairo_new_path(cr);
    Disc(cr, 0, 0, g.statorInner + 1);
    SetColour(cr, Rgb(0x120805));
    cairo_fill(cr);
    ShadedRing(cr, g.statorInner, g.trackInner, Scaled(kWood, 0.62), kWood);
    WoodGrain(cr, g.statorInner, g.trackInner, 0.25);
    ShadedRing(cr, g.trackInner, g.lipRadius, Scaled(kWoodLight, 0.9), kWoodLight);
    WoodGrain(cr, g.trackInner, g.lipRadius, 0.18);
    ShadedRing(cr, g.lipRadius, g.rimRadius, kWoodDark, Scaled(kWoodDark, 0.7));
    WoodGrain(cr, g.lipRadius, g.rimRadius, 0.2);
    // The lip's shadow on the track, the bevel's highlight on its inner edge, the outer edge.
    Circle(cr, g.lipRadius - 1.2, 2.4, {0, 0, 0, 0.35});
    Circle(cr, g.lipRadius + 0.9, 1.4, {1, 0.86, 0.62, 0.55});
    Circle(cr, g.rimRadius - 0.8, 1.6, {0, 0, 0, 0.55});
    // The stator's edge over the rotor and the seam between stator and track.
    Circle(cr, g.statorInner + 0.6, 1.2, Scaled(kBrass, 0.9));
    Circle(cr, g.trackInner, 0.8, {0, 0, 0, 0.3});
    LightFromUpperLeft(cr, g.rimRadius, 0.16);
    // The diamonds: chrome rhombi, alternately along the radius and across it.
    for (size_t i = 0; i < g.diamondAngles.size(); ++i) {
        const double a = g.diamondAngles[i] * kDeg;
        cairo_save(cr);
        cairo_translate(cr, g.deflectorRadius * std::cos(a), g.deflectorRadius * std::sin(a));
        cairo_rotate(cr, a + (i % 2 ? M_PI / 2 : 0));
        const double l = 8, w = 3.6;
        cairo_new_path(cr);
        cairo_move_to(cr, l, 0);
        cairo_line_to(cr, 0, w);
        cairo_line_to(cr, -l, 0);
        cairo_line_to(cr, 0, -w);
        cairo_close_path(cr);
        SetColour(cr, {0, 0, 0, 0.4});
        cairo_set_line_width(cr, 1.6);
        cairo_stroke_preserve(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, w, 0, -w);
        Stop(p, 0, Rgb(0xf4f6f8));
        Stop(p, 0.5, kSilver);
        Stop(p, 1, Rgb(0x6c7078));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    }
}

// The rotor's middle: the wooden cone rising to the turret, the brass ring at the pockets' inner
// wall, the floor under the pockets with the frets, and the wooden outer ring beyond the numbers.
void DrawCone(cairo_t* cr, const Geometry& g) {
    const double outer = g.statorInner + 1;
    ShadedRing(cr, kNumberBandOut, outer, Scaled(kWood, 1.05), Scaled(kWood, 0.75));
    WoodGrain(cr, kNumberBandOut, outer, 0.22);
    ShadedRing(cr, PocketIn() - 1, kNumberBandOut, Rgb(0x1a0d06), Rgb(0x1a0d06));
    for (int k = 0; k < PocketLayout::kPockets; ++k) {
        const double a = PocketLayout::FretAngle(k) * kDeg;
        cairo_new_path(cr);
        cairo_move_to(cr, PocketIn() * std::cos(a), PocketIn() * std::sin(a));
        cairo_line_to(cr, kNumberBandOut * std::cos(a), kNumberBandOut * std::sin(a));
        cairo_set_line_width(cr, 1.6);
        SetColour(cr, kSilver);
        cairo_stroke(cr);
    }
    // The cone: light near the top, where it rises to the turret, darker toward the pockets.
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, g.domeRadius);
    Stop(p, 0, Scaled(kWoodLight, 1.15));
    Stop(p, 0.55, kWoodLight);
    Stop(p, 1, Scaled(kWood, 0.7));
    cairo_new_path(cr);
    Disc(cr, 0, 0, PocketIn());
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    WoodGrain(cr, 30, PocketIn() - 3, 0.2);
    Circle(cr, 30, 1.2, {0, 0, 0, 0.25});
    LightFromUpperLeft(cr, PocketIn(), 0.2);
    // The brass rings: at the pockets' inner wall and between the numbers and the wood.
    Circle(cr, PocketIn() - 0.8, 2.4, kBrass);
    Circle(cr, PocketIn() - 0.3, 0.7, {1, 0.95, 0.75, 0.7});
    Circle(cr, kNumberBandOut + 0.6, 1.6, kBrass);
    Circle(cr, outer - 0.8, 1.6, {0, 0, 0, 0.4});
}

// One pocket, pointing along +x between its two frets: the pocket in its colour, shaded deeper
// toward the cone, a brass line, the band where its number stands, and half of each fret.
void DrawPocket(cairo_t* cr, Colour c) {
    const double h = PocketLayout::kHalfStep * kDeg, cx = WedgeCentre();
    auto wedge = [&](double r0, double r1) {
        cairo_new_path(cr);
        cairo_arc(cr, -cx, 0, r1, -h, h);
        cairo_arc_negative(cr, -cx, 0, r0, h, -h);
        cairo_close_path(cr);
    };
    wedge(PocketIn(), PocketOut());
    cairo_pattern_t* p = cairo_pattern_create_radial(-cx, 0, PocketIn(), -cx, 0, PocketOut());
    Stop(p, 0, Scaled(c, 0.45));
    Stop(p, 0.7, Scaled(c, 0.85));
    Stop(p, 1, Scaled(c, 0.7));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    wedge(PocketOut(), kNumberBandOut);
    cairo_pattern_t* q = cairo_pattern_create_radial(-cx, 0, PocketOut(), -cx, 0, kNumberBandOut);
    Stop(q, 0, Scaled(c, 1.1));
    Stop(q, 1, Scaled(c, 0.9));
    cairo_set_source(cr, q);
    cairo_fill(cr);
    cairo_pattern_destroy(q);
    // The brass line between pocket and number.
    cairo_new_path(cr);
    cairo_arc(cr, -cx, 0, PocketOut(), -h, h);
    cairo_set_line_width(cr, 1.4);
    SetColour(cr, kBrass);
    cairo_stroke(cr);
    // Half a fret along each edge, inside the wedge, with a bright edge toward the light.
    for (int side = -1; side <= 1; side += 2) {
        const double a = side * h;
        const double inward = -side * 0.5;  // along the tangent, into the wedge
        const double tx = -std::sin(a) * inward, ty = std::cos(a) * inward;
        cairo_new_path(cr);
        cairo_move_to(cr, -cx + PocketIn() * std::cos(a) + tx, PocketIn() * std::sin(a) + ty);
        cairo_line_to(cr, -cx + kNumberBandOut * std::cos(a) + tx, kNumberBandOut * std::sin(a) + ty);
        cairo_set_line_width(cr, 1.0);
        SetColour(cr, side > 0 ? Rgb(0xeef0f3) : Rgb(0x9aa0a8));
        cairo_stroke(cr);
    }
}

void DrawNumber(cairo_t* cr, int n) {
    const std::string text = std::to_string(n);
    TextPath(cr, text, 0, 0, 15, text.size() > 1 ? 0.78 : 0.9);
    SetColour(cr, {0, 0, 0, 0.45});
    cairo_set_line_width(cr, 1.2);
    cairo_stroke_preserve(cr);
    SetColour(cr, Rgb(0xffffff));
    cairo_fill(cr);
}

// The turret seen from above, turned `degrees` counter-clockwise: a domed hub and four arms
// with a knob each, chrome lit from the upper left (the light stays where it is as it turns).
void DrawTurret(cairo_t* cr, double degrees) {
    const double a0 = degrees * kDeg;
    auto chrome = [&](double x, double y, double r) {
        cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.35, y + r * 0.35, r * 0.1, x, y, r);
        Stop(p, 0, Rgb(0xffffff));
        Stop(p, 0.35, Rgb(0xd7dbe0));
        Stop(p, 0.8, Rgb(0x858b94));
        Stop(p, 1, Rgb(0x4a4e55));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    };
    // A soft shadow toward the lower right.
    for (int k = 0; k < 4; ++k) {
        const double a = a0 + k * M_PI / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, 2, -2);
        cairo_line_to(cr, 2 + 33 * std::cos(a), -2 + 33 * std::sin(a));
        cairo_set_line_width(cr, 8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColour(cr, {0, 0, 0, 0.2});
        cairo_stroke(cr);
    }
    for (int k = 0; k < 4; ++k) {
        const double a = a0 + k * M_PI / 2, c = std::cos(a), s = std::sin(a);
        // The arm: tapered from the hub to the knob.
        cairo_new_path(cr);
        cairo_move_to(cr, 8 * c - 4 * s, 8 * s + 4 * c);
        cairo_line_to(cr, 32 * c - 2.2 * s, 32 * s + 2.2 * c);
        cairo_line_to(cr, 32 * c + 2.2 * s, 32 * s - 2.2 * c);
        cairo_line_to(cr, 8 * c + 4 * s, 8 * s - 4 * c);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(-4 * s, 4 * c, 4 * s, -4 * c);
        const double lit = 0.5 + 0.5 * std::cos(a - 3 * M_PI / 4 + M_PI / 2);  // the side facing the light
        Stop(p, 0, Scaled(kSilver, 0.75 + 0.35 * lit));
        Stop(p, 0.5, Rgb(0xf2f4f6));
        Stop(p, 1, Scaled(kSilver, 1.1 - 0.35 * lit));
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        SetColour(cr, {0.2, 0.2, 0.25, 0.6});
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
        cairo_new_path(cr);
        Disc(cr, 35 * c, 35 * s, 5.5);
        chrome(35 * c, 35 * s, 5.5);
    }
    cairo_new_path(cr);
    Disc(cr, 0, 0, 13);
    chrome(0, 0, 13);
    Circle(cr, 9, 0.8, {0.25, 0.25, 0.3, 0.5});
    cairo_new_path(cr);
    Disc(cr, 0, 0, 5.5);
    chrome(0, 0, 5.5);
}

void DrawBall(cairo_t* cr, const Geometry& g) {
    const double r = std::min(g.ballRadius, kBallSide / 2) - 0.6;
    cairo_new_path(cr);
    Disc(cr, 0, 0, r);
    cairo_pattern_t* p = cairo_pattern_create_radial(-r * 0.35, r * 0.35, r * 0.05, 0, 0, r);
    Stop(p, 0, Rgb(0xffffff));
    Stop(p, 0.3, kIvory);
    Stop(p, 0.85, Scaled(kIvory, 0.78));
    Stop(p, 1, Scaled(kIvory, 0.55));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The opening: a gold banner "Rien ne va plus" growing in over the frames, full in the last.
void DrawOpening(cairo_t* cr, int f) {
    const double t = double(f + 1) / kOpeningFrames;
    const double s = 1 - (1 - t) * (1 - t);  // eased
    cairo_scale(cr, s, s);
    const double w = kOpeningW - 8, h = kOpeningH - 8, r = 12;
    cairo_new_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, w / 2 - r, h / 2 - r, r, 0, M_PI / 2);
    cairo_arc(cr, -w / 2 + r, h / 2 - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, -w / 2 + r, -h / 2 + r, r, M_PI, 3 * M_PI / 2);
    cairo_arc(cr, w / 2 - r, -h / 2 + r, r, 3 * M_PI / 2, 2 * M_PI);
    cairo_close_path(cr);
    SetColour(cr, Rgb(0x0a2414, 0.92));
    cairo_fill_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, h / 2, 0, -h / 2);
    Stop(p, 0, Rgb(0xfff0b0));
    Stop(p, 0.5, kGold);
    Stop(p, 1, Rgb(0x8a6a20));
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    TextPath(cr, "Rien ne va plus", 0, 0, 34 * s, 1.0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// ---- the atlas ----------------------------------------------------------------------------------

// ---- the atlas ----------------------------------------------------------------------------------

// A region whose frames lie in rows of `columns`, the first row at the top.
Art InRows(Art a, int columns) {
    a.columns = columns;
    return a;
}

std::vector<Art> WheelViewArts(const Geometry& g) {
    const double bowl = 2 * g.rimRadius + 4, cone = 2 * g.statorInner + 6;
    return {
        {"BOWL", bowl, bowl, 1, [&g](cairo_t* cr, int) { DrawBowl(cr, g); }},
        {"CONE", cone, cone, 1, [&g](cairo_t* cr, int) { DrawCone(cr, g); }},
        {"POCKET_RED", kWedgeW, kWedgeH, 1, [](cairo_t* cr, int) { DrawPocket(cr, kRed); }},
        {"POCKET_BLACK", kWedgeW, kWedgeH, 1, [](cairo_t* cr, int) { DrawPocket(cr, kBlack); }},
        {"POCKET_GREEN", kWedgeW, kWedgeH, 1, [](cairo_t* cr, int) { DrawPocket(cr, kGreen); }},
        InRows({"POCKET_NUMBERS", kNumberW, kNumberH, 37, DrawNumber}, 37),
        InRows({"DREHKREUZ", kTurretSide, kTurretSide, kTurretFrames,
                [](cairo_t* cr, int f) { DrawTurret(cr, TurretAngle(f)); }},
               12),
        {"BALL", kBallSide, kBallSide, 1, [&g](cairo_t* cr, int) { DrawBall(cr, g); }},
        InRows({"OPENING", kOpeningW, kOpeningH, kOpeningFrames, DrawOpening}, 3),
    };
}

// ---- checking what was written -----------------------------------------------------------------

// The shared read-back (regions in place, margins clear, no frame empty), then what the pictures
// must show.
std::string CheckPictures(const std::filesystem::path& dir) {
    const Rules rules{.expected = {{"BOWL", 1},
                                   {"CONE", 1},
                                   {"POCKET_RED", 1},
                                   {"POCKET_BLACK", 1},
                                   {"POCKET_GREEN", 1},
                                   {"POCKET_NUMBERS", 37},
                                   {"DREHKREUZ", 80},
                                   {"BALL", 1},
                                   {"OPENING", 8}}};
    Written out;
    if (std::string fault = ReadBack(dir, "wheelview", kAtlas, rules, out); !fault.empty()) return fault;
    const std::string& png = out.png;
    auto found = [&](const std::string& name) -> const Rect& { return *out.Find(name); };
    // A point of a frame, in units from its centre (y up).
    auto at = [&](const Rect& r, int f, double ux, double uy) {
        const int x = r.FrameX(f) + static_cast<int>(std::lround(r.FrameW() / 2.0 + ux * kTexelsPerUnit));
        const int y = r.FrameY(f) + static_cast<int>(std::lround(r.FrameH() / 2.0 - uy * kTexelsPerUnit));
        return out.Texel(x, y);
    };
    // Each pocket has its colour in the band of its number, and nothing beyond its frets.
    const double band = NumberRadius() - WedgeCentre();
    const double beyond = PocketLayout::kHalfStep * kDeg * 1.1;
    for (const char* name : {"POCKET_RED", "POCKET_BLACK", "POCKET_GREEN"}) {
        const uint8_t* p = at(found(name), 0, band + 6, 0);
        const bool red = p[0] > 100 && p[0] > 2 * p[1], green = p[1] > 80 && p[1] > p[0] + 40,
                   black = p[0] < 60 && p[1] < 60 && p[2] < 60;
        const std::string n = name;
        if (p[3] != 255 || !(n == "POCKET_RED" ? red : n == "POCKET_GREEN" ? green : black))
            return png + ": region " + n + " does not have its colour";
        const double r = WedgeCentre() + band;
        if (at(found(name), 0, r * std::cos(beyond) - WedgeCentre(), r * std::sin(beyond))[3] != 0)
            return png + ": region " + n + " reaches beyond its frets";
    }
    // Every number has white ink across its middle row.
    const Rect& numbers = found("POCKET_NUMBERS");
    for (int f = 0; f < numbers.frames; ++f) {
        int white = 0;
        for (double ux = -kNumberW / 2 + 1; ux < kNumberW / 2 - 1; ux += 0.5) {
            const uint8_t* q = at(numbers, f, ux, 0);
            white += q[3] == 255 && q[0] > 230 && q[1] > 230 && q[2] > 230;
        }
        if (white < 2)
            return png + ": region POCKET_NUMBERS frame " + std::to_string(f) + " shows no white number";
    }
    // The turret turns counter-clockwise as the frame number falls: an arm points along +x in
    // frame 79, and at 4.5 degrees per frame one points at 40.5 degrees in frame 70, none at -40.5.
    const Rect& turret = found("DREHKREUZ");
    auto arm = [&](int f, double degrees) {
        return at(turret, f, 24 * std::cos(degrees * kDeg), 24 * std::sin(degrees * kDeg))[3] == 255;
    };
    if (!arm(79, 0) || !arm(70, 40.5) || arm(70, -40.5) || arm(79, 45))
        return png +
               ": region DREHKREUZ: its frames do not turn 4.5 degrees counter-clockwise a frame back from "
               "79";
    return "";
}

// ---- the rotor's nodes ---------------------------------------------------------------------------

constexpr const char* kAtlasRef = "templates/wheelview/WheelViewAtlas";
constexpr int kViewLayer = 11;  // the wheel view camera's

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string s = buf;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string Sprite(const std::string& region, int frame) {
    std::string s = "{\"type\": \"SpriteScript\", \"TextureAtlas\": \"" + std::string(kAtlasRef) +
                    "\", \"TextureName\": \"" + region + "\"";
    if (frame >= 0) s += ", \"FrameNr\": " + std::to_string(frame);
    return s + "}";
}

// The rotor in its own frame, which is the wheel body's: the cone at the bottom, the 37 pockets
// named by their numbers at their angles, the turret on top (kept upright; its frames turn it).
std::string RotorNodes() {
    std::ostringstream o;
    const std::string layer = "\"layer\": " + std::to_string(kViewLayer);
    o << "{\"name\": \"Rotor\", " << layer << ", \"children\": [\n";
    o << "  {\"name\": \"Cone\", " << layer << ", \"position\": [0, 0, 0], \"components\": [\n    "
      << Sprite("CONE", -1) << "]},\n";
    for (int k = 0; k < PocketLayout::kPockets; ++k) {
        const int n = PocketLayout::kWheelNumbers[k];
        const double a = PocketLayout::PocketAngle(k);
        const double x = WedgeCentre() * std::cos(a * kDeg), y = WedgeCentre() * std::sin(a * kDeg);
        o << "  {\"name\": \"Pocket" << n << "\", " << layer << ", \"position\": [" << Num(x) << ", "
          << Num(y) << ", -1], \"rotation\": [0, 0, " << Num(a) << "], \"components\": [\n    "
          << Sprite(PocketRegion(n), -1) << "],\n   \"children\": [\n    {\"name\": \"Number\", " << layer
          << ", \"position\": [" << Num(NumberRadius() - WedgeCentre())
          << ", 0, -1], \"rotation\": [0, 0, -90], \"components\": [\n      " << Sprite("POCKET_NUMBERS", n)
          << "]}]},\n";
    }
    o << "  {\"name\": \"Drehkreuz\", " << layer << ", \"position\": [0, 0, -4], \"components\": [\n    "
      << Sprite("DREHKREUZ", kTurretFrames - 1) << ",\n    {\"type\": \"BallSpriteScript\"}]}]}\n";
    return o.str();
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "wheelview_art: %s\n", what.c_str());
    return 1;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: wheelview_art OUT_DIR GEOMETRY_JSON | --rotor-nodes [FILE] | --check-rotor FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--rotor-nodes") {
        if (argc == 2) return std::fputs(RotorNodes().c_str(), stdout) < 0 ? 1 : 0;
        if (argc != 3) return Usage();
        std::ofstream out(argv[2], std::ios::binary);
        out << RotorNodes();
        return out.good() ? 0 : Fail(std::string("cannot write ") + argv[2]);
    }
    if (first == "--check-rotor") {
        if (argc != 3) return Usage();
        std::ifstream in(argv[2], std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in || text.str() != RotorNodes())
            return Fail(std::string(argv[2]) +
                        " is not what --rotor-nodes makes: build the target wheelview_rotor");
        return 0;
    }
    if (argc != 3) return Usage();
    Geometry g;
    std::string error = ReadGeometry(argv[2], g);
    if (!error.empty()) return Fail(error);
    Atlas atlas;
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "wheelview";
    if (!(error = Build(atlas, WheelViewArts(g), kAtlas)).empty() ||
        !(error = Write(atlas, kAtlas, dir, "wheelview")).empty() || !(error = CheckPictures(dir)).empty())
        return Fail(error);
    return 0;
}
