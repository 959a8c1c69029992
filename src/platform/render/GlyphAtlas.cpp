/*
 * Turns characters into pixels in one shared texture and remembers where each one lies. GetGlyph
 * looks in the cache first; on a miss it sets the face to the wanted size, loads and styles the
 * outline, renders it, gets a spot from Place and copies the pixels there. Place fills horizontal
 * shelves from the bottom up and calls Grow when there is no room. The FreeType face is shared
 * state with one current size, so measuring and loading go through SetSize first.
 */
#include "platform/render/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"

namespace {
constexpr int kFirstSize = 256;
constexpr int kLargestSize = 4096;
constexpr int kPadding = 1;  // empty pixels around each glyph, so bilinear sampling stays inside
// A glyph whose picture would be larger than this many ems on a side comes from a broken font:
// it keeps its advance and draws nothing, so a text of them costs no more than any other.
constexpr int kMaxGlyphEms = 4;

// Gives each part its own bits, so that glyphs differing in code, size (up to 65535) or style get
// different keys: code in bits 0 to 20, size in 21 to 36, style from 37. Code 65 at size 32 with
// style value 0 gives 65 + 32 * 2097152 = 67108929.
uint64_t Key(char32_t code, int pixelSize, FontStyle style) {
    return static_cast<uint64_t>(code & 0x1fffff) | static_cast<uint64_t>(pixelSize & 0xffff) << 21 |
           static_cast<uint64_t>(style) << 37;
}

// FreeType measures in 1/64 pixel, so 96 becomes 1.5.
float FromFixed(FT_Pos value) {
    return static_cast<float>(value) / 64.0f;
}
}  // namespace

struct GlyphAtlas::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int pixelSize = 0;  // the size the face is set to

    // A failure leaves pixelSize as it was, so the next request for the new size tries again.
    bool SetSize(int size) {
        if (!face) return false;
        if (size == pixelSize) return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return false;
        pixelSize = size;
        return true;
    }
};

GlyphAtlas::GlyphAtlas(std::span<const uint8_t> bytes, const std::string& fontName)
    : mImpl(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&mImpl->library) != 0) {
        mImpl->library = nullptr;
        Log::Warning("font '" + fontName + "': FreeType did not start");
    } else if (FT_New_Memory_Face(mImpl->library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                                  &mImpl->face) != 0) {
        mImpl->face = nullptr;
        Log::Warning("font '" + fontName + "': not a font FreeType can read");
    }
    // Made even when the font failed to load, so Texture() still has something to return.
    mTexture = std::make_shared<Texture2D>(kFirstSize, kFirstSize, TextureFormat::ALPHA8);
    mTexture->Name(fontName + " glyphs");
    mTexture->Apply();
}

GlyphAtlas::~GlyphAtlas() {
    // The face belongs to the library and has to go first.
    if (mImpl->face) FT_Done_Face(mImpl->face);
    if (mImpl->library) FT_Done_FreeType(mImpl->library);
}

bool GlyphAtlas::Valid() const {
    return mImpl->face != nullptr;
}

GlyphAtlas::LineMetrics GlyphAtlas::Metrics(int pixelSize) {
    if (auto it = mMetrics.find(pixelSize); it != mMetrics.end()) return it->second;
    LineMetrics m;
    if (!mImpl->SetSize(pixelSize)) return m;
    const FT_Size_Metrics& s = mImpl->face->size->metrics;
    m.ascender = FromFixed(s.ascender);
    m.descender = FromFixed(s.descender);
    m.lineHeight = FromFixed(s.height);
    mMetrics.emplace(pixelSize, m);
    return m;
}

float GlyphAtlas::Kerning(const Glyph& left, const Glyph& right, int pixelSize) {
    // Kerning comes scaled to the face's current size, hence SetSize before the lookup.
    if (!FT_HAS_KERNING(mImpl->face) || !mImpl->SetSize(pixelSize)) return 0.0f;
    FT_Vector k{};
    if (FT_Get_Kerning(mImpl->face, left.index, right.index, FT_KERNING_DEFAULT, &k) != 0) return 0.0f;
    return FromFixed(k.x);
}

const GlyphAtlas::Glyph* GlyphAtlas::GetGlyph(char32_t code, int pixelSize, FontStyle style) {
    const uint64_t key = Key(code, pixelSize, style);
    if (auto it = mGlyphs.find(key); it != mGlyphs.end()) return &it->second;
    if (!mImpl->SetSize(pixelSize)) return nullptr;

    FT_Face face = mImpl->face;
    Glyph g;
    g.index = FT_Get_Char_Index(face, code);
    // Outlines, not embedded bitmaps: bold and italic are made from them.
    if (FT_Load_Glyph(face, g.index, FT_LOAD_NO_BITMAP) != 0) return nullptr;
    if (style == FontStyle::BOLD || style == FontStyle::BOLD_AND_ITALIC) FT_GlyphSlot_Embolden(face->glyph);
    if (style == FontStyle::ITALIC || style == FontStyle::BOLD_AND_ITALIC) FT_GlyphSlot_Oblique(face->glyph);

    const FT_GlyphSlot slot = face->glyph;
    // Read after the styling, because emboldening also widens the advance.
    g.advance = FromFixed(slot->advance.x);
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return &mGlyphs.emplace(key, g).first->second;
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    // In 1/64 pixel, like the box: at size 32 it is min(128, 4094) * 64 = 8192. Testing the
    // outline avoids rendering a huge bitmap first.
    const int64_t limit = int64_t{std::min(kMaxGlyphEms * pixelSize, kLargestSize - 2 * kPadding)} * 64;
    if (int64_t{box.xMax} - box.xMin > limit || int64_t{box.yMax} - box.yMin > limit)
        return &mGlyphs.emplace(key, g).first->second;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return nullptr;

    const FT_Bitmap& bitmap = slot->bitmap;
    // A bitmap in another layout counts as 0 by 0: the glyph keeps its advance and no pixels are
    // copied.
    const bool gray =
        bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.pitch >= static_cast<int>(bitmap.width);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = gray ? static_cast<int>(bitmap.width) : 0;
    g.height = gray ? static_cast<int>(bitmap.rows) : 0;
    if (g.width > 0 && g.height > 0) {
        // May call Grow, which can clear mGlyphs, so the new glyph enters the map only afterwards.
        if (!Place(g.width, g.height, g.x, g.y)) return nullptr;
        // FreeType's rows run from the top; the texture's from the bottom.
        mBlock.resize(static_cast<size_t>(g.width) * g.height);
        for (int row = 0; row < g.height; ++row)
            std::copy_n(bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, g.width,
                        mBlock.begin() + static_cast<ptrdiff_t>(g.height - 1 - row) * g.width);
        mTexture->SetRawPixels(g.x, g.y, g.width, g.height, mBlock);
        mTexture->Apply();
    }
    return &mGlyphs.emplace(key, g).first->second;
}

// The padding lies right of and above the glyph. With mShelfX at 250 in a texture 256 wide, a
// glyph 10 wide needs 11, and 261 > 256 opens a new shelf at x 0. The size check up front makes
// the loop end: what passes it fits an empty texture of the largest size.
bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
    const int w = width + kPadding, h = height + kPadding;
    if (w >= kLargestSize || h >= kLargestSize) return false;
    for (;;) {
        if (mShelfX + w > mTexture->Width()) {
            mShelfY += mShelfHeight;
            mShelfX = 0;
            mShelfHeight = 0;
        }
        if (mShelfY + h <= mTexture->Height() && mShelfX + w <= mTexture->Width()) break;
        Grow();
    }
    x = mShelfX;
    y = mShelfY;
    mShelfX += w;
    mShelfHeight = std::max(mShelfHeight, h);
    return true;
}

void GlyphAtlas::Grow() {
    const int oldW = mTexture->Width(), oldH = mTexture->Height();
    ++mGeneration;
    if (oldH >= kLargestSize && oldW >= kLargestSize) {
        // Full at the largest size: start afresh with the glyphs asked for from now on.
        mGlyphs.clear();
        mShelfX = mShelfY = mShelfHeight = 0;
        mTexture->Reinitialize(kFirstSize, kFirstSize, TextureFormat::ALPHA8, false);
        mTexture->Apply();
        return;
    }
    // Width doubles first, then height: 256x256, 512x256, 512x512. The old pixels go back to the
    // same corner, so cached x and y stay right.
    const int newW = oldH < oldW ? oldW : oldW * 2;
    const int newH = oldH < oldW ? oldH * 2 : oldH;
    const std::vector<uint8_t> old = mTexture->RawData();
    mTexture->Reinitialize(newW, newH, TextureFormat::ALPHA8, false);
    mTexture->SetRawPixels(0, 0, oldW, oldH, old);
    mTexture->Apply();
}
