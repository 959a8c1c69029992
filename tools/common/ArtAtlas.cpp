/*
 * Packs drawn regions into one texture, renders them with cairo, saves the pixels as a PNG beside
 * a JSON table, then loads both again to verify them. Build has Pack assign positions and leaves
 * positions and pixels in an Atlas, which Write saves; ReadBack fills a separate Written from the
 * saved data alone. Positions count rows from the top while the table counts OffsetY from the
 * bottom, so RegionJson and ReadRects must remain exact inverses. Build, Write and ReadBack return
 * an empty string on success and a message otherwise, and Run stops at the first message.
 */
#include "ArtAtlas.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <stdexcept>

#include "ArtPixels.h"

namespace ArtAtlas {

namespace {

// The pointers refer to the caller's elements, so the packers store positions in place while the
// vector keeps its own order. The vector must not grow or shrink while they are in use. The stable
// sort leaves ties in input order, which makes the layout repeatable.
std::vector<Art*> TallestFirst(std::vector<Art>& arts, const Params& p, bool widerFirst) {
    std::vector<Art*> order;
    for (Art& a : arts)
        order.push_back(&a);
    std::stable_sort(order.begin(), order.end(), [&](const Art* a, const Art* b) {
        if (widerFirst && a->TexH(p) == b->TexH(p)) return a->TexW(p) > b->TexW(p);
        return a->TexH(p) > b->TexH(p);
    });
    return order;
}

// Rows left to right; "" or the first region that found no room. `used` is the height filled.
std::string PackShelves(std::vector<Art>& arts, const Params& p, int& used) {
    int x = 0, y = 0, shelfH = 0;
    for (Art* a : TallestFirst(arts, p, false)) {
        // With maxW 100 and a gap of 2, widths 60 and 30 leave x at 94, so a width of 10 would end
        // at 104 and starts a new shelf. A region wider than maxW wraps too and is then rejected
        // by the next test.
        if (x + a->TexW(p) > p.maxW) x = 0, y += shelfH + p.regionGap, shelfH = 0;
        if (a->TexW(p) > p.maxW || y + a->TexH(p) > p.maxH) return a->name;
        a->x = x, a->y = y;
        x += a->TexW(p) + p.regionGap;
        shelfH = std::max(shelfH, a->TexH(p));
    }
    used = y + shelfH;
    return "";
}

// Unlike PackShelves, this keeps earlier shelves open, so a narrow region can still fill the right
// end of a higher one. Tallest-first order means the first region on a shelf fixes its height and
// later ones never exceed it.
std::string PackFirstFitShelves(std::vector<Art>& arts, const Params& p, int& used) {
    struct Shelf {
        int y, h, x;
    };
    std::vector<Shelf> shelves;
    used = 0;
    for (Art* a : TallestFirst(arts, p, false)) {
        if (a->TexW(p) > p.maxW) return a->name;
        auto shelf = std::find_if(shelves.begin(), shelves.end(), [&](const Shelf& s) {
            return s.x + a->TexW(p) <= p.maxW && a->TexH(p) <= s.h;
        });
        if (shelf == shelves.end()) {
            // Shelves are appended downwards, so the last one is the lowest and the new one starts
            // a gap beneath it.
            const int y = shelves.empty() ? 0 : shelves.back().y + shelves.back().h + p.regionGap;
            if (y + a->TexH(p) > p.maxH) return a->name;
            shelves.push_back({y, a->TexH(p), 0});
            // push_back may move the vector's storage, so the iterator has to be taken afresh.
            shelf = shelves.end() - 1;
        }
        a->x = shelf->x, a->y = shelf->y;
        shelf->x += a->TexW(p) + p.regionGap;
        used = std::max(used, shelf->y + shelf->h);
    }
    return "";
}

// Puts each region at the smallest y any segment start allows, leftmost on a tie. The segments
// stay sorted by x, without holes, and together span 0 to maxW; the scans below depend on that.
// Free space under an overhanging region is given up.
std::string PackSkyline(std::vector<Art>& arts, const Params& p, int& used) {
    struct Segment {
        int x, y, w;  // y: the first free row below this stretch of the skyline
    };
    std::vector<Segment> sky = {{0, 0, p.maxW}};
    used = 0;
    for (Art* a : TallestFirst(arts, p, true)) {
        // The gap is built into the skyline to the right and below, so the limit tests use the
        // bare size and need no gap at the atlas edges.
        const int w = a->TexW(p) + p.regionGap, h = a->TexH(p) + p.regionGap;
        int best = -1, bestY = 0;
        for (size_t i = 0; i < sky.size(); ++i) {
            if (sky[i].x + a->TexW(p) > p.maxW) break;
            // The cut also stops the next loop from running past the last segment: at x 70 of 100,
            // a region 30 wide with gap 2 asks for 32 but only 30 remain.
            const int span = std::min(w, p.maxW - sky[i].x);  // no gap needed at the right edge
            int y = 0;
            // A region rests on the deepest segment beneath it, hence the largest y over its span.
            for (size_t j = i, covered = 0; covered < static_cast<size_t>(span); covered += sky[j].w, ++j)
                y = std::max(y, sky[j].y);
            if (y + a->TexH(p) <= p.maxH && (best < 0 || y < bestY)) best = static_cast<int>(i), bestY = y;
        }
        if (best < 0) return a->name;
        a->x = sky[best].x, a->y = bestY;
        used = std::max(used, bestY + a->TexH(p));
        // The new stretch replaces the segments it covers; the last is cut where it ends.
        const int end = std::min(a->x + w, p.maxW);
        std::vector<Segment> next(sky.begin(), sky.begin() + best);
        next.push_back({a->x, bestY + h, end - a->x});
        // Segments ending under the new stretch vanish and one crossing its end keeps the
        // remainder. Placing 30 x 20 with gap 2 on an empty skyline 100 wide gives {0, 22, 32} and
        // {32, 0, 68}.
        for (size_t j = best; j < sky.size(); ++j) {
            const int segEnd = sky[j].x + sky[j].w;
            if (segEnd <= end) continue;
            const int from = std::max(sky[j].x, end);
            next.push_back({from, sky[j].y, segEnd - from});
        }
        sky = std::move(next);
    }
    return "";
}

// A whole value such as 12.0 becomes the JSON integer 12 when integerSizes is set; fractions stay
// floating point.
Json Size(double v, const Params& p) {
    if (p.integerSizes && v == std::floor(v)) return static_cast<int64_t>(v);
    return v;
}

}  // namespace

// Throws on an unknown name instead of returning null. The reference lasts as long as arts is left
// unchanged.
const Art& Atlas::Get(const std::string& name) const {
    for (const Art& a : arts)
        if (a.name == name) return a;
    throw std::runtime_error("no region " + name);
}

// Sets x and y in arts and the atlas size. The sizes are written on failure as well, so they mean
// something only when the returned string is empty.
std::string Pack(std::vector<Art>& arts, const Params& p, int& atlasW, int& atlasH) {
    int used = 0;
    const std::string failed = p.packing == Packing::Skyline           ? PackSkyline(arts, p, used)
                               : p.packing == Packing::FirstFitShelves ? PackFirstFitShelves(arts, p, used)
                                                                       : PackShelves(arts, p, used);
    atlasH = used;
    if (failed.empty() && p.minPowerOfTwoH > 0) {
        // Doubling starts from the minimum: 256 with 300 rows used gives 512. This can pass maxH
        // although every region found room, and the message then names no region.
        atlasH = p.minPowerOfTwoH;
        while (atlasH < used)
            atlasH *= 2;
    }
    atlasW = 0;
    for (const Art& a : arts)
        atlasW = std::max(atlasW, a.x + a.TexW(p));
    if (p.fullWidth) atlasW = p.maxW;
    if (!failed.empty() || atlasH > p.maxH)
        return "the regions do not fit into " + std::to_string(p.maxW) + " x " + std::to_string(p.maxH) +
               " texels" + (failed.empty() ? "" : " (no room for " + failed + ")");
    return "";
}

// Takes its own copy of arts, so the caller's list keeps its old positions unless it was moved in.
// An empty check function is allowed.
std::string Build(Atlas& atlas, std::vector<Art> arts, const Params& p,
                  const std::function<std::string(cairo_t*)>& check) {
    atlas.arts = std::move(arts);
    for (const Art& a : atlas.arts)
        if (a.w * p.texelsPerUnit != a.FrameW(p) || a.h * p.texelsPerUnit != a.FrameH(p))
            return "region " + a.name + ": its frame is not a whole number of texels";
    if (std::string error = Pack(atlas.arts, p, atlas.w, atlas.h); !error.empty()) return error;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, atlas.w, atlas.h);
    cairo_t* cr = cairo_create(s);
    // Font options and line join are set before the loop's cairo_save, so every frame starts with
    // them whatever an earlier draw call changed.
    if (p.unhintedText) {
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr, fo);
        cairo_font_options_destroy(fo);
    }
    if (p.roundJoins) cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const Art& a : atlas.arts)
        for (int f = 0; f < a.frames; ++f) {
            // Stretched frames may paint to their border. Others are clipped by frameMargin, which
            // keeps the outer ring transparent as the framesShow test in ReadBack expects.
            const int fx = a.FrameX(f, p), fy = a.FrameY(f, p), m = a.stretched ? 0 : p.frameMargin;
            cairo_save(cr);
            cairo_rectangle(cr, fx + m, fy + m, a.FrameW(p) - 2 * m, a.FrameH(p) - 2 * m);
            cairo_clip(cr);
            // Each drawing has its origin at the frame's centre with y pointing up. At 4 texels
            // per unit, the point (1, 1) lands 4 texels right of the centre and 4 above it. The
            // translation must come before the scale because it is given in texels.
            cairo_translate(cr, fx + a.FrameW(p) / 2.0, fy + a.FrameH(p) / 2.0);
            cairo_scale(cr, p.texelsPerUnit, -p.texelsPerUnit);
            cairo_new_path(cr);
            a.draw(cr, f);
            cairo_restore(cr);
        }
    // A cairo context keeps its first error, so one query after the loop covers all frames, and it
    // must happen before the context is destroyed.
    const cairo_status_t status = cairo_status(cr);
    std::string error = check ? check(cr) : "";
    cairo_destroy(cr);
    // Cairo's ARGB32 pixels are premultiplied while PNG stores straight alpha. The conversion
    // reads the surface, so it has to precede the destroy call.
    atlas.rgba = ArtPixels::StraightRgba(s);
    cairo_surface_destroy(s);
    if (status != CAIRO_STATUS_SUCCESS)
        return std::string("drawing failed: ") + cairo_status_to_string(status);
    if (!error.empty()) return error;
    ArtPixels::BleedColour(atlas.rgba, atlas.w, atlas.h, p.bleedPasses);
    return "";
}

// OffsetY is measured from the bottom: height 256, y 10 and region height 40 give 206, and
// ReadRects recovers 256 - 206 - 40 = 10. atlasH must therefore be the final height, after any
// power-of-two rounding.
Json RegionJson(const Art& a, int atlasH, const Params& p) {
    Json j = {{"Name", a.name},
              {"Width", a.TexW(p)},
              {"Height", a.TexH(p)},
              {"OffsetX", a.x},
              {"OffsetY", atlasH - a.y - a.TexH(p)}};
    if (a.sized) {
        j["SpriteSizeEnabledFlag"] = true;
        j["LockWidthAndHeightFlag"] = true;
        // This is the size of one frame in units, not of the whole grid in texels.
        j["SpriteWidth"] = Size(a.w, p);
        j["SpriteHeight"] = Size(a.h, p);
    }
    if (a.frames > 1) {
        j["FramesEnabledFlag"] = true;
        j["Xframes"] = a.Columns();
        j["Yframes"] = a.Rows();
        if (a.columns > 0) j["YframesTopToBottomFlag"] = true;
        j["NrOfFramesEnabledFlag"] = true;
        // Stored apart from the grid because the last cells may be unused, as with 5 frames in 3 x
        // 2 cells.
        j["NrOfFrames"] = a.frames;
    }
    if (a.stretched) {
        j["MarginSettingsEnabledFlag"] = true;
        // ReadRects takes this flag as the mark of a stretched region.
        j["MarginFlag"] = true;
        j["MarginWidth"] = p.frameMargin;
        j["MarginHeight"] = p.frameMargin;
    }
    return j;
}

Json RegionTable(const Atlas& atlas, const Params& p) {
    Json regions = Json::array();
    for (const Art& a : atlas.arts)
        regions.push_back(RegionJson(a, atlas.h, p));
    return regions;
}

bool WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int w, int h) {
    return stbi_write_png(file.string().c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

// An existing directory is no error. The table is not attempted when the PNG fails, but a PNG
// already written stays behind if the table fails.
std::string Write(const Atlas& atlas, const Params& p, const std::filesystem::path& dir,
                  const std::string& stem) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !WritePng(dir / (stem + ".atlas_tex.png"), atlas.rgba, atlas.w, atlas.h) ||
        !ArtPixels::WriteJson(dir / (stem + ".regions.json"), RegionTable(atlas, p)))
        return "cannot write into " + dir.string();
    return "";
}

// Returns null for an unknown name, unlike Atlas::Get. The pointer is good until rects changes.
const Rect* Written::Find(const std::string& name) const {
    for (const Rect& r : rects)
        if (r.name == name) return &r;
    return nullptr;
}

namespace {

// The region records read back: every one inside the atlas, its sprite size its frame's texels,
// no name twice.
std::string ReadRects(const Params& p, Written& out) {
    std::set<std::string> names;
    for (const Json& r : out.regions) {
        if (!r.is_object() || !r.contains("Name") || !r["Name"].is_string())
            return out.table + ": a region without a name";
        // The defaults make absent required fields fail the bounds test: OffsetX becomes -1, sizes
        // become 0, and a missing OffsetY puts the bottom edge one row below the atlas. A field of
        // the wrong type throws, which ReadBack catches.
        Rect rect{r["Name"],
                  r.value("OffsetX", -1),
                  0,
                  r.value("Width", 0),
                  r.value("Height", 0),
                  0,
                  r.value("MarginFlag", false),
                  r.value("Xframes", 1),
                  r.value("Yframes", 1)};
        rect.frames = r.value("NrOfFrames", rect.columns * rect.rows);
        rect.y = out.h - r.value("OffsetY", -1) - rect.h;
        // The tests for at least one column and row come before the remainders, so there is no
        // division by zero. A width of 96 splits into 3 columns of 32, while 100 is refused.
        if (rect.x < 0 || rect.y < 0 || rect.w <= 0 || rect.h <= 0 || rect.x + rect.w > out.w ||
            rect.y + rect.h > out.h || rect.columns < 1 || rect.rows < 1 || rect.w % rect.columns != 0 ||
            rect.h % rect.rows != 0 || rect.frames < 1 || rect.frames > rect.columns * rect.rows)
            return out.table + ": region " + rect.name + " lies outside the atlas";
        // For example, 8 units at 4 texels per unit in 3 columns must be 96 texels wide. A missing
        // SpriteHeight counts as 0 and fails.
        if (r.contains("SpriteWidth") &&
            (r.value("SpriteWidth", 0.0) * p.texelsPerUnit * rect.columns != rect.w ||
             r.value("SpriteHeight", 0.0) * p.texelsPerUnit * rect.rows != rect.h))
            return out.table + ": region " + rect.name + ": its sprite size is not its frame's texels";
        if (!names.insert(rect.name).second) return out.table + ": region " + rect.name + " is named twice";
        out.rects.push_back(rect);
    }
    return "";
}

}  // namespace

// The image is loaded first because flipping OffsetY and testing bounds need its height. The first
// fault ends the run, leaving in out whatever was read so far.
std::string ReadBack(const std::filesystem::path& dir, const std::string& stem, const Params& p,
                     const Rules& rules, Written& out) {
    out = Written{};
    out.png = (dir / (stem + ".atlas_tex.png")).string();
    out.table = (dir / (stem + ".regions.json")).string();
    int channels = 0;
    // Asking for 4 channels gives RGBA whatever the PNG holds, so the alpha test can rely on byte
    // 3.
    stbi_uc* pixels = stbi_load(out.png.c_str(), &out.w, &out.h, &channels, 4);
    if (!pixels) return out.png + ": cannot be read back";
    out.rgba.assign(pixels, pixels + static_cast<size_t>(out.w) * out.h * 4);
    stbi_image_free(pixels);

    // With exceptions off, a missing or malformed table yields a discarded value, which is not an
    // array and is reported by the next test.
    out.regions = Json::parse(std::ifstream(out.table), nullptr, false);
    if (!out.regions.is_array() || out.regions.empty()) return out.table + ": no list of regions";
    try {
        if (std::string fault = ReadRects(p, out); !fault.empty()) return fault;
    } catch (const nlohmann::json::exception& e) {
        return out.table + ": " + e.what();
    }
    // Listed regions must exist with the exact frame count; regions beyond the list are accepted.
    for (const auto& [name, frames] : rules.expected) {
        const Rect* r = out.Find(name);
        if (!r) return out.table + ": region " + name + " is missing";
        if (r->frames != frames)
            return out.table + ": region " + name + " has " + std::to_string(r->frames) + " frames, not " +
                   std::to_string(frames);
    }
    for (size_t i = 0; i < out.rects.size(); ++i)
        for (size_t j = i + 1; j < out.rects.size(); ++j) {
            const Rect &a = out.rects[i], &b = out.rects[j];
            // Two regions pass if at least regionGap texels separate them on either axis. With gap
            // 2, a region ending at x 30 allows a neighbour at 32 but not at 31.
            if (a.x < b.x + b.w + p.regionGap && b.x < a.x + a.w + p.regionGap &&
                a.y < b.y + b.h + p.regionGap && b.y < a.y + a.h + p.regionGap)
                return out.table + ": regions " + a.name + " and " + b.name + " overlap or touch";
        }
    if (!rules.framesShow) return "";
    for (const Rect& r : out.rects) {
        const int fw = r.FrameW(), fh = r.FrameH();
        for (int f = 0; f < r.frames; ++f) {
            const int x0 = r.FrameX(f), y0 = r.FrameY(f);
            const bool clear = rules.clearFrame && rules.clearFrame(r, f);
            bool shows = false;
            for (int y = y0; y < y0 + fh; ++y)
                for (int x = x0; x < x0 + fw; ++x) {
                    const uint8_t alpha = out.Texel(x, y)[3];
                    const bool edge = x == x0 || y == y0 || x == x0 + fw - 1 || y == y0 + fh - 1;
                    // The order decides which fault is named. A stretched region must be opaque
                    // throughout, so it cannot contain a clear frame; any other needs a
                    // transparent ring one texel wide.
                    const char* fault = r.stretched && alpha != 255          ? " is not opaque"
                                        : !r.stretched && edge && alpha != 0 ? " draws into its margin"
                                        : clear && alpha != 0                ? " is not clear"
                                                                             : nullptr;
                    if (fault) return out.png + ": region " + r.name + " frame " + std::to_string(f) + fault;
                    shows = shows || alpha != 0;
                }
            // A frame with no visible texel is an error unless clearFrame declared it clear.
            if (!clear && !shows)
                return out.png + ": region " + r.name + " frame " + std::to_string(f) + " is empty";
        }
    }
    return "";
}

// Exit codes are 2 for wrong usage, 1 for a fault and 0 for success. The stem names both the
// subdirectory of OUT_DIR and the files in it, and check receives that subdirectory only after a
// successful write.
int Run(int argc, char** argv, const std::string& stem, const Params& p,
        const std::function<std::string(Atlas&)>& build,
        const std::function<std::string(const std::filesystem::path&)>& check) {
    const std::string tool = stem + "_art";
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", tool.c_str());
        return 2;
    }
    Atlas atlas;
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / stem;
    std::string fault = build(atlas);
    if (fault.empty()) fault = Write(atlas, p, dir, stem);
    if (fault.empty()) fault = check(dir);
    if (fault.empty()) return 0;
    std::fprintf(stderr, "%s: %s\n", tool.c_str(), fault.c_str());
    return 1;
}

}  // namespace ArtAtlas
