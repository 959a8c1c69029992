/*
 * Turns a string into a mesh laid out against its node's rectangle and gives that mesh to the node
 * for drawing. A setter that receives a new value ends in Refresh, which rebuilds the whole
 * layout; LateUpdate calls it too when the rectangle or the font's atlas has changed since the
 * last build. The mesh object made by the constructor is rewritten in place and never replaced.
 */
#include "platform/layout/UiText.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/layout/RectTransform.h"
#include "platform/render/Font.h"
#include "platform/render/FontCodec.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture2D.h"

REGISTER_COMPONENT(UiText, Component, &UiText::Describe);

void UiText::Describe(FieldTable<UiText>& f) {
    f.Field("Text", &UiText::mText);
    f.Field("Font", &UiText::mFont);
    f.Field("FontSize", &UiText::mFontSize);
    f.Field("Color", &UiText::mColor);
    f.Field("Alignment", &UiText::mAlignment);
}

UiText::UiText() : mMesh(std::make_shared<Mesh>()) {}
UiText::~UiText() = default;

void UiText::Awake() {
    if (!GetNode().GetComponent<RectTransform>()) GetNode().AddComponent<RectTransform>();
    Refresh();
}

// Compares the present rectangle and atlas generation with those of the last layout, so an
// unchanged text costs no rebuild. Without a font only the rectangle counts.
void UiText::LateUpdate() {
    const RectTransform* rect = GetNode().GetComponent<RectTransform>();
    const ::Rect r = rect ? rect->LocalRect() : ::Rect{};
    const bool moved = glm::vec4(r.x, r.y, r.width, r.height) != mLaidOutRect;
    const bool regrown = mFont && mFont->Atlas().Generation() != mLayout.Generation();
    if (moved || regrown) Refresh();
}

// The offset for a 100 x 40 rectangle with its pivot in the middle (x -50, YMax 20) is (-50, 20)
// for upper left and (0, 0) for middle centre.
void UiText::Refresh() {
    const RectTransform* rect = GetNode().GetComponent<RectTransform>();
    const ::Rect r = rect ? rect->LocalRect() : ::Rect{};
    // Must be stored on each rebuild, or LateUpdate would find a difference and lay out again
    // every frame.
    mLaidOutRect = glm::vec4(r.x, r.y, r.width, r.height);
    TextLayout::Settings s;
    s.fontSize = mFontSize;
    s.anchor = mAlignment;
    s.color = mColor;
    s.richText = true;
    // The anchor's point of the rectangle: columns left to right, rows top to bottom.
    s.offset = {r.x + r.width * AnchorColumn(mAlignment), r.YMax() - r.height * AnchorRow(mAlignment)};
    mLayout.Build(mFont.get(), mText, s);
    mLayout.WriteTo(*mMesh);

    TextMesh::ShowOn(GetNode(), mMesh, mFont.get());
}

void UiText::Text(std::string text) {
    if (text == mText) return;
    mText = std::move(text);
    Refresh();
}
// Compares the pointers, so the same font object counts as no change.
void UiText::Font(std::shared_ptr<::Font> font) {
    if (font == mFont) return;
    mFont = std::move(font);
    Refresh();
}
void UiText::FontSize(int size) {
    if (size == mFontSize) return;
    mFontSize = size;
    Refresh();
}
void UiText::Color(const glm::vec4& color) {
    if (color == mColor) return;
    mColor = color;
    Refresh();
}
void UiText::Alignment(TextAnchor alignment) {
    if (alignment == mAlignment) return;
    mAlignment = alignment;
    Refresh();
}
