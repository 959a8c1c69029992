#pragma once
// Colours and a few ways of painting that the art tools share.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

namespace ArtPaint {

struct Colour {
    double r, g, b, a = 1.0;
};

constexpr Colour Rgb(uint32_t hex, double a = 1.0) {
    return {((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0, a};
}

inline void SetColour(cairo_t* cr, Colour c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Draws what `draw` draws, desaturated and darkened: of every texel's colour, `colourKept` of
// its distance from its grey is kept, and the result is scaled by `brightness`.
void Dimmed(cairo_t* cr, const std::function<void()>& draw, double colourKept, double brightness);

// Adds `text` to the path in DejaVu Sans Bold, upright whatever the user transform, its ink
// centred on (x, y) across; up and down, the ink of `line` is centred there, so that texts drawn
// with the same `line` share one baseline. `width` and `height` are the em's size in device units.
void CentredTextPath(cairo_t* cr, const std::string& text, double x, double y, double width, double height,
                     const char* line);

}  // namespace ArtPaint
