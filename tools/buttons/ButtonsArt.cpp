// buttons_art: draws the atlas of the game scene's buttons and small pictures (the command
// buttons, the announced-bet buttons, the winning marker, the jumping sun, the racetrack's
// explanation panel, the counter plate and its captions) with Cairo.
//
//   buttons_art OUT_DIR   writes OUT_DIR/buttons/buttons.atlas_tex.png and buttons.regions.json,
//                         then reads them back and checks them
//
// Two texels a world unit, as the table's atlas: one unit a pixel at 1280 x 720. A button has
// three frames side by side: 0 off, 1 on (lit), 2 disabled.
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
#include <sstream>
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
// An atlas 2048 texels wide and a power of two high (at most as high), regions onto the first
// shelf with room for them.
const Params kAtlas{
    .texelsPerUnit = kTexelsPerUnit, .packing = Packing::FirstFitShelves, .minPowerOfTwoH = 256};
constexpr int kButtonFrames = 3;  // off, lit, disabled

// A command button: a rounded plate with an icon above its caption; lit, a glow round it.
constexpr double kCommandW = 104, kCommandH = 56;
constexpr double kCommandPlateW = 98, kCommandPlateH = 50, kCommandRadius = 11;
constexpr double kIconY = 8.5;     // the icon's centre ...
constexpr double kIconSize = 24;   // ... and the square it fills
constexpr double kCaptionY = -14;  // the middle of the caption's capitals
constexpr double kCaptionEm = 12;  // capitals ~8.8 units high
// An announced-bet button: a smaller plate with a large caption.
constexpr double kAnnounceW = 64, kAnnounceH = 44;
constexpr double kAnnouncePlateW = 58, kAnnouncePlateH = 38, kAnnounceRadius = 9;
constexpr double kAnnounceEm = 18;
constexpr double kRim = 1.6;        // a plate's gold rim
constexpr double kCaptionRoom = 5;  // clear units between a caption's ink and the plate's sides
// The winning marker: a number field of the table (53 x 68) and 4 units of glow round it.
constexpr double kFieldW = 53, kFieldH = 68, kMarkerGlow = 4;
constexpr double kMarkerW = kFieldW + 2 * kMarkerGlow, kMarkerH = kFieldH + 2 * kMarkerGlow;
// The jumping sun: 8 frames of rays that pulse and turn one ray pair in a loop.
constexpr double kSunSide = 96;
constexpr int kSunFrames = 8, kSunRays = 12;
constexpr double kSunCore = 15, kSunReach = 45;
// The racetrack's explanation panel.
constexpr double kPanelW = 420, kPanelH = 150, kPanelRadius = 12;
constexpr double kPanelEm = 10.5, kPanelLine = 16, kPanelTitleEm = 14;
constexpr double kPanelTitleGap = 11, kParagraphGap = 5;
constexpr double kCapHeight = 0.73;  // DejaVu Sans's capitals, in ems
constexpr double kPanelInset = 12;   // from the panel's edge to its text
// The counter plate and its captions.
constexpr double kCounterW = 200, kCounterH = 44;
constexpr double kLabelW = 90, kLabelH = 20, kLabelEm = 14;

// ---- colours ---------------------------------------------------------------------------------

// The table's gold, cream and felt.
constexpr Colour kGold = Rgb(0xd4b45a);
constexpr Colour kGoldBright = Rgb(0xffe394);
constexpr Colour kGoldDeep = Rgb(0x8a6a22);
constexpr Colour kCream = Rgb(0xf2e5c2);
constexpr Colour kWhite = Rgb(0xffffff);
constexpr Colour kPlateTop = Rgb(0x1d7a47), kPlateBottom = Rgb(0x083a20);  // off
constexpr Colour kLitTop = Rgb(0x3fb86f), kLitBottom = Rgb(0x136b38);      // lit
constexpr Colour kGlow = Rgb(0xffc94a);                                    // the warm glow
constexpr Colour kGlass = Rgb(0x0b1a12, 0.88);                             // dark panels
constexpr Colour kInset = Rgb(0x030605), kInsetBottom = Rgb(0x121a16);

Colour Mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Colour WithAlpha(Colour c, double a) {
    c.a = a;
    return c;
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

// A soft glow along the path that `shape` adds, `reach` units to either side of it, strongest
// on the path: strokes from the widest and faintest to the narrowest.
void Glow(cairo_t* cr, const std::function<void()>& shape, double reach, Colour c, double strength) {
    constexpr int kSteps = 12;
    for (int i = kSteps; i >= 1; --i) {
        const double d = reach * i / kSteps;
        cairo_new_path(cr);
        shape();
        cairo_set_line_width(cr, 2 * d);
        SetColour(cr, WithAlpha(c, strength * 0.22 * (kSteps - i + 1.0) / kSteps));
        cairo_stroke(cr);
    }
}

// A vertical gradient from `top` to `bottom` over [y0, y1], filling the current path.
void FillVertical(cairo_t* cr, Colour top, Colour bottom, double y0, double y1) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y1, 0, y0);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
}

struct Font {
    const char* face;
    bool bold;
    double em;       // units
    double squeeze;  // horizontal scale
};
constexpr Font kCaptionFont = {"DejaVu Sans", true, kCaptionEm, 0.92};
constexpr Font kAnnounceFont = {"DejaVu Sans", true, kAnnounceEm, 0.9};
constexpr Font kIconFont = {"DejaVu Sans", true, 22, 1.0};
constexpr Font kLabelFont = {"DejaVu Sans", true, kLabelEm, 0.9};
constexpr Font kPanelBold = {"DejaVu Sans", true, kPanelEm, 0.86};
constexpr Font kPanelBody = {"DejaVu Sans", false, kPanelEm, 0.86};
constexpr Font kPanelTitle = {"DejaVu Sans", true, kPanelTitleEm, 1.0};

// Selects `font` in device space at the current user scale; returns the user-to-device matrix
// to restore.
cairo_matrix_t SelectFont(cairo_t* cr, const Font& font, double squeeze) {
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    cairo_identity_matrix(cr);
    cairo_select_font_face(cr, font.face, CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, font.em * font.squeeze * squeeze * kTexelsPerUnit,
                            font.em * kTexelsPerUnit);
    cairo_set_font_matrix(cr, &size);
    return user;
}

// The advance of `text` in units.
double TextAdvance(cairo_t* cr, const Font& font, const std::string& text) {
    const cairo_matrix_t user = SelectFont(cr, font, 1);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_set_matrix(cr, &user);
    return e.x_advance / kTexelsPerUnit;
}

// Adds `text` to the path, its ink centred horizontally on x and the middle of the font's
// capitals on y (so that captions with and without descenders share one line), narrowed
// further when its ink is wider than `maxW` units. Returns the ink's width in units.
double CentredText(cairo_t* cr, const std::string& text, const Font& font, double x, double y, double maxW) {
    cairo_user_to_device(cr, &x, &y);
    cairo_matrix_t user = SelectFont(cr, font, 1);
    cairo_text_extents_t e, caps;
    cairo_text_extents(cr, text.c_str(), &e);
    if (e.width > maxW * kTexelsPerUnit) {
        SelectFont(cr, font, maxW * kTexelsPerUnit / e.width);
        cairo_text_extents(cr, text.c_str(), &e);
    }
    cairo_text_extents(cr, "H", &caps);
    cairo_move_to(cr, x - e.x_bearing - e.width / 2, y - caps.y_bearing - caps.height / 2);
    cairo_text_path(cr, text.c_str());
    cairo_set_matrix(cr, &user);
    return e.width / kTexelsPerUnit;
}

// Adds `text` to the path with its baseline's left end at (x, y), in units.
void TextAt(cairo_t* cr, const std::string& text, const Font& font, double x, double y) {
    cairo_user_to_device(cr, &x, &y);
    const cairo_matrix_t user = SelectFont(cr, font, 1);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    cairo_set_matrix(cr, &user);
}

// ---- the buttons -------------------------------------------------------------------------------

struct Look {
    Colour top, bottom;  // the plate
    Colour rim;
    Colour ink;      // caption
    Colour iconInk;  // icon
    bool lit;
};
const Look kOff = {kPlateTop, kPlateBottom, kGold, kCream, Rgb(0xf4d98a), false};
const Look kLit = {kLitTop, kLitBottom, kGoldBright, kWhite, Rgb(0xfff4c8), true};

// A glossy rounded plate with a gold rim; lit, a warm glow round it and a brighter face.
void DrawPlate(cairo_t* cr, double w, double h, double radius, const Look& look) {
    auto outline = [&] { RoundedRect(cr, 0, 0, w - kRim, h - kRim, radius); };
    if (look.lit) Glow(cr, outline, 2.7, kGlow, 0.9);
    cairo_new_path(cr);
    outline();
    FillVertical(cr, look.top, look.bottom, -h / 2, h / 2);
    cairo_new_path(cr);
    // The gloss: a pale band over the upper half, fading downwards.
    RoundedRect(cr, 0, h / 4 - 0.5, w - 3 * kRim, h / 2 - 2, radius - kRim);
    FillVertical(cr, WithAlpha(kWhite, look.lit ? 0.32 : 0.22), WithAlpha(kWhite, 0.02), 0, h / 2);
    cairo_new_path(cr);
    if (look.lit) {  // warm light along the inside of the rim
        cairo_save(cr);
        outline();
        cairo_clip(cr);
        Glow(cr, outline, 4, kGlow, 0.35);
        cairo_restore(cr);
        cairo_new_path(cr);
    }
    // A dark line inside the rim, and the rim.
    RoundedRect(cr, 0, 0, w - 2.8 * kRim, h - 2.8 * kRim, radius - kRim);
    SetColour(cr, Rgb(0x000000, 0.35));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    outline();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, h / 2, 0, -h / 2);
    const Colour hi = Mix(look.rim, kWhite, 0.35), lo = Mix(look.rim, kGoldDeep, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_set_line_width(cr, kRim);
    cairo_stroke(cr);
    cairo_pattern_destroy(g);
}

// Fills the current path with `c` over a thin dark shadow, down and right, so that light ink
// stands out on the glossy plate.
void InkWithShadow(cairo_t* cr, Colour c) {
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 0.5, -0.6);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    SetColour(cr, Rgb(0x000000, 0.45));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    SetColour(cr, c);
    cairo_fill(cr);
    cairo_path_destroy(path);
}
void StrokeWithShadow(cairo_t* cr, Colour c, double width) {
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_set_line_width(cr, width);
    cairo_save(cr);
    cairo_translate(cr, 0.5, -0.6);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    SetColour(cr, Rgb(0x000000, 0.45));
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    SetColour(cr, c);
    cairo_stroke(cr);
    cairo_path_destroy(path);
}

// An arrowhead at (x, y) pointing along `angle` (radians), `size` units long.
void ArrowHead(cairo_t* cr, double x, double y, double angle, double size) {
    const double back = angle + M_PI, spread = 0.62;
    cairo_move_to(cr, x + std::cos(angle) * size * 0.35, y + std::sin(angle) * size * 0.35);
    cairo_line_to(cr, x + std::cos(back - spread) * size, y + std::sin(back - spread) * size);
    cairo_line_to(cr, x + std::cos(back + spread) * size, y + std::sin(back + spread) * size);
    cairo_close_path(cr);
}

// The icons, drawn about (0, 0) within kIconSize units.
enum class Icon {
    PLAY,
    AUTO,
    REBET,
    DOUBLE,
    UNDO,
    CLEAR,
    RACETRACK,
    TABLE,
    PERCENT,
    BARS,
    BACK,
    HELP,
    INFO,
    GLOBE
};

void Triangle(cairo_t* cr, double cx, double cy, double size) {
    cairo_move_to(cr, cx + size * 0.58, cy);
    cairo_line_to(cr, cx - size * 0.42, cy + size * 0.55);
    cairo_line_to(cr, cx - size * 0.42, cy - size * 0.55);
    cairo_close_path(cr);
}

void DrawIcon(cairo_t* cr, Icon icon, Colour c) {
    const double s = kIconSize / 2;  // half the icon's square
    constexpr double kStroke = 2.6;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    switch (icon) {
        case Icon::PLAY:
            Triangle(cr, 1, 0, 2 * s * 0.95);
            InkWithShadow(cr, c);
            break;
        case Icon::AUTO:  // a circular arrow round a small play mark
            cairo_arc(cr, 0, 0, s * 0.85, M_PI * 0.62, M_PI * 2.28);
            StrokeWithShadow(cr, c, kStroke * 0.85);
            cairo_new_path(cr);
            ArrowHead(cr, s * 0.85 * std::cos(M_PI * 2.28), s * 0.85 * std::sin(M_PI * 2.28),
                      M_PI * 2.28 + M_PI / 2, 6.4);
            Triangle(cr, 0.6, 0, s * 0.9);
            InkWithShadow(cr, c);
            break;
        case Icon::REBET: {  // a curved arrow back over the top to the left
            const double r = s * 0.8, cy = -s * 0.3, end = M_PI * 0.9;
            cairo_arc(cr, 0, cy, r, M_PI * 0.02, end);
            StrokeWithShadow(cr, c, kStroke);
            cairo_new_path(cr);
            ArrowHead(cr, r * std::cos(end), cy + r * std::sin(end) - 1, end + M_PI / 2, 8);
            InkWithShadow(cr, c);
            break;
        }
        case Icon::DOUBLE:
            CentredText(cr, "x2", kIconFont, 0, 0, 2 * s);
            InkWithShadow(cr, c);
            break;
        case Icon::UNDO:  // a hook: to the left, then round and down
            cairo_move_to(cr, -s * 0.45, s * 0.45);
            cairo_line_to(cr, s * 0.15, s * 0.45);
            cairo_arc_negative(cr, s * 0.15, -s * 0.05, s * 0.5, M_PI / 2, -M_PI / 2);
            cairo_line_to(cr, -s * 0.5, -s * 0.55);
            StrokeWithShadow(cr, c, kStroke);
            cairo_new_path(cr);
            ArrowHead(cr, -s * 0.62, s * 0.45, M_PI, 7);
            InkWithShadow(cr, c);
            break;
        case Icon::CLEAR:  // a cross
            cairo_move_to(cr, -s * 0.7, -s * 0.7);
            cairo_line_to(cr, s * 0.7, s * 0.7);
            cairo_move_to(cr, -s * 0.7, s * 0.7);
            cairo_line_to(cr, s * 0.7, -s * 0.7);
            StrokeWithShadow(cr, c, kStroke * 1.25);
            break;
        case Icon::RACETRACK:  // a small oval track: a band between two stadiums
            RoundedRect(cr, 0, 0, 2 * s * 1.2, s * 1.3, s * 0.65);
            RoundedRect(cr, 0, 0, 2 * s * 0.72, s * 0.42, s * 0.21);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            InkWithShadow(cr, c);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            for (int k = -2; k <= 2; ++k) {  // the dividers between the track's numbers
                cairo_move_to(cr, k * s * 0.3, s * 0.22);
                cairo_line_to(cr, k * s * 0.3, s * 0.62);
                cairo_move_to(cr, k * s * 0.3, -s * 0.22);
                cairo_line_to(cr, k * s * 0.3, -s * 0.62);
            }
            SetColour(cr, Mix(kPlateBottom, kPlateTop, 0.5));
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
            break;
        case Icon::TABLE:  // a small grid of 4 x 3 fields
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 3; ++j)
                    cairo_rectangle(cr, -s * 1.1 + i * s * 0.56, -s * 0.75 + j * s * 0.52, s * 0.44, s * 0.4);
            InkWithShadow(cr, c);
            break;
        case Icon::PERCENT:
            CentredText(cr, "%", kIconFont, 0, 0, 2 * s);
            InkWithShadow(cr, c);
            break;
        case Icon::BARS:  // four rising bars on a base line
            for (int i = 0; i < 4; ++i) {
                const double h = s * (0.55 + 0.42 * i);
                cairo_rectangle(cr, -s * 0.95 + i * s * 0.5, -s * 0.85, s * 0.36, h);
            }
            cairo_rectangle(cr, -s * 1.1, -s * 0.95 - 0.6, 2.2 * s, 1.2);
            InkWithShadow(cr, c);
            break;
        case Icon::BACK:
            cairo_move_to(cr, s * 0.9, 0);
            cairo_line_to(cr, -s * 0.3, 0);
            StrokeWithShadow(cr, c, kStroke * 1.1);
            cairo_new_path(cr);
            ArrowHead(cr, -s * 0.95, 0, M_PI, 10);
            InkWithShadow(cr, c);
            break;
        case Icon::HELP:
            CentredText(cr, "?", kIconFont, 0, 0, 2 * s);
            InkWithShadow(cr, c);
            break;
        case Icon::INFO:  // an "i" in a ring
            cairo_arc(cr, 0, 0, s * 0.88, 0, 2 * M_PI);
            StrokeWithShadow(cr, c, 2.0);
            cairo_new_path(cr);
            CentredText(cr, "i", {"DejaVu Serif", true, 15, 1.0}, 0, 0, 2 * s);
            InkWithShadow(cr, c);
            break;
        case Icon::GLOBE:  // a ring, meridians and parallels
            cairo_arc(cr, 0, 0, s * 0.9, 0, 2 * M_PI);
            StrokeWithShadow(cr, c, 1.9);
            cairo_new_path(cr);
            cairo_save(cr);
            cairo_scale(cr, 0.42, 1);
            cairo_arc(cr, 0, 0, s * 0.9, 0, 2 * M_PI);
            cairo_restore(cr);
            cairo_move_to(cr, 0, s * 0.9);
            cairo_line_to(cr, 0, -s * 0.9);
            cairo_move_to(cr, -s * 0.9, 0);
            cairo_line_to(cr, s * 0.9, 0);
            cairo_move_to(cr, -s * 0.74, s * 0.48);
            cairo_line_to(cr, s * 0.74, s * 0.48);
            cairo_move_to(cr, -s * 0.74, -s * 0.48);
            cairo_line_to(cr, s * 0.74, -s * 0.48);
            StrokeWithShadow(cr, c, 1.3);
            break;
    }
    cairo_new_path(cr);
}

struct Command {
    const char* region;
    const char* caption;
    Icon icon;
};
const Command kCommands[] = {
    {"BTN_START", "SPIN", Icon::PLAY},
    {"BTN_AUTOSTART", "AUTO", Icon::AUTO},
    {"BTN_LASTWAGER", "REBET", Icon::REBET},
    {"BTN_DOUBLEWAGER", "DOUBLE", Icon::DOUBLE},
    {"BTN_DELETELASTWAGER", "UNDO", Icon::UNDO},
    {"BTN_DELETEWAGER", "CLEAR", Icon::CLEAR},
    {"BTN_ANNONCEN", "RACETRACK", Icon::RACETRACK},
    {"BTN_ANNONCENBACK", "TABLE", Icon::TABLE},
    {"BTN_WINNINGCHANCE", "CHANCES", Icon::PERCENT},
    {"BTN_STATISTICS", "STATS", Icon::BARS},
    {"BTN_STATISTICSBACK", "BACK", Icon::BACK},
    {"BTN_HELP", "HELP", Icon::HELP},
    {"BTN_ANNONCENINFO", "INFO", Icon::INFO},
    {"BTN_WWW", "WEB", Icon::GLOBE},
};

// Frame 2 is frame 0 dimmed.
void ThreeFrames(cairo_t* cr, int frame, const std::function<void(const Look&)>& face) {
    if (frame == 2)
        Dimmed(
            cr, [&] { face(kOff); }, 0.15, 0.55);  // as the table's disabled chip buttons
    else
        face(frame == 1 ? kLit : kOff);
}

void DrawCommand(cairo_t* cr, const Command& c, int frame) {
    ThreeFrames(cr, frame, [&](const Look& look) {
        DrawPlate(cr, kCommandPlateW, kCommandPlateH, kCommandRadius, look);
        cairo_save(cr);
        cairo_translate(cr, 0, kIconY);
        DrawIcon(cr, c.icon, look.iconInk);
        cairo_restore(cr);
        CentredText(cr, c.caption, kCaptionFont, 0, kCaptionY, kCommandPlateW - 2 * kCaptionRoom);
        InkWithShadow(cr, look.ink);
        cairo_new_path(cr);
    });
}

// An announced-bet button; the neighbour buttons carry a tiny arc of the wheel with pockets.
void DrawAnnounce(cairo_t* cr, const std::string& caption, bool wheelMark, int frame) {
    ThreeFrames(cr, frame, [&](const Look& look) {
        DrawPlate(cr, kAnnouncePlateW, kAnnouncePlateH, kAnnounceRadius, look);
        const double y = wheelMark ? -4 : 0;
        if (wheelMark) {
            constexpr double kR = 30, kCy = -18;  // an arc of the wheel's rim above the caption
            cairo_arc(cr, 0, kCy, kR, M_PI * 0.5 - 0.42, M_PI * 0.5 + 0.42);
            StrokeWithShadow(cr, look.iconInk, 1.3);
            cairo_new_path(cr);
            for (int i = -2; i <= 2; ++i) {
                const double a = M_PI / 2 + i * 0.17;
                cairo_new_sub_path(cr);
                cairo_arc(cr, kR * std::cos(a), kCy + kR * std::sin(a), i == 0 ? 1.7 : 1.15, 0, 2 * M_PI);
            }
            InkWithShadow(cr, look.iconInk);
        }
        CentredText(cr, caption, kAnnounceFont, 0, y, kAnnouncePlateW - 2 * kCaptionRoom);
        InkWithShadow(cr, look.ink);
        cairo_new_path(cr);
    });
}

// ---- the pictures ------------------------------------------------------------------------------

// A glowing gold frame the size of a number field, clear inside.
void DrawWinningMarker(cairo_t* cr) {
    auto ring = [cr] { RoundedRect(cr, 0, 0, kFieldW - 1, kFieldH - 1, 4); };
    Glow(cr, ring, kMarkerGlow - 0.6, kGlow, 1.0);
    cairo_new_path(cr);
    ring();
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
    ring();
    SetColour(cr, kGoldBright);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // Clear inside, whatever the glow laid there.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    RoundedRect(cr, 0, 0, kFieldW - 1 - 2 * kMarkerGlow, kFieldH - 1 - 2 * kMarkerGlow, 2);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// The ball seen from above: ivory, lit from the top left, with a soft shadow on its far side.
constexpr double kBallRadius = 6;  // the physics ball's radius
constexpr double kBallSide = 2 * kBallRadius + 2;
void DrawBall(cairo_t* cr) {
    cairo_pattern_t* body = cairo_pattern_create_radial(-2.2, 2.2, 0.6, 0, 0, kBallRadius);
    cairo_pattern_add_color_stop_rgba(body, 0, 1.0, 1.0, 1.0, 1);
    cairo_pattern_add_color_stop_rgba(body, 0.55, 0.93, 0.91, 0.86, 1);
    cairo_pattern_add_color_stop_rgba(body, 1, 0.55, 0.53, 0.5, 1);
    cairo_arc(cr, 0, 0, kBallRadius, 0, 2 * M_PI);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    cairo_pattern_destroy(body);
}

// The sun of frame f: twelve rays, long and short in turn, pulsing once over the eight frames
// while they turn one long-short pair, so that the loop runs on seamlessly.
void DrawSun(cairo_t* cr, int frame) {
    const double phase = 2 * M_PI * frame / kSunFrames;
    const double pulse = 0.5 + 0.5 * std::cos(phase);  // 1 at frame 0, 0 at frame 4
    const double turn = 2 * M_PI / kSunRays * 2 * frame / kSunFrames;
    cairo_pattern_t* halo = cairo_pattern_create_radial(0, 0, kSunCore * 0.5, 0, 0, kSunReach + 2);
    cairo_pattern_add_color_stop_rgba(halo, 0, kGlow.r, kGlow.g, kGlow.b, 0.55 + 0.25 * pulse);
    cairo_pattern_add_color_stop_rgba(halo, 1, kGlow.r, kGlow.g, kGlow.b, 0);
    cairo_arc(cr, 0, 0, kSunReach + 2, 0, 2 * M_PI);
    cairo_set_source(cr, halo);
    cairo_fill(cr);
    cairo_pattern_destroy(halo);
    for (int i = 0; i < kSunRays; ++i) {
        const bool longRay = i % 2 == 0;
        const double length = longRay ? kSunReach * (0.78 + 0.22 * pulse) : kSunReach * (0.62 - 0.12 * pulse);
        const double a = turn + 2 * M_PI * i / kSunRays, half = longRay ? 0.17 : 0.13;
        cairo_move_to(cr, kSunCore * 0.8 * std::cos(a - half * 1.6),
                      kSunCore * 0.8 * std::sin(a - half * 1.6));
        cairo_line_to(cr, length * std::cos(a), length * std::sin(a));
        cairo_line_to(cr, kSunCore * 0.8 * std::cos(a + half * 1.6),
                      kSunCore * 0.8 * std::sin(a + half * 1.6));
        cairo_close_path(cr);
    }
    cairo_pattern_t* rays = cairo_pattern_create_radial(0, 0, kSunCore * 0.8, 0, 0, kSunReach);
    cairo_pattern_add_color_stop_rgba(rays, 0, 1, 0.97, 0.8, 1);
    cairo_pattern_add_color_stop_rgba(rays, 0.55, kGoldBright.r, kGoldBright.g, kGoldBright.b, 0.95);
    cairo_pattern_add_color_stop_rgba(rays, 1, kGlow.r, kGlow.g * 0.8, kGlow.b * 0.5, 0.5);
    cairo_set_source(cr, rays);
    cairo_fill(cr);
    cairo_pattern_destroy(rays);
    cairo_pattern_t* core = cairo_pattern_create_radial(-kSunCore * 0.3, kSunCore * 0.3, 1, 0, 0, kSunCore);
    cairo_pattern_add_color_stop_rgb(core, 0, 1, 1, 0.92);
    cairo_pattern_add_color_stop_rgb(core, 0.6, kGoldBright.r, kGoldBright.g, kGoldBright.b);
    cairo_pattern_add_color_stop_rgb(core, 1, kGold.r, kGold.g, kGold.b);
    cairo_arc(cr, 0, 0, kSunCore * (0.96 + 0.04 * pulse), 0, 2 * M_PI);
    cairo_set_source(cr, core);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(core);
    SetColour(cr, Mix(kGold, kGoldDeep, 0.4));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A dark glass panel with a gold rim.
void GlassPanel(cairo_t* cr, double w, double h, double radius, Colour fill) {
    RoundedRect(cr, 0, 0, w - 2, h - 2, radius);
    SetColour(cr, fill);
    cairo_fill_preserve(cr);
    SetColour(cr, kGold);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    RoundedRect(cr, 0, 0, w - 6, h - 6, radius - 2);
    SetColour(cr, WithAlpha(kGoldDeep, 0.7));
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
}

// The panel's text: a title and three paragraphs, each a gold lead word and its explanation.
struct Paragraph {
    const char* lead;
    const char* body;
};
const Paragraph kParagraphs[] = {
    {"Neighbours:",
     "arm N1-N4, then drop a chip on a number: it is laid on the number and its neighbours on "
     "the wheel."},
    {"Finals:", "arm F0-F9, then press a chip: one chip on every number ending in that digit."},
    {"Series:", "drop chips on Tiers, Orphelins, Voisins or Zero; they become their split bets."},
};
constexpr const char* kPanelTitleText = "RACETRACK";

struct Word {
    std::string text;
    bool lead;
    double x;  // from the line's left end, units
};
using Line = std::vector<Word>;

// The paragraphs broken into lines no wider than `width` units.
std::vector<Line> PanelLines(cairo_t* cr, double width) {
    std::vector<Line> lines;
    const double space = TextAdvance(cr, kPanelBody, " ");
    for (const Paragraph& p : kParagraphs) {
        Line line;
        double x = 0;
        auto add = [&](const std::string& w, bool lead) {
            const double a = TextAdvance(cr, lead ? kPanelBold : kPanelBody, w);
            if (!line.empty() && x + a > width) lines.push_back(line), line.clear(), x = 0;
            line.push_back({w, lead, x});
            x += a + space;
        };
        add(p.lead, true);
        std::istringstream words(p.body);
        for (std::string w; words >> w;)
            add(w, false);
        lines.push_back(line);
    }
    return lines;
}

// How high the panel's text stands, from the title's capitals to the last line's descenders,
// in units; the text is centred on the panel and the check compares this with it.
double PanelTextHeight(const std::vector<Line>& lines) {
    double h = kCapHeight * kPanelTitleEm + kPanelTitleGap + kCapHeight * kPanelEm + 0.24 * kPanelEm;
    for (size_t i = 1; i < lines.size(); ++i)
        h += kPanelLine + (lines[i].front().lead ? kParagraphGap : 0);
    return h;
}

void DrawPanel(cairo_t* cr) {
    GlassPanel(cr, kPanelW, kPanelH, kPanelRadius, kGlass);
    const double left = -kPanelW / 2 + kPanelInset;
    const std::vector<Line> lines = PanelLines(cr, kPanelW - 2 * kPanelInset);
    const double top = PanelTextHeight(lines) / 2;
    CentredText(cr, kPanelTitleText, kPanelTitle, 0, top - kCapHeight * kPanelTitleEm / 2, kPanelW);
    SetColour(cr, kGoldBright);
    cairo_fill(cr);
    double y = top - kCapHeight * kPanelTitleEm - kPanelTitleGap - kCapHeight * kPanelEm;  // a baseline
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) y -= kPanelLine + (lines[i].front().lead ? kParagraphGap : 0);
        for (const Word& w : lines[i]) {
            TextAt(cr, w.text, w.lead ? kPanelBold : kPanelBody, left + w.x, y);
            SetColour(cr, w.lead ? kGoldBright : kCream);
            cairo_fill(cr);
        }
    }
}

// A dark inset plate for a counter: shadowed at its top as if sunk into the table.
void DrawCounterPlate(cairo_t* cr) {
    const double w = kCounterW - 2, h = kCounterH - 2;
    RoundedRect(cr, 0, 0, w - kRim, h - kRim, 8);
    FillVertical(cr, kInset, kInsetBottom, -h / 2, h / 2);
    cairo_new_path(cr);
    RoundedRect(cr, 0, -0.8, w - 4 * kRim, h - 4 * kRim - 1.6, 6.5);
    SetColour(cr, Rgb(0xffffff, 0.07));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    RoundedRect(cr, 0, 0, w - kRim, h - kRim, 8);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, h / 2, 0, -h / 2);
    cairo_pattern_add_color_stop_rgb(g, 0, kGoldDeep.r, kGoldDeep.g, kGoldDeep.b);
    cairo_pattern_add_color_stop_rgb(g, 1, kGoldBright.r, kGoldBright.g, kGoldBright.b);
    cairo_set_source(cr, g);
    cairo_set_line_width(cr, kRim);
    cairo_stroke(cr);
    cairo_pattern_destroy(g);
}

void DrawLabel(cairo_t* cr, const char* text) {
    CentredText(cr, text, kLabelFont, 0, 0, kLabelW - 4);
    InkWithShadow(cr, kCream);
}

// ---- the atlas ---------------------------------------------------------------------------------

const char* const kLabels[3][2] = {{"LABEL_CREDITS", "CREDITS"}, {"LABEL_WIN", "WIN"}, {"LABEL_BET", "BET"}};

std::vector<Art> ButtonArts() {
    std::vector<Art> arts;
    for (const Command& c : kCommands)
        arts.push_back({c.region, kCommandW, kCommandH, kButtonFrames,
                        [c](cairo_t* cr, int f) { DrawCommand(cr, c, f); }});
    // The captions are made here, once: "N" + std::to_string(n) inside the drawing lambdas makes
    // g++ 12 warn falsely (-Wrestrict) in optimised builds.
    for (int n = 1; n <= 4; ++n) {
        const std::string caption = std::string(1, 'N') + char('0' + n);
        arts.push_back({"BTN_NACHB" + std::to_string(n), kAnnounceW, kAnnounceH, kButtonFrames,
                        [caption](cairo_t* cr, int f) { DrawAnnounce(cr, caption, true, f); }});
    }
    for (int d = 0; d <= 9; ++d) {
        const std::string caption = std::string(1, 'F') + char('0' + d);
        arts.push_back({"BTN_FINAL" + std::to_string(d), kAnnounceW, kAnnounceH, kButtonFrames,
                        [caption](cairo_t* cr, int f) { DrawAnnounce(cr, caption, false, f); }});
    }
    arts.push_back(
        {"WINNING_MARKER", kMarkerW, kMarkerH, 1, [](cairo_t* cr, int) { DrawWinningMarker(cr); }});
    arts.push_back({"JUMPING_SUN", kSunSide, kSunSide, kSunFrames, DrawSun});
    arts.push_back({"BALL", kBallSide, kBallSide, 1, [](cairo_t* cr, int) { DrawBall(cr); }});
    arts.push_back({"ANNONCEN_PANEL", kPanelW, kPanelH, 1, [](cairo_t* cr, int) { DrawPanel(cr); }});
    arts.push_back(
        {"COUNTER_PLATE", kCounterW, kCounterH, 1, [](cairo_t* cr, int) { DrawCounterPlate(cr); }});
    for (const auto& label : kLabels) {
        const char* text = label[1];
        arts.push_back({label[0], kLabelW, kLabelH, 1, [text](cairo_t* cr, int) { DrawLabel(cr, text); }});
    }
    return arts;
}

// "" when every caption fits its plate and the panel's text its panel; else which does not.
std::string TextFits(cairo_t* cr) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_scale(cr, kTexelsPerUnit, kTexelsPerUnit);
    std::string error;
    // A caption narrowed by more than a fifth would read poorly: make the plate's text shorter.
    for (const Command& c : kCommands) {
        cairo_new_path(cr);
        const double maxW = kCommandPlateW - 2 * kCaptionRoom;
        const double natural = TextAdvance(cr, kCaptionFont, c.caption);
        if (natural > maxW * 1.25)
            error = std::string("region ") + c.region + ": its caption '" + c.caption + "' is too long";
    }
    const std::vector<Line> lines = PanelLines(cr, kPanelW - 2 * kPanelInset);
    if (error.empty() && PanelTextHeight(lines) > kPanelH - 2 * kPanelInset)
        error = "region ANNONCEN_PANEL: its " + std::to_string(lines.size()) + " lines of text do not fit";
    cairo_new_path(cr);
    cairo_restore(cr);
    return error;
}

// ---- checking what was written -------------------------------------------------------------------

// Every region the game names, with its frame count.
std::string CheckOutput(const std::filesystem::path& dir) {
    Rules rules;
    for (const Art& a : ButtonArts())
        rules.expected.push_back({a.name, a.frames});
    Written out;
    return ReadBack(dir, "buttons", kAtlas, rules, out);
}

}  // namespace

int main(int argc, char** argv) {
    return Run(
        argc, argv, "buttons", kAtlas,
        [](Atlas& atlas) { return Build(atlas, ButtonArts(), kAtlas, TextFits); }, CheckOutput);
}
