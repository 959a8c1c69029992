#pragma once
// The atlas every art tool builds: regions of frames drawn in world units, packed onto one
// texture, written with their region table, and read back and checked before the build goes on.
// A tool gives its regions, its drawing code and a few parameters; its own checks of what the
// pictures show stay with it.
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace ArtAtlas {

using Json = nlohmann::ordered_json;

// How regions go onto the atlas; all of them take the tallest regions first.
enum class Packing {
    Shelves,          // left to right, a new shelf when a region does not fit the last one
    FirstFitShelves,  // onto the first shelf with room for it (height and width)
    Skyline,          // where its top edge ends lowest (equal heights: the wider first)
};

struct Params {
    int texelsPerUnit = 2;
    int frameMargin = 1;  // transparent texels inside every edge of a frame
    int regionGap = 2;    // transparent texels between two regions
    int maxW = 2048, maxH = 2048;
    Packing packing = Packing::Shelves;
    bool fullWidth = true;      // the atlas is maxW wide; else as wide as its regions reach
    int minPowerOfTwoH = 0;     // > 0: the height rounded up to a power of two, at least this
    bool unhintedText = true;   // grey antialiased glyphs, no hinting of outlines or metrics
    bool roundJoins = true;     // round line joins; else Cairo's mitred ones
    int bleedPasses = 6;        // rings of colour bled into the clear texels
    bool integerSizes = false;  // a whole sprite size written as an integer (104, not 104.0)
};

// One region: `frames` frames of w x h units side by side, frame 0 at the left (or, with
// `columns`, that many a row and the first row at the top). `draw` draws a frame in world units
// about its centre (y up), clipped to the frame less its margin.
struct Art {
    std::string name;
    double w, h;
    int frames;
    std::function<void(cairo_t*, int)> draw;
    bool stretched = false;  // shown stretched: opaque to its edge, sampled a margin inside
    bool sized = true;       // states its sprite size (false: the game sets it)
    int columns = 0;         // > 0: frames in rows of this many, the record saying rows run down
    int x = 0, y = 0;        // texels from the atlas's top left, once packed

    int Columns() const { return columns > 0 ? columns : frames; }
    int Rows() const { return (frames + Columns() - 1) / Columns(); }
    int FrameW(const Params& p) const { return static_cast<int>(w * p.texelsPerUnit); }
    int FrameH(const Params& p) const { return static_cast<int>(h * p.texelsPerUnit); }
    int TexW(const Params& p) const { return FrameW(p) * Columns(); }
    int TexH(const Params& p) const { return FrameH(p) * Rows(); }
    // Frame f's top left corner in the atlas, in texels.
    int FrameX(int f, const Params& p) const { return x + f % Columns() * FrameW(p); }
    int FrameY(int f, const Params& p) const { return y + f / Columns() * FrameH(p); }
};

struct Atlas {
    std::vector<Art> arts;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows from the top

    // The region of that name; throws when there is none.
    const Art& Get(const std::string& name) const;
};

// Places the regions (their x and y) and gives the atlas's size; "" or why they do not fit.
std::string Pack(std::vector<Art>& arts, const Params& p, int& atlasW, int& atlasH);

// Packs `arts` and draws every frame. `check`, when given, runs on the drawing context after the
// frames (its font options still set) and may return a fault. "" when all went well.
std::string Build(Atlas& atlas, std::vector<Art> arts, const Params& p,
                  const std::function<std::string(cairo_t*)>& check = {});

// A region's record in the region table (offsets from the atlas's bottom left).
Json RegionJson(const Art& a, int atlasH, const Params& p);
Json RegionTable(const Atlas& atlas, const Params& p);

// Writes DIR/STEM.atlas_tex.png and DIR/STEM.regions.json; "" or which could not be written.
std::string Write(const Atlas& atlas, const Params& p, const std::filesystem::path& dir,
                  const std::string& stem);
bool WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int w, int h);

// A region as read back, in texels, y from the top.
struct Rect {
    std::string name;
    int x, y, w, h, frames;
    bool stretched;  // the table gives it a margin: opaque to its edge
    int columns = 1, rows = 1;

    int FrameW() const { return w / columns; }
    int FrameH() const { return h / rows; }
    int FrameX(int f) const { return x + f % columns * FrameW(); }
    int FrameY(int f) const { return y + f / columns * FrameH(); }
};

// What the read-back check asks of the written files.
struct Rules {
    std::vector<std::pair<std::string, int>> expected;  // regions that must be there, with frames
    bool framesShow =
        true;  // every frame keeps its margin clear (a stretched one: opaque) and shows something
    // Frames that must stay clear instead of showing something.
    std::function<bool(const Rect&, int frame)> clearFrame = {};
};

// The written atlas and its table, read back.
struct Written {
    std::string png, table;  // their file names
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    Json regions;
    std::vector<Rect> rects;

    const uint8_t* Texel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
    const Rect* Find(const std::string& name) const;
};

// Reads DIR/STEM.* back and checks them: every region inside the atlas, its sprite size (when
// it states one) its frame's texels, none named twice, none closer to another than the gap, the
// expected ones present with their frames, and (with framesShow) margins clear and no frame
// empty. "" when all holds, else one line.
std::string ReadBack(const std::filesystem::path& dir, const std::string& stem, const Params& p,
                     const Rules& rules, Written& out);

// The whole of a tool that draws one atlas: `STEM_art OUT_DIR` builds it with `build`, writes it
// into OUT_DIR/STEM and gives `check` that folder to read back. A fault: one line on the error
// stream and 1; a wrong call: its usage and 2.
int Run(int argc, char** argv, const std::string& stem, const Params& p,
        const std::function<std::string(Atlas&)>& build,
        const std::function<std::string(const std::filesystem::path&)>& check);

}  // namespace ArtAtlas
