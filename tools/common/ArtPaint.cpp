/*
 * Dims a drawing after it has been rasterised, and adds centred text outlines to a path. Dimming
 * sends the caller's drawing to a temporary Cairo group, rewrites its pixels and paints the group
 * back; the text helper leaves filling to its caller.
 */
#include "ArtPaint.h"

#include <cmath>
#include <cstring>

namespace ArtPaint {

void Dimmed(cairo_t* cr, const std::function<void()>& draw, double colourKept, double brightness) {
    cairo_push_group(cr);
    draw();
    cairo_pattern_t* p = cairo_pop_group(cr);
    cairo_surface_t* group = nullptr;
    // Borrowed from the pattern, so only the pattern is destroyed at the end.
    cairo_pattern_get_surface(p, &group);
    cairo_surface_t* image = cairo_surface_map_to_image(group, nullptr);
    if (cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32) {
        cairo_surface_flush(image);
        unsigned char* data = cairo_image_surface_get_data(image);
        const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image),
                  stride = cairo_image_surface_get_stride(image);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t px;
                std::memcpy(&px, data + y * stride + x * 4, 4);
                const double r = px >> 16 & 255, gr = px >> 8 & 255, b = px & 255;  // premultiplied
                const double grey = 0.3 * r + 0.59 * gr + 0.11 * b;
                auto dim = [&](double v) {
                    // Works on premultiplied values directly, as scaling by alpha passes through
                    // unchanged. With 0.5 and 0.6, (200, 100, 100) has grey 130 and becomes (99,
                    // 69, 69). Factors from 0 to 1 keep each result inside its byte.
                    return static_cast<uint32_t>(std::lround((grey + (v - grey) * colourKept) * brightness));
                };
                px = (px & 0xff000000u) | dim(r) << 16 | dim(gr) << 8 | dim(b);
                std::memcpy(data + y * stride + x * 4, &px, 4);
            }
        cairo_surface_mark_dirty(image);
    }
    cairo_surface_unmap_image(group, image);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void CentredTextPath(cairo_t* cr, const std::string& text, double x, double y, double width, double height,
                     const char* line) {
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    // Must precede the identity matrix, while the user transform still applies.
    cairo_user_to_device(cr, &x, &y);
    cairo_identity_matrix(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, width, height);
    cairo_set_font_matrix(cr, &size);
    cairo_text_extents_t e, v;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_text_extents(cr, line, &v);
    cairo_move_to(cr, x - e.x_bearing - e.width / 2, y - v.y_bearing - v.height / 2);
    cairo_text_path(cr, text.c_str());
    // Cairo holds the path in device space, so restoring the matrix does not move it.
    cairo_set_matrix(cr, &user);
}

}  // namespace ArtPaint
