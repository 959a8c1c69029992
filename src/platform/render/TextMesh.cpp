/*
 * Keeps a node's renderer showing the current text. Each setter compares, stores and calls
 * Rebuild, which lays out the text, refills the component's one mesh and passes it to ShowOn.
 * LateUpdate repeats the layout when the font's atlas has changed generation, and calls ShowOn
 * every time so that mesh and glyph texture stay attached.
 */
#include "platform/render/TextMesh.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/render/Font.h"
#include "platform/render/FontCodec.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"

REGISTER_COMPONENT(TextMesh, Component, &TextMesh::Describe);

// The table gets pointers to the fields themselves, so a value written through it bypasses the
// setters and their Rebuild; Awake lays out what the fields hold by then.
void TextMesh::Describe(FieldTable<TextMesh>& f) {
    f.Field("Text", &TextMesh::mText);
    f.Field("Font", &TextMesh::mFont);
    f.Field("FontStyle", &TextMesh::mFontStyle);
    f.Field("FontSize", &TextMesh::mFontSize);
    f.Field("Anchor", &TextMesh::mAnchor);
    f.Field("Alignment", &TextMesh::mAlignment);
    f.Field("LineSpacing", &TextMesh::mLineSpacing);
    f.Field("TabSize", &TextMesh::mTabSize);
    f.Field("CharacterSize", &TextMesh::mCharacterSize);
    f.Field("RichText", &TextMesh::mRichText);
    f.Field("Color", &TextMesh::mColor);
}

TextMesh::TextMesh() : mMesh(std::make_shared<Mesh>()) {}
TextMesh::~TextMesh() = default;

void TextMesh::Awake() {
    Rebuild();
}

void TextMesh::LateUpdate() {
    // The atlas grew since the last layout: the glyphs sit elsewhere in its texture now.
    if (mFont && mFont->Atlas().Generation() != mLayout.Generation()) Rebuild();
    // Runs even without a new layout, so a renderer or material put on the node since then is
    // picked up as well.
    ShowOn(GetNode(), mMesh, mFont.get());
}

void TextMesh::Rebuild() {
    TextLayout::Settings settings;
    settings.fontStyle = mFontStyle;
    settings.fontSize = mFontSize;
    settings.anchor = mAnchor;
    settings.alignment = mAlignment;
    settings.lineSpacing = mLineSpacing;
    settings.tabSize = mTabSize;
    settings.characterSize = mCharacterSize;
    settings.richText = mRichText;
    settings.color = mColor;
    // Build must come before WriteTo, and the mesh is refilled in place, so a renderer that
    // already holds it needs no new pointer.
    mLayout.Build(mFont.get(), mText, settings);
    mLayout.WriteTo(*mMesh);
    ShowOn(GetNode(), mMesh, mFont.get());
}

// Without a renderer nothing happens; without a font the mesh is still attached but the materials
// stay as they are.
void TextMesh::ShowOn(Node& node, const std::shared_ptr<Mesh>& mesh, const ::Font* font) {
    MeshRenderer* renderer = node.GetComponent<MeshRenderer>();
    if (!renderer) return;
    if (renderer->SharedMesh() != mesh) renderer->SharedMesh(mesh);
    if (!font) return;
    // Comes before the loop so that the font's material, once added, gets the texture too.
    if (renderer->SharedMaterials().empty()) renderer->SharedMaterial(font->FontMaterial());
    const std::shared_ptr<Texture2D>& glyphs = font->Atlas().Texture();
    for (const std::shared_ptr<Material>& material : renderer->SharedMaterials())
        if (material && material->MainTexture() != glyphs) material->MainTexture(glyphs);
}

void TextMesh::Text(std::string text) {
    if (text == mText) return;
    mText = std::move(text);
    Rebuild();
}

void TextMesh::Font(std::shared_ptr<::Font> font) {
    // Compares pointers, not contents: another object for the same typeface still causes a new
    // layout.
    if (font == mFont) return;
    mFont = std::move(font);
    Rebuild();
}

namespace {
// Stores the value and answers true only when it differs. Floats are compared exactly, so even a
// tiny difference lays the text out again.
template <class T>
bool Change(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

// Each change costs a full layout at once: setting style, size and anchor to new values builds the
// text three times.
void TextMesh::FontStyle(::FontStyle style) {
    if (Change(mFontStyle, style)) Rebuild();
}
void TextMesh::FontSize(int size) {
    if (Change(mFontSize, size)) Rebuild();
}
void TextMesh::Anchor(TextAnchor anchor) {
    if (Change(mAnchor, anchor)) Rebuild();
}
void TextMesh::Alignment(TextAlignment alignment) {
    if (Change(mAlignment, alignment)) Rebuild();
}
void TextMesh::LineSpacing(float spacing) {
    if (Change(mLineSpacing, spacing)) Rebuild();
}
void TextMesh::TabSize(float size) {
    if (Change(mTabSize, size)) Rebuild();
}
void TextMesh::CharacterSize(float size) {
    if (Change(mCharacterSize, size)) Rebuild();
}
void TextMesh::RichText(bool richText) {
    if (Change(mRichText, richText)) Rebuild();
}
void TextMesh::Color(const glm::vec4& color) {
    if (Change(mColor, color)) Rebuild();
}
