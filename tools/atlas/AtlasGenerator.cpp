// atlas_generator: draws the demo atlases with Cairo and writes them with their region
// tables into an asset folder of the build tree.
//
//   atlas_generator OUT_DIR
//
// Writes, in OUT_DIR/demo:
//   demo_atlas.atlas_tex.png     RGBA atlas: colour squares, a chip, an arrow, a digit strip,
//                                the three pictures of a button (off, on, disabled)
//   demo_atlas.regions.json      its region table (TexAtlasScript::TexProperties records)
//   demo_photo.atlas_tex_jpg.bytes  a JPEG atlas without alpha, loaded as bytes
//   demo_photo.atlas_tex_alpha8.png its alpha companion (grey)
//   demo_photo.regions.json
// The colours are fixed so that a window test can look for them on the screen.
#include <cairo.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ArtAtlas.h"
#include "ArtPixels.h"

namespace {

struct Rgb {
    double r, g, b;
};

// Pixel rectangles are given from the top left, as Cairo draws; the region table counts
// from the bottom of the atlas, as texture coordinates do.
struct Region {
    std::string name;
    int x, y, w, h;
    int xframes = 0;
};

// The table's record of a region: its place and frames, no sprite size (one unit a texel).
nlohmann::json RegionJson(const Region& r, int atlasHeight) {
    const int frames = std::max(1, r.xframes);
    ArtAtlas::Art art{r.name, static_cast<double>(r.w / frames), static_cast<double>(r.h), frames, {}};
    art.sized = false, art.x = r.x, art.y = r.y;
    return nlohmann::json(ArtAtlas::RegionJson(art, atlasHeight, ArtAtlas::Params{.texelsPerUnit = 1}));
}

void Fill(cairo_t* cr, const Region& r, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_fill(cr);
}

void CentredText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb c) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, text.c_str());
}

bool DemoAtlas(const std::filesystem::path& dir) {
    const int size = 256;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    const std::vector<Region> regions = {
        {"Red", 0, 0, 64, 64},          {"Green", 64, 0, 64, 64}, {"Blue", 128, 0, 64, 64},
        {"Chip", 192, 0, 64, 64},       {"Arrow", 0, 64, 64, 32}, {"Digits", 0, 128, 240, 32, 10},
        {"Button", 0, 160, 240, 40, 3},
    };
    Fill(cr, regions[0], {0.86, 0.12, 0.12});
    Fill(cr, regions[1], {0.12, 0.70, 0.24});
    Fill(cr, regions[2], {0.16, 0.31, 0.86});

    // A chip: a yellow disc with its value, transparent around it.
    const Region& chip = regions[3];
    cairo_arc(cr, chip.x + 32, chip.y + 32, 30, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.94, 0.78, 0.16);
    cairo_fill(cr);
    CentredText(cr, "10", chip.x + 32, chip.y + 32, 22, {0.2, 0.1, 0.0});

    // An arrow whose halves differ, so that a mirrored sprite shows itself.
    const Region& arrow = regions[4];
    Fill(cr, {"", arrow.x, arrow.y, 32, 32}, {0.86, 0.16, 0.78});
    Fill(cr, {"", arrow.x + 32, arrow.y, 32, 32}, {0.12, 0.82, 0.86});

    // Ten digit frames, each on a colour of its own (a hue step of 36 degrees).
    const Region& digits = regions[5];
    for (int i = 0; i < 10; ++i) {
        const double hue = i * 36.0 / 60.0;
        const double f = hue - std::floor(hue);
        const int sector = static_cast<int>(hue) % 6;
        const double v = 0.85, lo = 0.15, up = lo + (v - lo) * f, down = v - (v - lo) * f;
        const Rgb colours[6] = {{v, up, lo},   {down, v, lo}, {lo, v, up},
                                {lo, down, v}, {up, lo, v},   {v, lo, down}};
        const Region cell{"", digits.x + i * 24, digits.y, 24, 32};
        Fill(cr, cell, colours[sector]);
        CentredText(cr, std::to_string(i), cell.x + 12, cell.y + 16, 20, {1, 1, 1});
    }
    // A button's off, on and disabled pictures: a plain face with a white label, so the face's
    // colour shows near the edges.
    const Region& button = regions[6];
    const Rgb faces[3] = {{0.20, 0.40, 0.20}, {0.55, 0.95, 0.45}, {0.45, 0.45, 0.45}};
    for (int i = 0; i < 3; ++i) {
        const Region cell{"", button.x + i * 80, button.y, 80, 40};
        Fill(cr, cell, faces[i]);
        CentredText(cr, "SPIN", cell.x + 40, cell.y + 20, 18, {1, 1, 1});
    }
    cairo_destroy(cr);

    const std::vector<uint8_t> pixels = ArtPixels::StraightRgba(s);
    cairo_surface_destroy(s);
    if (!stbi_write_png((dir / "demo_atlas.atlas_tex.png").string().c_str(), size, size, 4, pixels.data(),
                        size * 4))
        return false;
    nlohmann::json table = nlohmann::json::array();
    for (const Region& r : regions)
        table.push_back(RegionJson(r, size));
    return ArtPixels::WriteJson(dir / "demo_atlas.regions.json", table);
}

// A photo-like atlas without an alpha channel: a JPEG, with the alpha in a grey companion.
bool PhotoAtlas(const std::filesystem::path& dir) {
    const int size = 64;
    std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3), alpha(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool left = x < size / 2;
            uint8_t* p = &rgb[(static_cast<size_t>(y) * size + x) * 3];
            p[0] = left ? 255 : 128;
            p[1] = left ? 128 : 0;
            p[2] = left ? 0 : 160;
            alpha[static_cast<size_t>(y) * size + x] = left ? 255 : 0;
        }
    if (!stbi_write_jpg((dir / "demo_photo.atlas_tex_jpg.bytes").string().c_str(), size, size, 3, rgb.data(),
                        95))
        return false;
    if (!stbi_write_png((dir / "demo_photo.atlas_tex_alpha8.png").string().c_str(), size, size, 1,
                        alpha.data(), size))
        return false;
    return ArtPixels::WriteJson(dir / "demo_photo.regions.json",
                                nlohmann::json::array({RegionJson({"Photo", 0, 0, 64, 64}, size)}));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: atlas_generator OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "demo";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !DemoAtlas(dir) || !PhotoAtlas(dir)) {
        std::fprintf(stderr, "atlas_generator: cannot write into %s\n", dir.string().c_str());
        return 1;
    }
    return 0;
}
