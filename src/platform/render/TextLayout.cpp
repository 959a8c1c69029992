/*
 * Turns a string into coloured glyph quads in stages: tags and UTF-8 become items, items become
 * glyphs on lines, lines get baselines and a block size, and glyphs become vertices. Lines are
 * worked out in pixels with y up and the block's top left at the origin; anchor, character size
 * and offset come in only when corners are computed. The texture coordinates fit only the atlas
 * generation they were built on, so Build repeats the work when that generation changes under it.
 * WriteTo then hands the result to a mesh.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "platform/render/Font.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

namespace {

// One character of the text with the run it belongs to.
struct Item {
    char32_t code;
    FontStyle style;
    int size;
    glm::vec4 color;
};

// The next code point of UTF-8 text; a broken sequence reads as one U+FFFD per byte.
char32_t NextCodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    // The lead byte tells the length: 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4. A stray
    // continuation byte gives 0, and a sequence cut off by the end of the text is refused before
    // it is read.
    int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return 0xfffd;
    }
    // The mask keeps the payload bits of the lead byte: 0x1f, 0x0f or 0x07 for lengths 2, 3 and 4.
    // The bytes E2 82 AC give 0x2, then 0x82, then 0x20AC.
    char32_t code = length == 1 ? b : b & (0x7f >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char c = byte(i + k);
        if ((c & 0xc0) != 0x80) {
            // Only the lead byte is given up, so a plain letter after a truncated sequence is
            // still read as itself.
            ++i;
            return 0xfffd;
        }
        code = code << 6 | (c & 0x3f);
    }
    i += length;
    return code;
}

// Alpha stays 255 for the seven-character form, so #ff0000 gives (1, 0, 0, 1). `out` is written
// only once every pair has parsed.
bool ParseHexColor(std::string_view v, glm::vec4& out) {
    if (v.size() != 7 && v.size() != 9) return false;
    unsigned parts[4] = {0, 0, 0, 255};
    for (size_t k = 0; k * 2 + 1 < v.size(); ++k) {
        const char* first = v.data() + 1 + k * 2;
        const auto [end, error] = std::from_chars(first, first + 2, parts[k], 16);
        // from_chars stops without an error at the first character that is no hex digit: "1g"
        // reads as 1, and only the end check refuses it.
        if (error != std::errc() || end != first + 2) return false;
    }
    out = glm::vec4(parts[0], parts[1], parts[2], parts[3]) / 255.0f;
    return true;
}

// A value may be bare or in double quotes. Names match in lower case only; on false the tag ends
// up as visible text.
bool ParseColor(std::string_view v, glm::vec4& out) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (!v.empty() && v.front() == '#') return ParseHexColor(v, out);
    struct Named {
        const char* name;
        glm::vec4 color;
    };
    static const Named kNamed[] = {
        {"black", {0, 0, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"red", {1, 0, 0, 1}},
        {"white", {1, 1, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
    };
    for (const Named& n : kNamed)
        if (v == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

// Runs of rich text: the style, size and colour in force, and the tags that changed them.
class RunState {
public:
    // The base size and colour lie at the bottom of their stacks and are never popped, so Size and
    // Color always have an entry to read.
    RunState(FontStyle style, int size, const glm::vec4& color) : mBaseStyle(style) {
        mSizes.push_back(size);
        mColors.push_back(color);
    }

    FontStyle Style() const {
        const bool bold =
            mBold > 0 || mBaseStyle == FontStyle::BOLD || mBaseStyle == FontStyle::BOLD_AND_ITALIC;
        const bool italic =
            mItalic > 0 || mBaseStyle == FontStyle::ITALIC || mBaseStyle == FontStyle::BOLD_AND_ITALIC;
        return bold && italic ? FontStyle::BOLD_AND_ITALIC
               : bold         ? FontStyle::BOLD
               : italic       ? FontStyle::ITALIC
                              : FontStyle::NORMAL;
    }
    int Size() const { return mSizes.back(); }
    const glm::vec4& Color() const { return mColors.back(); }

    // Applies the tag between '<' and '>'; false when it is no tag this layout knows.
    bool Apply(std::string_view tag) {
        // A count rather than a flag lets tags nest: after two opening b tags and one closing one
        // the text is still bold. A closing tag with nothing open returns false and so shows as
        // text.
        if (tag == "b") return ++mBold, true;
        if (tag == "/b") return mBold > 0 && (--mBold, true);
        if (tag == "i") return ++mItalic, true;
        if (tag == "/i") return mItalic > 0 && (--mItalic, true);
        if (tag == "/color") return mColors.size() > 1 && (mColors.pop_back(), true);
        if (tag == "/size") return mSizes.size() > 1 && (mSizes.pop_back(), true);
        if (tag.starts_with("color=")) {
            glm::vec4 c;
            if (!ParseColor(tag.substr(6), c)) return false;
            // Only the alpha of the base colour carries over, so fading the whole text fades
            // tagged runs too: #ff0000 over a base alpha of 0.5 gives (1, 0, 0, 0.5). It is taken
            // from the front, so nested colour tags do not multiply each other's alpha.
            mColors.push_back(c * glm::vec4(1.0f, 1.0f, 1.0f, mColors.front().a));
            return true;
        }
        if (tag.starts_with("size=")) {
            const std::string_view v = tag.substr(5);
            int size = 0;
            const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), size);
            // The whole value must be a number from 1 to 1000; "12px" or "0" is refused and leaves
            // the size stack as it was.
            if (error != std::errc() || end != v.data() + v.size() || size <= 0 || size > 1000) return false;
            mSizes.push_back(size);
            return true;
        }
        return false;
    }

private:
    FontStyle mBaseStyle;
    int mBold = 0;
    int mItalic = 0;
    std::vector<int> mSizes;
    std::vector<glm::vec4> mColors;
};

std::vector<Item> Items(std::string_view text, const TextLayout::Settings& s, int baseSize) {
    std::vector<Item> items;
    // Each item uses up at least one byte of text, so this room is enough for all of them.
    items.reserve(text.size());
    RunState run(s.fontStyle, baseSize, s.color);
    size_t i = 0;
    while (i < text.size()) {
        if (s.richText && text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            // A refused tag uses up only its '<'. The characters after it are read again, so a
            // known tag further along, even one ending at the same '>', still applies.
            if (close != std::string_view::npos && run.Apply(text.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        const char32_t code = NextCodePoint(text, i);
        items.push_back({code, run.Style(), run.Size(), run.Color()});
    }
    return items;
}

// A glyph placed on its line, before the line is aligned.
struct Placed {
    GlyphAtlas::Glyph glyph;
    float x;
    glm::vec4 color;
};

struct Line {
    size_t first = 0;  // into the placed glyphs
    size_t count = 0;
    float width = 0.0f;
    float ascender = 0.0f;
    float descender = 0.0f;
    float height = 0.0f;
    float baseline = 0.0f;
};

// The first box replaces what `box` held, so its starting value does not count toward the bounds.
void Grow(BoundingBox& box, bool& empty, const glm::vec3& min, const glm::vec3& max) {
    if (empty) {
        box = BoundingBox::FromMinMax(min, max);
        empty = false;
        return;
    }
    box = BoundingBox::FromMinMax(glm::min(box.Min(), min), glm::max(box.Max(), max));
}

}  // namespace

// If all three attempts see the atlas change, the layout stays empty with an outdated generation;
// a caller that compares it with the atlas can tell that another Build is due.
void TextLayout::Build(const Font* font, std::string_view text, const Settings& settings) {
    // Growing the atlas moves the glyphs laid out before: lay out again on the new texture.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (!font || BuildOnce(*font, text, settings)) return;
}

bool TextLayout::BuildOnce(const Font& font, std::string_view text, const Settings& settings) {
    mVertices.clear();
    mUv.clear();
    mColors.clear();
    mIndices.clear();
    mBounds = BoundingBox();
    mLineCount = 0;
    GlyphAtlas& atlas = font.Atlas();
    // Noted before the first glyph is asked for, so that the check after placement can tell
    // whether the atlas changed meanwhile.
    mGeneration = atlas.Generation();
    if (text.empty() || !atlas.Valid()) return true;

    const int baseSize = settings.fontSize > 0 ? settings.fontSize : DEFAULT_FONT_SIZE;
    const std::vector<Item> items = Items(text, settings, baseSize);
    std::vector<Placed> placed;
    placed.reserve(items.size());
    std::vector<Line> lines(1);

    auto startLine = [&](Line& line) {
        // A line starts with the metrics of the base size, which a blank line keeps, so it still
        // takes up height.
        const GlyphAtlas::LineMetrics m = atlas.Metrics(baseSize);
        line.ascender = m.ascender;
        line.descender = m.descender;
        line.height = m.lineHeight;
        line.first = placed.size();
    };
    startLine(lines.back());
    bool sizeSeen = false;  // the line's metrics come from its first glyph's size on
    float pen = 0.0f;
    // A copy, not a pointer: asking for the next glyph may start the atlas afresh.
    std::optional<GlyphAtlas::Glyph> previous;
    int previousSize = 0;
    for (const Item& item : items) {
        Line& line = lines.back();
        if (item.code == U'\n') {
            // The line is finished before emplace_back, which may move the lines in memory and
            // leave `line` dangling.
            line.width = pen;
            line.count = placed.size() - line.first;
            lines.emplace_back();
            startLine(lines.back());
            sizeSeen = false;
            pen = 0.0f;
            previous.reset();
            continue;
        }
        const GlyphAtlas::LineMetrics m = atlas.Metrics(item.size);
        // The first character replaces the base metrics instead of growing them, so a line wholly
        // in size 10 is not as tall as a base size of 32. Later characters can only enlarge the
        // line.
        if (!sizeSeen) {
            line.ascender = m.ascender;
            line.descender = m.descender;
            line.height = m.lineHeight;
            sizeSeen = true;
        } else {
            line.ascender = std::max(line.ascender, m.ascender);
            line.descender = std::min(line.descender, m.descender);
            line.height = std::max(line.height, m.lineHeight);
        }
        if (item.code == U'\t') {
            const GlyphAtlas::Glyph* blank = atlas.GetGlyph(U' ', item.size, item.style);
            const float stop = blank ? blank->advance * settings.tabSize : 0.0f;
            // Moves to the next stop strictly after the pen: with stops every 20 pixels, 30 goes
            // to 40 and 40 goes to 60. The small slack makes a pen that rounding left just short
            // of 40 count as being on it.
            if (stop > 0.0f) pen = (std::floor(pen / stop + 1e-4f) + 1.0f) * stop;
            previous.reset();
            continue;
        }
        const GlyphAtlas::Glyph* glyph = atlas.GetGlyph(item.code, item.size, item.style);
        if (!glyph) continue;
        // Kerning applies only between neighbours of one size; a line feed or a tab clears
        // `previous`, so no pair reaches across them.
        if (previous && previousSize == item.size) pen += atlas.Kerning(*previous, *glyph, item.size);
        placed.push_back({*glyph, pen, item.color});
        pen += glyph->advance;
        previous = *glyph;
        previousSize = item.size;
    }
    lines.back().width = pen;
    lines.back().count = placed.size() - lines.back().first;
    // Glyphs placed before the change hold positions from the earlier atlas, so give up before any
    // quad is made from them.
    if (atlas.Generation() != mGeneration) return false;

    float blockWidth = 0.0f;
    float baseline = 0.0f;
    for (size_t i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        blockWidth = std::max(blockWidth, line.width);
        // The first baseline lies one ascender below the top, and each later one drops by its own
        // line's height. With ascender 12, descender -4, height 18 and spacing 1, two lines have
        // baselines -12 and -30 and the block ends at -34.
        baseline = i == 0 ? -line.ascender : baseline - line.height * settings.lineSpacing;
        line.baseline = baseline;
    }
    const float blockBottom = lines.back().baseline + lines.back().descender;
    const float ax = AnchorColumn(settings.anchor) * blockWidth;
    // blockBottom is negative, so a middle anchor on a block ending at -34 gives -17, and
    // subtracting that puts the top at 17 and the bottom at -17.
    const float ay = AnchorRow(settings.anchor) * blockBottom;

    const float scale = settings.characterSize;
    const glm::vec2 shift = settings.offset;
    auto corner = [&](float x, float y) {
        return glm::vec3((x - ax) * scale + shift.x, (y - ay) * scale + shift.y, 0.0f);
    };
    bool empty = true;
    for (const Line& line : lines) {
        // In a block 100 wide, a line of 60 starts at 20 when centred and at 40 when
        // right-aligned. The quad loop below must use the same shift, or the glyphs would leave
        // their bounds.
        const float lineX = settings.alignment == TextAlignment::CENTER  ? (blockWidth - line.width) * 0.5f
                            : settings.alignment == TextAlignment::RIGHT ? blockWidth - line.width
                                                                         : 0.0f;
        const glm::vec3 a = corner(lineX, line.baseline + line.descender);
        const glm::vec3 b = corner(lineX + line.width, line.baseline + line.ascender);
        // Sorting the corners keeps minimum and maximum right even when a negative scale swaps
        // them.
        Grow(mBounds, empty, glm::min(a, b), glm::max(a, b));
    }

    const auto& texture = *atlas.Texture();
    const float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
    for (const Line& line : lines) {
        const float lineX = settings.alignment == TextAlignment::CENTER  ? (blockWidth - line.width) * 0.5f
                            : settings.alignment == TextAlignment::RIGHT ? blockWidth - line.width
                                                                         : 0.0f;
        for (size_t k = line.first; k < line.first + line.count; ++k) {
            const Placed& p = placed[k];
            const GlyphAtlas::Glyph& g = p.glyph;
            // A glyph without pixels, such as a blank, needs no quad; its advance already moved
            // the pen.
            if (g.width <= 0 || g.height <= 0) continue;
            const float left = lineX + p.x + static_cast<float>(g.left);
            const float top = line.baseline + static_cast<float>(g.top);
            const glm::vec3 bl = corner(left, top - static_cast<float>(g.height));
            const glm::vec3 tr = corner(left + static_cast<float>(g.width), top);
            const auto first = static_cast<uint32_t>(mVertices.size());
            // Corners go bottom left, top left, top right, bottom right. The texture coordinates
            // and the indices below rely on this order, and QuadCount on there being four per
            // glyph.
            mVertices.insert(mVertices.end(), {bl, {bl.x, tr.y, 0.0f}, tr, {tr.x, bl.y, 0.0f}});
            // Atlas pixels become fractions of the texture: x 64 and width 16 in a texture 256
            // wide give u from 0.25 to 0.3125.
            const float u0 = g.x / tw, v0 = g.y / th;
            const float u1 = (g.x + g.width) / tw, v1 = (g.y + g.height) / th;
            mUv.insert(mUv.end(), {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}});
            mColors.insert(mColors.end(), 4, p.color);
            // Clockwise as the camera sees them, as every front face of this engine.
            mIndices.insert(mIndices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
        }
    }
    mLineCount = static_cast<int>(lines.size());
    return true;
}

void TextLayout::WriteTo(Mesh& mesh) const {
    mesh.Clear();
    mesh.Vertices(mVertices);
    mesh.Uv(mUv);
    mesh.Colors(mColors);
    mesh.Triangles(mIndices);
    // These are the line boxes, not the box around the vertices, so a text of blanks alone still
    // has a width.
    mesh.Bounds(mBounds);
}
