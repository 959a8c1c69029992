#pragma once
// The glyphs of one font, rasterised with FreeType as texts ask for them, at every pixel size
// and style used, into one ALPHA8 texture (so all texts of a font share one material). A font
// owns its atlas (Font::Atlas()).
//
// The texture starts small and doubles when full; every such move counts Generation() up, and
// text meshes made before lay themselves out again (their texture coordinates moved). Glyphs
// are never evicted short of the largest texture filling up, which starts the atlas afresh.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/FontStyle.h"

class Texture2D;

class GlyphAtlas {
public:
    // One glyph at one size and style, in pixels.
    struct Glyph {
        float advance = 0.0f;  // how far the pen moves on
        int left = 0;          // the bitmap's left edge right of the pen
        int top = 0;           // its top edge above the baseline
        int width = 0;
        int height = 0;
        int x = 0;  // its bottom-left corner in the texture
        int y = 0;
        uint32_t index = 0;  // the font's glyph number (for kerning)
    };
    // Vertical measures of one pixel size.
    struct LineMetrics {
        float ascender = 0.0f;    // above the baseline
        float descender = 0.0f;   // below it (negative)
        float lineHeight = 0.0f;  // baseline to baseline
    };

    // `bytes` must outlive the atlas (the font holds both).
    GlyphAtlas(std::span<const uint8_t> bytes, const std::string& fontName);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // False when FreeType could not read the font (logged once); texts then draw nothing.
    bool Valid() const;
    // The glyph of a character, rasterised on first use; nullptr for an invalid font. The
    // pointer holds until the next GetGlyph, which may start a full atlas afresh: keep a copy.
    const Glyph* GetGlyph(char32_t code, int pixelSize, FontStyle style);
    LineMetrics Metrics(int pixelSize);
    // The extra space between two glyphs of the same size, in pixels (usually negative).
    float Kerning(const Glyph& left, const Glyph& right, int pixelSize);

    const std::shared_ptr<Texture2D>& Texture() const { return mTexture; }
    uint64_t Generation() const { return mGeneration; }

private:
    struct Impl;
    bool Place(int width, int height, int& x, int& y);
    void Grow();

    std::unique_ptr<Impl> mImpl;
    std::shared_ptr<Texture2D> mTexture;
    std::unordered_map<uint64_t, Glyph> mGlyphs;  // by code, size and style
    std::unordered_map<int, LineMetrics> mMetrics;
    uint64_t mGeneration = 0;
    int mShelfX = 0;  // the free place on the current shelf
    int mShelfY = 0;
    int mShelfHeight = 0;
    std::vector<uint8_t> mBlock;  // a glyph's rows on their way into the texture
};
