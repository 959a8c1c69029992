// Text on real FreeType metrics (DejaVu Sans): glyph quads, exact bounds, lines, anchors,
// alignment, tabs, rich text, and the glyph atlas behind them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Font.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture2D.h"

namespace {

// file_size throws when the font is not installed, so the fixture's constructor fails before a
// test body runs. The buffer gets its full size first because read fills existing elements and
// does not grow the vector.
std::shared_ptr<Font> LoadDejaVu() {
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    std::ifstream(path, std::ios::binary)
        .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return std::make_shared<Font>("DejaVuSans", std::move(bytes));
}

// GoogleTest builds a new fixture for each test, so each starts with its own Font and an atlas
// holding no glyphs of an earlier test. The checks on atlas generations depend on that.
class TextLayoutTest : public ::testing::Test {
protected:
    TextLayoutTest() : font(LoadDejaVu()) {}

    // The pen advance of a text on one line, summed from the atlas as the layout must.
    float Advance(const std::string& text, int size = 32, FontStyle style = FontStyle::NORMAL) {
        // The result is comparable only while the atlas does not start afresh inside the loop,
        // because `previous` points at a glyph of the atlas as it was one step earlier.
        GlyphAtlas& atlas = font->Atlas();
        float pen = 0.0f;
        const GlyphAtlas::Glyph* previous = nullptr;
        // Every char is taken as one code point, so this helper suits ASCII text without tabs,
        // line breaks or tags.
        for (char c : text) {
            const GlyphAtlas::Glyph* g = atlas.GetGlyph(static_cast<char32_t>(c), size, style);
            // Kerning belongs to a pair, so the first glyph adds none: "AV" gives advance(A) +
            // kerning(A, V) + advance(V).
            if (previous) pen += atlas.Kerning(*previous, *g, size);
            pen += g->advance;
            previous = g;
        }
        return pen;
    }
    TextLayout Lay(const std::string& text, TextLayout::Settings s = {}) {
        // A size of 0 becomes 32, the size that Advance defaults to and that the tests pass to
        // Metrics and GetGlyph. Change them together or the expected widths no longer match.
        if (s.fontSize == 0) s.fontSize = 32;
        TextLayout layout;
        layout.Build(font.get(), text, s);
        return layout;
    }

    std::shared_ptr<Font> font;
};

TEST_F(TextLayoutTest, TheFontLoadsAndItsLinesHaveTheFontsMetrics) {
    ASSERT_TRUE(font->Atlas().Valid());
    const GlyphAtlas::LineMetrics m = font->Atlas().Metrics(32);
    EXPECT_GT(m.ascender, 0.0f);
    EXPECT_LT(m.descender, 0.0f);
    EXPECT_GT(m.lineHeight, 0.0f);
    const TextLayout one = Lay("Tip");
    EXPECT_EQ(one.LineCount(), 1);
    // The descender is negative, so subtracting it adds the part below the baseline. The line
    // height plays no part in a single line; it only separates one line from the next.
    EXPECT_FLOAT_EQ(one.Bounds().Size().y, m.ascender - m.descender);
}

TEST_F(TextLayoutTest, WidthIsThePenAdvanceWithKerning) {
    // "AV" is there as a kerning pair and "10 000" for the blank, which takes up width like any
    // other character.
    for (const std::string text : {"Tip", "AV", "roulette", "10 000"})
        EXPECT_FLOAT_EQ(Lay(text).Bounds().Size().x, Advance(text)) << text;
    EXPECT_GT(Lay("WWW").Bounds().Size().x, Lay("iii").Bounds().Size().x);
}

TEST_F(TextLayoutTest, HeightDoesNotDependOnTheLetters) {
    // The height comes from the font's line metrics and not from the ink, so letters without
    // ascenders, with them, or with descenders all give the same block. A label therefore keeps
    // its vertical place when its text changes.
    EXPECT_FLOAT_EQ(Lay("ace").Bounds().Size().y, Lay("Tip").Bounds().Size().y);
    EXPECT_FLOAT_EQ(Lay("ace").Bounds().Size().y, Lay("gjy").Bounds().Size().y);
}

TEST_F(TextLayoutTest, LinesStackByTheLineHeightTimesTheSpacing) {
    const GlyphAtlas::LineMetrics m = font->Atlas().Metrics(32);
    const float one = m.ascender - m.descender;
    struct Case {
        const char* text;
        float spacing;
        int lines;
        float height;
    };
    // The first line counts `one`, and each further line adds lineHeight times the spacing. Two
    // lines at spacing 2 are thus as tall as three at spacing 1. A newline at the end opens an
    // empty second line, which counts in full.
    const Case cases[] = {
        {"a\nb", 1.0f, 2, one + m.lineHeight},
        {"a\nb\nc", 1.0f, 3, one + 2 * m.lineHeight},
        {"a\nb", 2.0f, 2, one + 2 * m.lineHeight},
        {"a\n", 1.0f, 2, one + m.lineHeight},
    };
    for (const Case& c : cases) {
        TextLayout::Settings s;
        s.lineSpacing = c.spacing;
        const TextLayout layout = Lay(c.text, s);
        EXPECT_EQ(layout.LineCount(), c.lines) << c.text;
        EXPECT_NEAR(layout.Bounds().Size().y, c.height, 1e-3f) << c.text;
    }
}

TEST_F(TextLayoutTest, AnAnchorIsThePointOfTheBlockAtTheOrigin) {
    struct Case {
        TextAnchor anchor;
        float minX, maxX;  // in widths of the block
        float minY, maxY;  // in heights
    };
    // Y points up, so a block anchored at its upper left hangs below the origin: x runs from 0 to
    // its width and y from minus its height to 0. For LOWER_RIGHT both are mirrored.
    const Case cases[] = {
        {TextAnchor::UPPER_LEFT, 0, 1, -1, 0},          {TextAnchor::MIDDLE_CENTER, -0.5f, 0.5f, -0.5f, 0.5f},
        {TextAnchor::LOWER_RIGHT, -1, 0, 0, 1},         {TextAnchor::UPPER_CENTER, -0.5f, 0.5f, -1, 0},
        {TextAnchor::MIDDLE_RIGHT, -1, 0, -0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        TextLayout::Settings s;
        s.anchor = c.anchor;
        // The two lines differ in width, so this shows that the block as a whole is anchored and
        // not each line by itself.
        const TextLayout layout = Lay("Roulette\nRot", s);
        // The fractions in the table are scaled by the measured size, which keeps the expectations
        // free of the font's actual widths.
        const glm::vec3 size = layout.Bounds().Size();
        EXPECT_NEAR(layout.Bounds().Min().x, c.minX * size.x, 1e-3f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(layout.Bounds().Max().x, c.maxX * size.x, 1e-3f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(layout.Bounds().Min().y, c.minY * size.y, 1e-3f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(layout.Bounds().Max().y, c.maxY * size.y, 1e-3f) << static_cast<int>(c.anchor);
    }
}

TEST_F(TextLayoutTest, AlignmentLinesUpTheLinesWithinTheBlock) {
    const float wide = Advance("Schwarz"), narrow = Advance("Rot");
    struct Case {
        TextAlignment alignment;
        float shortLineStart;
    };
    // The longest line sets the block's width and the short one is moved by the room left over:
    // none, half or all of it. The expected values count from x = 0, so they rely on the default
    // anchor putting the block's left edge there.
    for (const Case c : {Case{TextAlignment::LEFT, 0.0f}, Case{TextAlignment::CENTER, (wide - narrow) / 2},
                         Case{TextAlignment::RIGHT, wide - narrow}}) {
        TextLayout::Settings s;
        s.alignment = c.alignment;
        TextLayout layout = Lay("Schwarz\nRot", s);
        Mesh mesh;
        layout.WriteTo(mesh);
        // The R of the second line: its quad starts at the line's start plus its bearing.
        const GlyphAtlas::Glyph* r = font->Atlas().GetGlyph(U'R', 32, FontStyle::NORMAL);
        // "Schwarz" has seven letters with four vertices each, and the newline makes no quad, so
        // vertex 28 is the first one of the R.
        const size_t firstOfSecondLine = 7 * 4;
        EXPECT_NEAR(mesh.Vertices()[firstOfSecondLine].x, c.shortLineStart + r->left, 1e-3f)
            << static_cast<int>(c.alignment);
    }
}

TEST_F(TextLayoutTest, TabsGoToTheNextMultipleOfTabSizeBlanks) {
    const float blank = font->Atlas().GetGlyph(U' ', 32, FontStyle::NORMAL)->advance;
    TextLayout::Settings s;
    s.tabSize = 4;
    // Tab stops lie at multiples of tabSize times the advance of a blank. The "a" is narrower than
    // four blanks, so "a\tb" and "\tb" reach the same first stop. A tab at pen 0 stands on a stop
    // already and still moves on by a whole one.
    EXPECT_FLOAT_EQ(Lay("a\tb", s).Bounds().Size().x, 4 * blank + Advance("b"));
    EXPECT_FLOAT_EQ(Lay("\tb", s).Bounds().Size().x, 4 * blank + Advance("b"));
    s.tabSize = 2;
    // This is the general rule for text that has passed several stops: divide by the width of a
    // stop, round down and add one. A pen at 4.3 stops goes to 5, and one at exactly 4 goes to 5
    // as well.
    EXPECT_FLOAT_EQ(Lay("abcdefgh\tb", s).Bounds().Size().x,
                    (std::floor(Advance("abcdefgh") / (2 * blank)) + 1) * 2 * blank + Advance("b"));
}

TEST_F(TextLayoutTest, CharacterSizeScalesEverything) {
    TextLayout::Settings s;
    s.characterSize = 2.5f;
    // Both layouts use font size 32, so the ratio of the two sizes comes from characterSize alone.
    const glm::vec3 big = Lay("Gerade", s).Bounds().Size();
    const glm::vec3 normal = Lay("Gerade").Bounds().Size();
    EXPECT_FLOAT_EQ(big.x, normal.x * 2.5f);
    EXPECT_FLOAT_EQ(big.y, normal.y * 2.5f);
}

TEST_F(TextLayoutTest, RichTextTagsChangeTheRunsAndUnknownTagsStayText) {
    TextLayout::Settings s;
    s.richText = true;
    struct Case {
        const char* text;
        size_t quads;
    };
    // Tags that are understood make no quads. An unknown tag, a closing tag without its opening
    // one and a tag with a bad value stay as letters: "a</b>" is 1 + 4 quads, and "<color=nope>x"
    // is 12 + 1.
    for (const Case c : {Case{"<b>Rot</b>", 3}, Case{"<q>", 3}, Case{"<color=#ff0000>x</color>y", 2},
                         Case{"<size=64>A</size>", 1}, Case{"a</b>", 5}, Case{"<color=nope>x", 13}})
        EXPECT_EQ(Lay(c.text, s).QuadCount(), c.quads) << c.text;

    // The bold run is measured with the bold glyphs' own advances, and the tags add no width. The
    // next check makes sure bold differs from normal here, or this one would prove nothing.
    EXPECT_FLOAT_EQ(Lay("<b>Rot</b>", s).Bounds().Size().x, Advance("Rot", 32, FontStyle::BOLD));
    EXPECT_GT(Advance("Rot", 32, FontStyle::BOLD), Advance("Rot"));
    // One larger run makes the whole line taller, even beside letters of the base size.
    EXPECT_GT(Lay("a<size=64>A</size>", s).Bounds().Size().y, Lay("aA", s).Bounds().Size().y);

    TextLayout coloured = Lay("<color=#ff000080>x</color>y", s);
    Mesh mesh;
    coloured.WriteTo(mesh);
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_EQ(mesh.Colors()[0], glm::vec4(1, 0, 0, 128 / 255.0f));
    // Colours are stored per vertex, four to a quad, so index 4 is the first vertex of the "y". It
    // is white again because the closing tag ended the red.
    EXPECT_EQ(mesh.Colors()[4], glm::vec4(1, 1, 1, 1));
    // Without rich text the tags are letters like any other.
    EXPECT_EQ(Lay("<b>Rot</b>").QuadCount(), 10u);
}

TEST_F(TextLayoutTest, QuadsFaceTheCameraAndSampleTheirGlyph) {
    TextLayout layout = Lay("I");
    Mesh mesh;
    layout.WriteTo(mesh);
    // The indexing below needs exactly one quad, so a wrong count has to end the test here.
    ASSERT_EQ(mesh.Vertices().size(), 4u);
    const auto& v = mesh.Vertices();
    // Bottom-left, top-left, top-right, bottom-right: clockwise as the camera sees them.
    EXPECT_LT(v[0].y, v[1].y);
    EXPECT_LT(v[1].x, v[2].x);
    const auto& texture = *font->Atlas().Texture();
    EXPECT_EQ(texture.Format(), TextureFormat::ALPHA8);
    // Vertices 0 and 2 are opposite corners, so their mean is the middle of the glyph's rectangle.
    // An "I" has its stem there and must show high coverage, whereas a letter such as "O" would be
    // empty at that point.
    const glm::vec2 centre = (mesh.Uv()[0] + mesh.Uv()[2]) * 0.5f;
    EXPECT_GT(texture
                  .GetPixel(static_cast<int>(centre.x * texture.Width()),
                            static_cast<int>(centre.y * texture.Height()))
                  .a,
              0.5f);
}

TEST_F(TextLayoutTest, EmptyTextOrAnUnreadableFontGivesNothing) {
    const TextLayout empty = Lay("");
    // Empty text has no lines at all, unlike "a\n", where the empty line after the break counts.
    EXPECT_EQ(empty.LineCount(), 0);
    EXPECT_EQ(empty.QuadCount(), 0u);
    EXPECT_EQ(empty.Bounds().Size(), glm::vec3(0.0f));

    // The capture has to exist before the font does, so that it sees the warning whether it is
    // logged on construction or on first use of the atlas.
    LogCapture log;
    Font broken("Broken", {1, 2, 3});
    EXPECT_FALSE(broken.Atlas().Valid());
    EXPECT_TRUE(log.Contains("Broken", LogLevel::WARNING));
    TextLayout layout;
    // Building with a font that could not be read has to come back with an empty layout, so
    // callers need not check Valid first.
    layout.Build(&broken, "Rot", {});
    EXPECT_EQ(layout.QuadCount(), 0u);
}

// A font whose glyphs are thousands of pixels wide at text sizes (found by the font fuzz
// target): they keep their advances and draw nothing, so the atlas stays small and the text
// costs no more than any other (it used to fill the largest atlas, start it afresh in the
// middle of the text and read a glyph of before the fresh start).
TEST_F(TextLayoutTest, GlyphsOfMoreThanFourEmsKeepTheirAdvanceAndDrawNothing) {
    // ROULETTE_TEST_SOURCE has to be defined by the build as a string holding the root of the
    // source tree.
    const std::string path =
        std::string(ROULETTE_TEST_SOURCE) + "/tests/render/fixtures/font-huge-glyphs.ttf";
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    std::ifstream(path, std::ios::binary)
        .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Font huge("Huge", std::move(bytes));
    ASSERT_TRUE(huge.Atlas().Valid());
    TextLayout::Settings s;
    s.fontSize = 20;
    s.richText = true;
    TextLayout layout;
    // Plain, bold and italic runs, a tab, a line break, a multi-byte UTF-8 character and a second
    // size each send glyph requests down a different path, and none of them may make the atlas
    // grow.
    layout.Build(&huge, "Rien ne va plus\n<b>AV</b>\t<i>0 \xe2\x82\xac</i> <size=30>o</size>", s);
    EXPECT_EQ(huge.Atlas().Generation(), 0u);
    EXPECT_EQ(huge.Atlas().Texture()->Width(), 256);
    const GlyphAtlas::Glyph* notdef = huge.Atlas().GetGlyph(U'R', 20, FontStyle::NORMAL);
    ASSERT_TRUE(notdef);
    EXPECT_GT(notdef->advance, 0.0f);
    // A width of 0 marks a glyph without pixels, while its advance still moves the pen. That is
    // why the bounds below are not empty.
    EXPECT_EQ(notdef->width, 0);
    EXPECT_GT(layout.Bounds().Size().x, 0.0f);
}

// Glyphs asked for before a full atlas starts afresh are gone with it; a text that fills the
// atlas in its middle is laid out again on the fresh one.
TEST_F(TextLayoutTest, ATextThatFillsTheLargestAtlasLaysOutOnTheFreshOne) {
    std::string alphabet;
    for (char c = 'A'; c <= 'Z'; ++c)
        alphabet += c;
    for (char c = 'a'; c <= 'z'; ++c)
        alphabet += c;
    // Ever larger alphabets until the largest atlas is full and starts afresh.
    TextLayout layout;
    TextLayout::Settings s;
    // The sizes run from 600 in steps of 20, and the limit of 900 ends the loop even if the
    // generation never reaches 9; the ASSERT below then reports it. `layout` keeps the result of
    // the last build, the one during which the atlas started afresh.
    for (s.fontSize = 600; font->Atlas().Generation() < 9 && s.fontSize < 900; s.fontSize += 20)
        layout.Build(font.get(), alphabet, s);
    ASSERT_GE(font->Atlas().Generation(), 9u) << "grown to the largest size, then started afresh";
    // Equal generations mean that the layout's glyph positions belong to the atlas as it is now.
    EXPECT_EQ(layout.Generation(), font->Atlas().Generation());
    // All 52 letters have their quad, so none was lost when the atlas started afresh partway
    // through the text.
    EXPECT_EQ(layout.QuadCount(), alphabet.size());
}

class TextMeshTest : public TextLayoutTest {
protected:
    // The Renderer service is registered before a test can create a MeshRenderer.
    TextMeshTest() { engine.AddService(std::make_unique<Renderer>()); }
    // The returned pointer is not the caller's to delete. The size is set to 32 so that widths can
    // be compared with Advance.
    TextMesh* MakeText(const std::string& name, const std::string& text) {
        Node* node = engine.ActiveScene().CreateNode(name);
        node->AddComponent<MeshRenderer>();
        auto* mesh = node->AddComponent<TextMesh>();
        mesh->Font(font);
        mesh->FontSize(32);
        mesh->Text(text);
        return mesh;
    }
    // Members of a derived class are destroyed before those of its base, so the engine and its
    // scene go while the fixture still holds the font.
    Engine engine;
};

TEST_F(TextMeshTest, ItsRendererDrawsTheMeshWithTheFontsMaterial) {
    TextMesh* text = MakeText("Label", "Rien ne va plus");
    const MeshRenderer* renderer = text->GetNode().GetComponent<MeshRenderer>();
    // The renderer was given neither a mesh nor a material by the test; both were put there by the
    // TextMesh on the same node.
    EXPECT_EQ(renderer->SharedMesh(), text->GetMesh());
    EXPECT_EQ(renderer->SharedMaterial(), font->FontMaterial());
    EXPECT_EQ(renderer->SharedMaterial()->GetShader().Name(), "wuz/Text");
    EXPECT_EQ(renderer->SharedMaterial()->MainTexture(), font->Atlas().Texture());
    EXPECT_EQ(text->GetMesh()->Bounds().Size(), text->Bounds().Size());
    EXPECT_EQ(text->LineCount(), 1);
}

TEST_F(TextMeshTest, AMaterialOfItsOwnGetsTheGlyphTexture) {
    Node* node = engine.ActiveScene().CreateNode("Label");
    auto* renderer = node->AddComponent<MeshRenderer>();
    auto own = std::make_shared<Material>("wuz/Text");
    // The material is in place before the TextMesh arrives, so the text has to keep it and set
    // only its main texture, rather than put the font's material in its place.
    renderer->SharedMaterial(own);
    auto* text = node->AddComponent<TextMesh>();
    text->Font(font);
    text->Text("12");
    EXPECT_EQ(renderer->SharedMaterial(), own);
    EXPECT_EQ(own->MainTexture(), font->Atlas().Texture());
}

TEST_F(TextMeshTest, EverySetterLaysOutAtOnce) {
    TextMesh* text = MakeText("Label", "Rot");
    const float narrow = text->Bounds().Size().x;
    // No frame runs between a setter and the check after it, so the bounds must be up to date as
    // soon as the setter returns.
    text->FontStyle(FontStyle::BOLD);
    EXPECT_GT(text->Bounds().Size().x, narrow);
    text->CharacterSize(2.0f);
    EXPECT_FLOAT_EQ(text->Bounds().Size().x, Advance("Rot", 32, FontStyle::BOLD) * 2.0f);
    text->Text("Rot\nSchwarz");
    EXPECT_EQ(text->LineCount(), 2);
}

TEST_F(TextMeshTest, TextsMadeBeforeTheAtlasGrewFollowTheirGlyphs) {
    TextMesh* early = MakeText("Early", "R");
    // Taken after "Early" was laid out, so any later change means that its texture coordinates
    // were worked out for an older atlas.
    const uint64_t generation = font->Atlas().Generation();
    // Large glyphs until the atlas has to grow.
    std::string alphabet;
    for (char c = 'A'; c <= 'Z'; ++c)
        alphabet += c;
    // Each round adds 26 larger glyphs under a node name of its own, and the loop ends at the
    // first change of generation. The limit of 200 keeps it finite, and the ASSERT below catches
    // an atlas that did not change.
    for (int size = 60; font->Atlas().Generation() == generation && size < 200; size += 10)
        MakeText("Big" + std::to_string(size), alphabet)->FontSize(size);
    ASSERT_NE(font->Atlas().Generation(), generation);
    // No setter is called on "Early" after the atlas changed, so its mesh is brought up to date by
    // the frame.
    engine.RunFrame();
    // Glyph and texture are fetched again here because the growth may have replaced what was there
    // before.
    const GlyphAtlas::Glyph* r = font->Atlas().GetGlyph(U'R', 32, FontStyle::NORMAL);
    const auto& texture = *font->Atlas().Texture();
    // Coordinates are texels divided by the texture's size, so growth changes them even for a
    // glyph that stays put: texel 64 is 0.25 of a width of 256 but 0.125 of 512.
    EXPECT_FLOAT_EQ(early->GetMesh()->Uv()[0].x, static_cast<float>(r->x) / texture.Width());
    // Vertex 0 is the bottom-left corner, so the row r->y holds the bottom of the glyph.
    EXPECT_FLOAT_EQ(early->GetMesh()->Uv()[0].y, static_cast<float>(r->y) / texture.Height());
}

}  // namespace
