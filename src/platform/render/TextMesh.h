#pragma once
// A text drawn on its node: a MeshRenderer on the same node shows the glyph quads that this
// component lays out from its font (see TextLayout for units, bounds and the rich-text tags).
// Every setter that changes something lays the text out again at once, so the renderer's
// bounds are right within the same call: code that measures text (word wrap) sets it and reads
// Bounds().
//
// The renderer's materials get the font's glyph texture as main texture; a renderer without a
// material gets the font's own material (Font::FontMaterial). Main thread only.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/BoundingBox.h"
#include "platform/core/Component.h"
#include "platform/render/TextLayout.h"

class Font;
class Mesh;
class MeshRenderer;
template <class T>
class FieldTable;

class TextMesh : public Component {
public:
    TextMesh();
    ~TextMesh() override;
    static void Describe(FieldTable<TextMesh>& f);

    const std::string& Text() const { return mText; }
    void Text(std::string text);
    const std::shared_ptr<::Font>& Font() const { return mFont; }
    void Font(std::shared_ptr<::Font> font);
    ::FontStyle FontStyle() const { return mFontStyle; }
    void FontStyle(::FontStyle style);
    // Pixels of the font's em; 0: TextLayout::DEFAULT_FONT_SIZE.
    int FontSize() const { return mFontSize; }
    void FontSize(int size);
    TextAnchor Anchor() const { return mAnchor; }
    void Anchor(TextAnchor anchor);
    TextAlignment Alignment() const { return mAlignment; }
    void Alignment(TextAlignment alignment);
    float LineSpacing() const { return mLineSpacing; }
    void LineSpacing(float spacing);
    float TabSize() const { return mTabSize; }
    void TabSize(float size);
    // World units per pixel of the font size.
    float CharacterSize() const { return mCharacterSize; }
    void CharacterSize(float size);
    bool RichText() const { return mRichText; }
    void RichText(bool richText);
    // Multiplies the colours of the glyphs (rich-text colours included).
    const glm::vec4& Color() const { return mColor; }
    void Color(const glm::vec4& color);

    // The text's box in the node's own space (see TextLayout).
    const BoundingBox& Bounds() const { return mLayout.Bounds(); }
    int LineCount() const { return mLayout.LineCount(); }
    const std::shared_ptr<Mesh>& GetMesh() const { return mMesh; }

    // Puts a text mesh on the node's renderer: the mesh, the font's material when the renderer
    // has none, and the font's glyph texture on every material (the atlas texture grows).
    static void ShowOn(Node& node, const std::shared_ptr<Mesh>& mesh, const ::Font* font);
    // Lays the text out again and hands the mesh and texture to the renderer.
    void Rebuild();

    void Awake() override;
    void LateUpdate() override;

private:
    std::string mText;
    std::shared_ptr<::Font> mFont;
    ::FontStyle mFontStyle = ::FontStyle::NORMAL;
    int mFontSize = 0;
    TextAnchor mAnchor = TextAnchor::UPPER_LEFT;
    TextAlignment mAlignment = TextAlignment::LEFT;
    float mLineSpacing = 1.0f;
    float mTabSize = 4.0f;
    float mCharacterSize = 1.0f;
    bool mRichText = false;
    glm::vec4 mColor{1.0f};
    TextLayout mLayout;
    std::shared_ptr<Mesh> mMesh;
};
