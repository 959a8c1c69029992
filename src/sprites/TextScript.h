#pragma once
// A text on a child object that carries a text mesh: the font settings applied, offset markers
// cut out, words wrapped to TextWidthMax within WordWrappingMaxLines lines with the rest handed
// to a follow-on text (ExtTextScript), the text scaled to TextHeight and into the range
// TextWidthMin..TextWidthMax, placed by its Origin, and shown in the enabled or disabled colour.
//
// Text is a public field, so the localisation translates it as any other; the component renders
// again whenever Text differs from the text last rendered (after every frame), or at Apply().
//
// Offset markers shift the text: "\x12\" moves it 12 units right, "\y-4\" 4 units down; the
// numbers read the same in every locale. Sizes are measured in this component's own space, on
// the unscaled, unrotated text mesh.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/render/FontStyle.h"
#include "platform/render/TextAlignment.h"

class Font;
class Material;
class TextMesh;
template <class T>
class FieldTable;

class TextScript : public Component {
public:
    enum class Origins {
        ORIGIN_CENTER = 0,
        ORIGIN_TOPLEFT = 1,
        ORIGIN_BOTTOMLEFT = 2,
        ORIGIN_TOPCENTER = 3,
        ORIGIN_BOTTOMCENTER = 4,
        ORIGIN_LEFTCENTER = 5,
        ORIGIN_RIGHTCENTER = 6,
        ORIGIN_TOPRIGHT = 7,
        ORIGIN_BOTTOMRIGHT = 8,
    };

    static void Describe(FieldTable<TextScript>& f);

    bool LiveEditorFlag = false;  // scene-editing aid
    Ref<Node> TextObj;            // carries the text mesh; made at creation when empty
    bool RichTextFlag = false;
    std::string Text;
    std::shared_ptr<::Font> TextFont;
    ::FontStyle FontStyle = ::FontStyle::NORMAL;
    int FontSize = 1;
    std::shared_ptr<Material> TextMaterialOptional;  // instead of the font's material
    bool TextVisibleFlag = true;
    bool CloneMaterialFlag = true;  // draw with a private copy of the material
    bool DefaultEnabledTextColorFlag = true;
    glm::vec4 EnabledTextColor{0.125f, 0.125f, 0.125f, 1.0f};
    glm::vec4 DisabledTextColor{0.35f, 0.35f, 0.35f, 1.0f};
    bool DisableTextWidthScalingFlag = false;
    bool DisableTextHeightScalingFlag = false;
    bool EnableWordWrappingFlag = false;
    int WordWrappingMaxLines = 0;  // 0 or less: no limit
    float TextWidthMin = 100.0f;
    float TextWidthMax = 100.0f;  // also the wrapping width
    float TextHeight = 50.0f;
    bool UseMaxHeightFlag = false;  // only shrink to TextHeightMax instead of scaling to TextHeight
    float TextHeightMax = 5000.0f;
    glm::vec2 TextPosition{0.0f};  // where the Origin point lies, local
    float TextRotation = 0.0f;     // degrees about the view axis
    float LineSpacing = 1.0f;
    float TabSize = 4.0f;
    TextAlignment Alignment = TextAlignment::LEFT;
    float CharSize = 1.0f;
    Origins Origin = Origins::ORIGIN_CENTER;
    float ZPosition = -1.0f;
    Ref<TextScript> ExtTextScript;  // shows what did not fit

    void Apply() { SetText(); }
    void SetText();
    void SwitchColor(bool enabledColorFlag);
    void ResetText() { Text = mMemText; }
    static void ResetAllTexts();

    int TextLines() const { return mCurTextLines; }
    // Where in the text after marker removal the part that did not fit begins; -1: all shown.
    int WordWrappingRemainingTextPos() const { return mWordWrappingRemainingTextPos; }
    // The text after marker removal.
    const std::string& PreprocessedText() const { return mPpText; }
    glm::vec2 Offset() const { return {mXoffset, mYoffset}; }
    TextMesh* GetTextMesh() const { return mTextMesh.Get(); }
    const std::shared_ptr<Material>& GetMaterial() const { return mFontMaterial; }

    // Line feeds plus one; 0 for an empty text.
    static int GetNrOfLines(const std::string& text);

    void PreprocessText();
    void WordWrapping();
    void CalcOrigin();
    void SetMaterial();

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The text object's size: its mesh's box times its local scale.
    glm::vec2 TextSize() const;
    float Measure(const std::string& text);

    Ref<TextMesh> mTextMesh;
    std::string mMemText;  // Text at creation
    std::shared_ptr<Material> mFontMaterial;
    std::shared_ptr<Material> mMaterialSource;  // what mFontMaterial is, or is a copy of
    float mXoffset = 0.0f;
    float mYoffset = 0.0f;
    std::optional<std::string> mCurText;  // the text rendered last; none: render again
    std::string mPpText;
    int mCurTextLines = 0;
    bool mFontMaterialIsOptionalFlag = false;
    bool mClonedMaterialFlag = false;
    int mWordWrappingRemainingTextPos = -1;
    glm::vec2 mOriginPos{0.0f};
    bool mEnabledColorActiveFlag = true;
    int mAwakeCounter = 2;

    static std::vector<Ref<TextScript>> msScriptObjs;
    static unsigned msCounter;
};
