#pragma once
// Lays a text out in glyph quads from a font's atlas: lines at line feeds, tabs to multiples of
// TabSize spaces, kerning, the lines aligned to each other, the block placed by its anchor. One
// unit is one pixel of the font size times the character size.
//
// The bounds are the line boxes (pen start to pen end, ascender to descender): exact, centred on
// the anchor, and independent of which letters a line holds, so a line of "ace" is as high as
// one of "Tip" and a word is as wide as its advances. A glyph's ink may reach a pixel beyond
// (an italic's overhang, the tail of a "j"). With rich text, <b>, <i>, <color=#rrggbb[aa]> or <color=red>,
// <size=N> and their closing tags change the runs between them; a tag it does not know is shown as text.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/BoundingBox.h"
#include "platform/render/FontStyle.h"
#include "platform/render/TextAlignment.h"
#include "platform/render/TextAnchor.h"

class Font;
class Mesh;

class TextLayout {
public:
    static constexpr int DEFAULT_FONT_SIZE = 16;

    struct Settings {
        FontStyle fontStyle = FontStyle::NORMAL;
        int fontSize = 0;  // pixels; 0 or less: DEFAULT_FONT_SIZE
        TextAnchor anchor = TextAnchor::UPPER_LEFT;
        TextAlignment alignment = TextAlignment::LEFT;
        float lineSpacing = 1.0f;
        float tabSize = 4.0f;  // in widths of a blank
        float characterSize = 1.0f;
        bool richText = false;
        glm::vec4 color{1.0f};
        glm::vec2 offset{0.0f};  // added to every corner after the anchor
    };

    // Replaces the layout; an empty text or a font FreeType cannot read gives an empty one.
    void Build(const Font* font, std::string_view text, const Settings& settings);
    // Puts the quads on a mesh (one sub-mesh) with these bounds.
    void WriteTo(Mesh& mesh) const;

    const BoundingBox& Bounds() const { return mBounds; }
    int LineCount() const { return mLineCount; }
    // The atlas generation the texture coordinates are for (see GlyphAtlas).
    uint64_t Generation() const { return mGeneration; }
    size_t QuadCount() const { return mVertices.size() / 4; }

private:
    bool BuildOnce(const Font& font, std::string_view text, const Settings& settings);

    std::vector<glm::vec3> mVertices;
    std::vector<glm::vec2> mUv;
    std::vector<glm::vec4> mColors;
    std::vector<uint32_t> mIndices;
    BoundingBox mBounds;
    int mLineCount = 0;
    uint64_t mGeneration = 0;
};
