#pragma once
// A user-interface text: a text laid out inside its node's rectangle (RectTransform), placed by
// its alignment (upper left: against the rectangle's top-left corner; middle centre: in its
// middle), drawn by the MeshRenderer on its node. As a layout element it prefers the size of its
// text, so a layout group makes room for it.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/layout/ILayoutElement.h"
#include "platform/render/TextAnchor.h"
#include "platform/render/TextLayout.h"

class Font;
class Mesh;
template <class T>
class FieldTable;

class UiText : public Component, public ILayoutElement {
public:
    UiText();
    ~UiText() override;
    static void Describe(FieldTable<UiText>& f);

    const std::string& Text() const { return mText; }
    void Text(std::string text);
    const std::shared_ptr<::Font>& Font() const { return mFont; }
    void Font(std::shared_ptr<::Font> font);
    int FontSize() const { return mFontSize; }
    void FontSize(int size);
    const glm::vec4& Color() const { return mColor; }
    void Color(const glm::vec4& color);
    TextAnchor Alignment() const { return mAlignment; }
    void Alignment(TextAnchor alignment);

    float MinWidth() const override { return 0.0f; }
    float PreferredWidth() const override { return mLayout.Bounds().Size().x; }
    float FlexibleWidth() const override { return -1.0f; }
    float MinHeight() const override { return 0.0f; }
    float PreferredHeight() const override { return mLayout.Bounds().Size().y; }
    float FlexibleHeight() const override { return -1.0f; }

    const std::shared_ptr<Mesh>& GetMesh() const { return mMesh; }
    // Lays the text out again in the rectangle as it is now.
    void Refresh();

    void Awake() override;
    void LateUpdate() override;

private:
    std::string mText;
    std::shared_ptr<::Font> mFont;
    int mFontSize = 14;
    glm::vec4 mColor{0.196f, 0.196f, 0.196f, 1.0f};
    TextAnchor mAlignment = TextAnchor::UPPER_LEFT;
    TextLayout mLayout;
    std::shared_ptr<Mesh> mMesh;
    glm::vec4 mLaidOutRect{0.0f};  // the rectangle the text was laid out in
};
