/*
 * Shows Text through a text mesh on a child object, scaled and placed to fit. Awake finds or
 * creates the child, gives it its material and colour and calls SetText; LateUpdate calls SetText
 * again when Text differs from mCurText, the text last laid out. SetText cuts the offset markers
 * out, sets the font, wraps the words if asked, measures the result at scale 1, then scales and
 * places the child. With wrapping on, what does not fit goes on to ExtTextScript. The scripts that
 * have woken are kept in one static list, which ResetAllTexts walks.
 */
#include "sprites/TextScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/AssetCodecs.h"
#include "platform/render/Font.h"
#include "platform/render/FontCodec.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextAnchor.h"
#include "platform/render/TextMesh.h"
#include "sprites/WordWrap.h"

std::vector<Ref<TextScript>> TextScript::msScriptObjs;
unsigned TextScript::msCounter = 0;

template <>
struct EnumNames<TextScript::Origins> {
    static const std::vector<std::pair<TextScript::Origins, const char*>>& Get() {
        using O = TextScript::Origins;
        static const std::vector<std::pair<O, const char*>> names = {
            {O::ORIGIN_CENTER, "ORIGIN_CENTER"},
            {O::ORIGIN_TOPLEFT, "ORIGIN_TOPLEFT"},
            {O::ORIGIN_BOTTOMLEFT, "ORIGIN_BOTTOMLEFT"},
            {O::ORIGIN_TOPCENTER, "ORIGIN_TOPCENTER"},
            {O::ORIGIN_BOTTOMCENTER, "ORIGIN_BOTTOMCENTER"},
            {O::ORIGIN_LEFTCENTER, "ORIGIN_LEFTCENTER"},
            {O::ORIGIN_RIGHTCENTER, "ORIGIN_RIGHTCENTER"},
            {O::ORIGIN_TOPRIGHT, "ORIGIN_TOPRIGHT"},
            {O::ORIGIN_BOTTOMRIGHT, "ORIGIN_BOTTOMRIGHT"},
        };
        return names;
    }
};

REGISTER_COMPONENT(TextScript, Component, &TextScript::Describe);

void TextScript::Describe(FieldTable<TextScript>& f) {
    using T = TextScript;
    f.Field("LiveEditorFlag", &T::LiveEditorFlag);
    f.Field("TextObj", &T::TextObj);
    f.Field("RichTextFlag", &T::RichTextFlag);
    f.Field("Text", &T::Text);
    f.Field("TextFont", &T::TextFont);
    f.Field("FontStyle", &T::FontStyle);
    f.Field("FontSize", &T::FontSize);
    f.Field("TextMaterialOptional", &T::TextMaterialOptional);
    f.Field("TextVisibleFlag", &T::TextVisibleFlag);
    f.Field("CloneMaterialFlag", &T::CloneMaterialFlag);
    f.Field("DefaultEnabledTextColorFlag", &T::DefaultEnabledTextColorFlag);
    f.Field("EnabledTextColor", &T::EnabledTextColor);
    f.Field("DisabledTextColor", &T::DisabledTextColor);
    f.Field("DisableTextWidthScalingFlag", &T::DisableTextWidthScalingFlag);
    f.Field("DisableTextHeightScalingFlag", &T::DisableTextHeightScalingFlag);
    f.Field("EnableWordWrappingFlag", &T::EnableWordWrappingFlag);
    f.Field("WordWrappingMaxLines", &T::WordWrappingMaxLines);
    f.Field("TextWidthMin", &T::TextWidthMin);
    f.Field("TextWidthMax", &T::TextWidthMax);
    f.Field("TextHeight", &T::TextHeight);
    f.Field("UseMaxHeightFlag", &T::UseMaxHeightFlag);
    f.Field("TextHeightMax", &T::TextHeightMax);
    f.Field("TextPosition", &T::TextPosition);
    f.Field("TextRotation", &T::TextRotation);
    f.Field("LineSpacing", &T::LineSpacing);
    f.Field("TabSize", &T::TabSize);
    f.Field("Alignment", &T::Alignment);
    f.Field("CharSize", &T::CharSize);
    f.Field("Origin", &T::Origin);
    f.Field("ZPosition", &T::ZPosition);
    f.Field("ExtTextScript", &T::ExtTextScript);
}

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A marker's number: [+|-]digits[.digits][(e|E)[+|-]digits], blanks around it allowed; 0
// when it is no such number or too large for a float. It reads the same in every locale: no
// C or C++ locale is asked (strtod and streams take a German locale's comma for the point),
// and it needs no floating-point std::from_chars, which older C++ libraries lack.
float ParseOffset(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    size_t i = 0;
    auto digitAt = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    // The first 18 significant digits are kept exactly; later ones only move the point.
    constexpr uint64_t kKeep = 100000000000000000ull;
    // Digits are appended only below 10^17, so the value stays below 10^18 and cannot overflow 64
    // bits.
    uint64_t mantissa = 0;
    int exponent = 0;
    bool anyDigit = false;
    for (; digitAt(i); ++i, anyDigit = true) {
        if (mantissa < kKeep)
            mantissa = mantissa * 10 + static_cast<uint64_t>(text[i] - '0');
        else
            ++exponent;
    }
    if (i < text.size() && text[i] == '.') {
        // For "12.5" the mantissa becomes 125 and the exponent -1, and 125 / 10 gives 12.5.
        for (++i; digitAt(i); ++i, anyDigit = true) {
            if (mantissa >= kKeep) continue;
            mantissa = mantissa * 10 + static_cast<uint64_t>(text[i] - '0');
            --exponent;
        }
    }
    if (!anyDigit) return 0.0f;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        if (!digitAt(i)) return 0.0f;
        // Capped at 100000 so that a long row of digits cannot overflow the int; such an exponent
        // is far outside a float anyway.
        int written = 0;
        for (; digitAt(i); ++i)
            written = std::min(written * 10 + (text[i] - '0'), 100000);
        // "2.5e3" has mantissa 25 and exponent -1 here; adding 3 gives 2, and 25 * 100 is 2500.
        exponent += negativeExponent ? -written : written;
    }
    // Leftover characters spoil the whole number: "12px" reads as 0, not 12.
    if (i != text.size()) return 0.0f;
    // Powers of ten up to 1e22 are exact doubles, so a short decimal rounds once, correctly.
    double value = static_cast<double>(mantissa);
    if (exponent < 0)
        value = exponent >= -22 ? value / kPowersOfTen[-exponent] : value * std::pow(10.0, exponent);
    else if (exponent > 0)
        value = exponent <= 22 ? value * kPowersOfTen[exponent] : value * std::pow(10.0, exponent);
    // The negated test also catches NaN, which "0e999" produces as 0 times infinity.
    if (!(std::abs(value) <= std::numeric_limits<float>::max())) return 0.0f;
    return static_cast<float>(negative ? -value : value);
}

}  // namespace

// ---- moments ------------------------------------------------------------------------------

void TextScript::Awake() {
    msScriptObjs.emplace_back(this);
    mMemText = Text;
    Node& self = GetNode();
    if (!TextObj)
        TextObj = Ref<Node>(self.GetScene()->CreateNode("TextObj" + std::to_string(msCounter++), &self));
    Node& obj = *TextObj;
    TextMesh* mesh = obj.GetComponent<TextMesh>();
    if (!mesh) mesh = obj.AddComponent<TextMesh>();
    mTextMesh = Ref<TextMesh>(mesh);
    mesh->Text("");
    mesh->Font(TextFont);
    mesh->FontStyle(::FontStyle::NORMAL);
    mesh->Anchor(TextAnchor::MIDDLE_CENTER);
    if (obj.Parent() != &self) obj.SetParent(&self);
    obj.Layer(self.Layer());
    if (!obj.GetComponent<MeshRenderer>()) obj.AddComponent<MeshRenderer>();
    // The renderer must exist by now: SetMaterial hands it the material, SwitchColor then colours
    // that material, and SetText lays out last.
    SetMaterial();
    SwitchColor(DefaultEnabledTextColorFlag);
    SetText();
}

void TextScript::LateUpdate() {
    if (mAwakeCounter > 0 && --mAwakeCounter == 0) SetText();
    // Comes before the text check, so that a text just made visible can be laid out in this same
    // frame.
    if (Node* obj = TextObj.Get(); obj && obj->ActiveSelf() != TextVisibleFlag)
        obj->SetActive(TextVisibleFlag);
    // Only Text is compared. Changes to other fields, such as FontSize, are not noticed here and
    // wait for the next SetText.
    if (!mCurText || *mCurText != Text) SetText();
    SwitchColor(mEnabledColorActiveFlag);
}

void TextScript::OnDisable() {
    // The child is an object of its own and would stay visible; LateUpdate turns it on again by
    // TextVisibleFlag.
    if (Node* obj = TextObj.Get()) obj->SetActive(false);
}

void TextScript::OnDestroy() {
    std::erase_if(msScriptObjs, [this](const Ref<TextScript>& t) { return !t || t.Get() == this; });
    if (mClonedMaterialFlag) mFontMaterial.reset();
    // The text object goes with the script, also when the scene supplied it.
    if (Node* obj = TextObj.Get(); obj && !obj->IsDestroyed()) Destroy(obj);
    TextObj.Reset();
    mTextMesh.Reset();
}

void TextScript::ResetAllTexts() {
    // The list itself is walked, so ResetText must not create or destroy texts on the way.
    for (const Ref<TextScript>& t : msScriptObjs)
        if (TextScript* text = t.Get()) text->ResetText();
}

int TextScript::GetNrOfLines(const std::string& text) {
    if (text.empty()) return 0;
    return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// ---- material and colour ------------------------------------------------------------------

void TextScript::SetMaterial() {
    const bool optional = static_cast<bool>(TextMaterialOptional);
    std::shared_ptr<Material> wanted = optional   ? TextMaterialOptional
                                       : TextFont ? TextFont->FontMaterial()
                                                  : nullptr;
    // Compared by source, since a clone never equals the material it was copied from. Without this
    // return each call would make a fresh clone.
    if (mFontMaterial && mMaterialSource == wanted && mFontMaterialIsOptionalFlag == optional) return;
    mFontMaterial.reset();
    mMaterialSource = wanted;
    mFontMaterialIsOptionalFlag = optional;
    mClonedMaterialFlag = wanted && CloneMaterialFlag;
    mFontMaterial = mClonedMaterialFlag ? std::make_shared<Material>(*wanted) : wanted;
    if (!mFontMaterial) return;
    if (MeshRenderer* renderer = TextObj ? TextObj->GetComponent<MeshRenderer>() : nullptr)
        renderer->SharedMaterial(mFontMaterial);
}

void TextScript::SwitchColor(bool enabledColorFlag) {
    mEnabledColorActiveFlag = enabledColorFlag;
    const MeshRenderer* renderer = TextObj ? TextObj->GetComponent<MeshRenderer>() : nullptr;
    if (!renderer) return;
    // Unless CloneMaterialFlag made a copy, this material is shared and the colour changes for all
    // its users.
    if (const std::shared_ptr<Material> material = renderer->SharedMaterial())
        material->Color(enabledColorFlag ? EnabledTextColor : DisabledTextColor);
}

// ---- rendering ----------------------------------------------------------------------------

glm::vec2 TextScript::TextSize() const {
    const TextMesh* mesh = mTextMesh.Get();
    const Node* obj = TextObj.Get();
    if (!mesh || !obj) return glm::vec2(0.0f);
    const glm::vec3 size = mesh->Bounds().Size() * glm::abs(obj->LocalScale());
    return {size.x, size.y};
}

// Leaves the measured text on the mesh, so whoever measures must set the final text afterwards. It
// needs a live mesh, which SetText checks before wrapping.
float TextScript::Measure(const std::string& text) {
    mTextMesh->Text(text);
    return TextSize().x;
}

void TextScript::PreprocessText() {
    mPpText = Text;
    mXoffset = mYoffset = 0.0f;
    // "\x-3.5\Hello" sets mXoffset to -3.5 and leaves "Hello". Only the first marker of each
    // letter is read, and each needs its own closing backslash.
    for (const char marker : {'x', 'y'}) {
        const size_t begin = mPpText.find(std::string{'\\', marker});
        if (begin == std::string::npos) continue;
        const size_t end = mPpText.find('\\', begin + 2);
        if (end == std::string::npos) {
            // An unclosed marker loses just its two characters: "\x12" leaves "12" in the text.
            mPpText.erase(begin, 2);
            continue;
        }
        const float value = ParseOffset(std::string_view(mPpText).substr(begin + 2, end - begin - 2));
        (marker == 'x' ? mXoffset : mYoffset) = value;
        mPpText.erase(begin, end - begin + 1);
    }
}

void TextScript::SetText() {
    TextMesh* mesh = mTextMesh.Get();
    if (!mesh) return;
    Node* obj = TextObj.Get();
    if (!obj || !obj->ActiveInHierarchy()) {
        // Forgetting the text makes LateUpdate try again each frame until the object is active.
        mCurText.reset();
        return;
    }
    mCurText = Text;
    PreprocessText();
    // Settings first on an empty mesh, so that each of them lays out nothing.
    mesh->Text("");
    mesh->Font(TextFont);
    mesh->RichText(RichTextFlag);
    mesh->FontStyle(FontStyle);
    mesh->FontSize(FontSize);
    mesh->Alignment(Alignment);
    mesh->LineSpacing(LineSpacing);
    mesh->TabSize(TabSize);
    mesh->CharacterSize(CharSize);

    // TextSize multiplies by the scale, so natural sizes and wrap widths are only right at scale
    // 1.
    obj->LocalScale(glm::vec3(1.0f));
    const glm::vec3 angles = obj->LocalEulerAngles();
    obj->LocalEulerAngles(glm::vec3(0.0f));

    if (EnableWordWrappingFlag) {
        WordWrapping();
    } else {
        mWordWrappingRemainingTextPos = -1;
        mesh->Text(mPpText);
    }
    mCurTextLines = GetNrOfLines(mesh->Text());

    const glm::vec2 natural = TextSize();
    // An empty text has no size, and dividing by 0 below would give no usable scale.
    if (natural.x <= 0.0f || natural.y <= 0.0f) {
        obj->LocalScale(glm::vec3(1.0f));
        // Nothing shown here: nothing is left over for the follow-on text either.
        if (TextScript* ext = ExtTextScript.Get(); ext && ext != this) {
            ext->Text = EnableWordWrappingFlag && mWordWrappingRemainingTextPos >= 0
                            ? mPpText.substr(static_cast<size_t>(mWordWrappingRemainingTextPos))
                            : std::string();
            ext->SetText();
        }
        return;
    }
    TextWidthMin = std::abs(TextWidthMin);
    TextWidthMax = std::abs(TextWidthMax);
    TextHeight = std::abs(TextHeight);
    TextHeightMax = std::abs(TextHeightMax);

    const float w = natural.x, h = natural.y;
    float sx = 1.0f, sy = 1.0f;
    if (!DisableTextHeightScalingFlag) {
        if (UseMaxHeightFlag) {
            // Only shrinks: with a maximum of 2, a height of 4 gives 0.5 and a height of 1 stays.
            if (TextHeightMax / h < 1.0f) sy = TextHeightMax / h;
        } else {
            // h is the height of all lines together, so more lines in the same TextHeight come out
            // smaller.
            sy = TextHeight / h;
        }
    }
    // The limits are tested against the width after height scaling. With w = 10 and sy = 0.5 the
    // width is 5: a maximum of 4 gives sx = 0.4, a minimum of 8 gives 0.8, and between the limits
    // sx = 0.5 keeps the proportions. Wrapped text keeps sx = 1, as its lines were already broken
    // to TextWidthMax.
    if (!DisableTextWidthScalingFlag && !EnableWordWrappingFlag) {
        if (TextWidthMin > w * sy)
            sx = TextWidthMin / w;
        else if (TextWidthMax < w * sy)
            sx = TextWidthMax / w;
        else
            sx = sy;
    }
    obj->LocalEulerAngles(angles);
    obj->LocalScale({sx, sy, 1.0f});
    // Has to follow the scaling, because the origin offset is taken from the scaled size.
    CalcOrigin();
    const glm::vec2 place = TextPosition + glm::vec2(mXoffset, mYoffset) + mOriginPos;
    obj->LocalPosition({place.x, place.y, ZPosition});
    // The offset is not turned along, so the text rotates about its own centre, where Awake
    // anchored the mesh.
    obj->LocalEulerAngles({0.0f, 0.0f, TextRotation});

    // The follow-on's Text is overwritten: with the whole text when wrapping is off, else with the
    // rest that did not fit. SetText recurses along the chain, which must therefore end; the test
    // only stops a text that names itself.
    if (TextScript* ext = ExtTextScript.Get(); ext && ext != this) {
        if (!EnableWordWrappingFlag)
            ext->Text = mPpText;
        else if (mWordWrappingRemainingTextPos < 0)
            ext->Text.clear();
        else
            ext->Text = mPpText.substr(static_cast<size_t>(mWordWrappingRemainingTextPos));
        ext->SetText();
    }
}

// The mesh is anchored at its middle, so the offset leads from the wanted point to the centre: a 4
// by 2 text with ORIGIN_TOPLEFT moves by (2, -1). A new origin needs a case here, or mOriginPos
// keeps its last value.
void TextScript::CalcOrigin() {
    const glm::vec2 size = TextSize();
    const float w = size.x * 0.5f, h = size.y * 0.5f;
    switch (Origin) {
        case Origins::ORIGIN_CENTER:
            mOriginPos = {0.0f, 0.0f};
            break;
        case Origins::ORIGIN_TOPLEFT:
            mOriginPos = {w, -h};
            break;
        case Origins::ORIGIN_BOTTOMLEFT:
            mOriginPos = {w, h};
            break;
        case Origins::ORIGIN_TOPCENTER:
            mOriginPos = {0.0f, -h};
            break;
        case Origins::ORIGIN_BOTTOMCENTER:
            mOriginPos = {0.0f, h};
            break;
        case Origins::ORIGIN_LEFTCENTER:
            mOriginPos = {w, 0.0f};
            break;
        case Origins::ORIGIN_RIGHTCENTER:
            mOriginPos = {-w, 0.0f};
            break;
        case Origins::ORIGIN_TOPRIGHT:
            mOriginPos = {-w, -h};
            break;
        case Origins::ORIGIN_BOTTOMRIGHT:
            mOriginPos = {-w, h};
            break;
    }
}

// ---- word wrap ----------------------------------------------------------------------------

// The candidate lines are measured on the text mesh itself, so the wrap sees the widths the
// text is drawn with.
void TextScript::WordWrapping() {
    const WordWrap::Result wrapped =
        WordWrap::Wrap(mPpText, TextWidthMax, WordWrappingMaxLines,
                       [this](const std::string& text) { return Measure(text); });
    // Measuring left the last candidate on the mesh; this puts the wrapped text there.
    mTextMesh->Text(wrapped.text);
    mWordWrappingRemainingTextPos = wrapped.remainingTextPos;
}
