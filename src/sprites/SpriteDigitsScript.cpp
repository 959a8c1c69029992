/*
 * Shows a whole number on child sprites, one for each decimal place, either at once or as a
 * visible count. Init collects the places, makes the sound sources and shows the default; Value
 * calls it first, so a value may be set before Awake. Value keeps the target in mValue and either
 * draws it through ShowValue or starts AnimateCoR, which calls ShowValue for each number on the
 * way. ShowValue chooses the frames, spaces the digits, then measures and aligns the object; the
 * order matters because each step uses the result of the one before.
 */
#include "sprites/SpriteDigitsScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineWaits.h"
#include "platform/core/Time.h"
#include "platform/render/Mesh.h"
#include "sprites/SpriteScript.h"

// Pairs each alignment with its text. The table is written by hand, so a new enumerator needs a
// row here. An explicit specialization must be declared before code that would instantiate it, so
// it has to stay above such uses.
template <>
struct EnumNames<SpriteDigitsScript::Xalignments> {
    static const std::vector<std::pair<SpriteDigitsScript::Xalignments, const char*>>& Get() {
        using X = SpriteDigitsScript::Xalignments;
        static const std::vector<std::pair<X, const char*>> names = {{X::ALIGN_NONE, "ALIGN_NONE"},
                                                                     {X::ALIGN_CENTER, "ALIGN_CENTER"},
                                                                     {X::ALIGN_LEFT, "ALIGN_LEFT"},
                                                                     {X::ALIGN_RIGHT, "ALIGN_RIGHT"}};
        return names;
    }
};

template <>
struct EnumNames<SpriteDigitsScript::Yalignments> {
    static const std::vector<std::pair<SpriteDigitsScript::Yalignments, const char*>>& Get() {
        using Y = SpriteDigitsScript::Yalignments;
        static const std::vector<std::pair<Y, const char*>> names = {{Y::ALIGN_NONE, "ALIGN_NONE"},
                                                                     {Y::ALIGN_CENTER, "ALIGN_CENTER"},
                                                                     {Y::ALIGN_TOP, "ALIGN_TOP"},
                                                                     {Y::ALIGN_BOTTOM, "ALIGN_BOTTOM"}};
        return names;
    }
};

REGISTER_COMPONENT(SpriteDigitsScript, Component, &SpriteDigitsScript::Describe);

void SpriteDigitsScript::Describe(FieldTable<SpriteDigitsScript>& f) {
    using S = SpriteDigitsScript;
    f.Field("DefaultValue", &S::DefaultValue);
    f.Field("ShowMinDigits", &S::ShowMinDigits);
    f.Field("DefaultFrameOffset", &S::DefaultFrameOffset);
    f.Field("_TestProportionalSettingsFlag", &S::_TestProportionalSettingsFlag);
    f.Field("_ProportionalFontFlag", &S::_ProportionalFontFlag);
    f.Field("DigitOneWidth", &S::DigitOneWidth);
    f.Field("_DigitWidthList", &S::_DigitWidthList);
    f.Field("_DigitOffsetList", &S::_DigitOffsetList);
    f.Field("Xalign", &S::Xalign);
    f.Field("Yalign", &S::Yalign);
    f.Field("HideUnusedDigitsFlag", &S::HideUnusedDigitsFlag);
    f.Field("UnusedDigitFirstFrameFlag", &S::UnusedDigitFirstFrameFlag);
    f.Field("DescendingOrderFlag", &S::DescendingOrderFlag);
    f.Field("AnimationFlag", &S::AnimationFlag);
    f.Field("IgnoreTimeScaleFlag", &S::IgnoreTimeScaleFlag);
    f.Field("DropFrameFlag", &S::DropFrameFlag);
    f.Field("TimePerFrame", &S::TimePerFrame);
    f.Field("MaxTime", &S::MaxTime);
    f.Field("Step", &S::Step);
    f.Field("AniSound", &S::AniSound);
    f.Field("EndAniSound", &S::EndAniSound);
    f.Field("AniSoundEnabledFlag", &S::AniSoundEnabledFlag);
    f.Field("PlayEndAniSoundFlag", &S::PlayEndAniSoundFlag);
    f.Field("AniSoundLoopFlag", &S::AniSoundLoopFlag);
    f.Field("AniSoundStopFlag", &S::AniSoundStopFlag);
    f.Field("AniSoundPlayOnceOnlyFlag", &S::AniSoundPlayOnceOnlyFlag);
    f.Field("AniSoundMinTime", &S::AniSoundMinTime);
    f.Field("AniSoundVolume", &S::AniSoundVolume);
}

namespace {
constexpr int kMaxPlace = 18;  // 10^18 is the largest power of ten in 64 bits
constexpr const char* kAnimateTask = "AnimateCoR";

// Negating in unsigned arithmetic also covers the smallest int64_t, whose positive counterpart
// does not fit the signed type: -2^63 gives 2^63.
uint64_t Magnitude(int64_t value) {
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// |a - b| without overflow.
uint64_t Distance(int64_t a, int64_t b) {
    return a > b ? static_cast<uint64_t>(a) - static_cast<uint64_t>(b)
                 : static_cast<uint64_t>(b) - static_cast<uint64_t>(a);
}

// Grows `box` to hold `other`.
void Encapsulate(BoundingBox& box, const BoundingBox& other) {
    box = BoundingBox::FromMinMax(glm::min(box.Min(), other.Min()), glm::max(box.Max(), other.Max()));
}

AudioSource* MakeSource(Node& node, const std::shared_ptr<AudioClip>& clip) {
    auto* source = node.AddComponent<AudioSource>();
    // Off, so that creating the source during set-up makes no sound; the count starts playback
    // itself.
    source->PlayOnAwake(false);
    source->Loop(false);
    source->Clip(clip);
    return source;
}
}  // namespace

SpriteDigitsScript::Digit::Digit(SpriteScript* sprite, const glm::vec3& localPosition)
    : mSprite(sprite), mLocalPosition(localPosition) {}

SpriteScript* SpriteDigitsScript::Digit::Sprite() const {
    return mSprite.Get();
}

// ---- moments ------------------------------------------------------------------------------

void SpriteDigitsScript::Awake() {
    Init();
}

void SpriteDigitsScript::Start() {
    // The places' sprites have all woken by now; a count already on its way keeps its display.
    if (!mIsAnimatingFlag) ShowValue(mValue);
}

// Ends a running count on its target. With animation off, Value does not take its early return
// while a count runs; without a count it returns and changes nothing.
void SpriteDigitsScript::OnDisable() {
    SetValue(mValue, false);
}

// ---- set-up -------------------------------------------------------------------------------

void SpriteDigitsScript::Init() {
    if (mInitFlag) return;
    // Set before the work below, because SetFrameOffset and SetValue call Init again and the flag
    // stops that recursion.
    mInitFlag = true;
    GetDigits();
    // Sources are made here only, so a clip assigned after Init gets none and stays silent.
    if (AniSound) mAniAudioSrc = Ref<AudioSource>(MakeSource(GetNode(), AniSound));
    if (EndAniSound) mEndAniAudioSrc = Ref<AudioSource>(MakeSource(GetNode(), EndAniSound));
    SetFrameOffset(DefaultFrameOffset);
    // mValue starts at -1, so a DefaultValue of 0 counts as a change and is drawn.
    SetValue(DefaultValue, false);
}

void SpriteDigitsScript::GetDigits() {
    mDigitsMap.clear();
    const Node& node = GetNode();
    for (size_t c = 0; c < node.ChildCount(); ++c) {
        const Node* child = node.Child(c);
        const std::string& name = child->Name();
        int k = -1;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), k);
        // The whole name must be a number from 0 to 18: "7x" and "19" are both skipped.
        if (error != std::errc() || end != name.data() + name.size() || k < 0 || k > kMaxPlace) continue;
        SpriteScript* sprite = child->GetComponent<SpriteScript>();
        if (!sprite) continue;
        int64_t place = 1;
        for (int i = 0; i < k; ++i)
            place *= 10;
        // The key is 10^k, so the map runs from the ones place upwards, an order
        // ProportionalPosition relies on. If two names give the same number, such as "5" and "05",
        // the first child wins. The position saved here is the base for later spacing, so
        // collecting again after digits were shifted needs ResetPosition first.
        mDigitsMap.try_emplace(place, sprite, child->LocalPosition());
    }
}

void SpriteDigitsScript::SetFrameOffset(int offset) {
    if (offset == mFrameOffset) return;
    Init();
    // Only the difference is added, which keeps the offset a sprite brought along: going from 10
    // to 20 adds 10, and going back to 0 takes 20 away.
    for (auto& [place, digit] : mDigitsMap)
        if (SpriteScript* s = digit.Sprite()) s->FrameOffset += offset - mFrameOffset;
    mFrameOffset = offset;
}

void SpriteDigitsScript::ActiveFlag(bool activeFlag) {
    Init();
    mActiveFlag = activeFlag;
    for (auto& [place, digit] : mDigitsMap)
        if (SpriteScript* s = digit.Sprite()) s->GetNode().SetActive(activeFlag);
}

void SpriteDigitsScript::ResetPosition() {
    for (auto& [place, digit] : mDigitsMap)
        if (SpriteScript* s = digit.Sprite()) s->GetNode().LocalPosition(digit.LocalPosition());
}

SpriteDigitsScript* SpriteDigitsScript::Find(std::string_view name) {
    Engine* engine = Engine::Current();
    Node* node = engine ? engine->Find(name) : nullptr;
    return node ? node->GetComponent<SpriteDigitsScript>() : nullptr;
}

SpriteDigitsScript* SpriteDigitsScript::Find(const Node* object) {
    return object ? object->GetComponent<SpriteDigitsScript>() : nullptr;
}

// ---- frames -------------------------------------------------------------------------------

int SpriteDigitsScript::DigitToFrameNr(int digit) const {
    // A blank frame at the front moves the digit frames up by one. Digit 3 is frame 3, or 4 with
    // the blank; in descending order it is frame 6, or 7 with the blank.
    const int blank = UnusedDigitFirstFrameFlag ? 1 : 0;
    return DescendingOrderFlag ? 9 - digit + blank : digit + blank;
}

// Inverse of DigitToFrameNr. A blank frame comes out as -1 or 10, outside the digits, so with
// width and offset lists of at most ten entries it gets the width 1 and the offset 0.
int SpriteDigitsScript::FrameNrToDigit(int frame) const {
    const int blank = UnusedDigitFirstFrameFlag ? 1 : 0;
    return DescendingOrderFlag ? 9 - frame + blank : frame - blank;
}

float SpriteDigitsScript::GetDigitWidth(int digit) const {
    if (digit >= 0 && digit < static_cast<int>(_DigitWidthList.size())) return _DigitWidthList[digit];
    if (digit == 1) return DigitOneWidth;
    return 1.0f;
}

float SpriteDigitsScript::GetDigitOffset(int digit) const {
    if (digit >= 0 && digit < static_cast<int>(_DigitOffsetList.size())) return _DigitOffsetList[digit];
    return 0.0f;
}

// ---- value --------------------------------------------------------------------------------

void SpriteDigitsScript::SetValue(int64_t value, bool animateFlag) {
    // The flag is swapped only for this call, since Value reads AnimationFlag to choose between
    // counting and drawing.
    const bool memAnimationFlag = AnimationFlag;
    AnimationFlag = animateFlag;
    Value(value);
    AnimationFlag = memAnimationFlag;
}

void SpriteDigitsScript::Value(int64_t value) {
    Init();
    if (mDigitsMap.empty()) {
        mValue = value;
        return;
    }
    // The same target again leaves a running count alone while animation is on. With animation off
    // it goes on, stops the count and draws the target.
    if (value == mValue && (!mIsAnimatingFlag || AnimationFlag)) return;

    const bool wasCounting = mIsAnimatingFlag;
    StopTask(kAnimateTask);
    if (AudioSource* tick = mAniAudioSrc.Get()) {
        tick->Loop(false);
        if (AniSoundStopFlag) tick->Stop();
    }
    // A count that is cut short still gets its end sound, because stopping the task skips the
    // ending in AnimateCoR.
    if (wasCounting && AniSoundEnabledFlag && PlayEndAniSoundFlag) PlayEndSound();
    mIsAnimatingFlag = false;
    mAnimationDuration = 0.0f;

    // An inactive object shows the number at once. A count starts from mValue, the previous
    // target, even if the display had not reached it yet; mValue must therefore change only after
    // the parameters are built.
    if (AnimationFlag && GetNode().ActiveInHierarchy()) {
        const AniCorParams params(mValue, value);
        StartTask(kAnimateTask, [this, params] { return AnimateCoR(params); });
    } else {
        ShowValue(value);
    }
    mValue = value;
}

void SpriteDigitsScript::PlayEndSound() {
    AudioSource* end = mEndAniAudioSrc.Get();
    if (!end) return;
    end->Volume(AniSoundVolume);
    // Stopped first, so that an end sound still playing starts over.
    end->Stop();
    end->Play();
}

void SpriteDigitsScript::ShowValue(int64_t value) {
    if (mDigitsMap.empty()) return;
    const uint64_t shown = Magnitude(value);
    mNrOfVisibleDigits = 0;
    // Places up to 10^(ShowMinDigits - 1) always show a digit.
    uint64_t alwaysShown = 0;
    if (ShowMinDigits >= 1) {
        // The highest place that always shows a digit: ShowMinDigits 3 gives 100, so 7 appears as
        // 007. The bound stops at 10^18, which still fits. With 0 and hiding on, the value 0
        // leaves even the ones place unused.
        alwaysShown = 1;
        for (int i = 1; i < std::min(ShowMinDigits, kMaxPlace + 1); ++i)
            alwaysShown *= 10;
    }
    for (auto& [place, digit] : mDigitsMap) {
        SpriteScript* s = digit.Sprite();
        if (!s) continue;
        const uint64_t p = static_cast<uint64_t>(place);
        const bool unused = shown < p && HideUnusedDigitsFlag && p > alwaysShown;
        // Ten frames leave no room for a blank picture, so the sprite itself is hidden. A sprite
        // with a blank frame stays visible and still counts in mNrOfVisibleDigits.
        if (unused && s->NrOfFrames == 10) {
            s->Visible(false);
            continue;
        }
        s->Visible(true);
        ++mNrOfVisibleDigits;
        if (unused)
            s->FrameNr = UnusedDigitFirstFrameFlag ? 0 : s->NrOfFrames - 1;
        else
            s->FrameNr = DigitToFrameNr(static_cast<int>(shown / p % 10));
    }
    if (_ProportionalFontFlag) ProportionalPosition();

    const BoundingBox box = GetBounds();
    Node& node = GetNode();
    glm::vec3 position = node.LocalPosition();
    float a = 0.0f;
    switch (Xalign) {
        case Xalignments::ALIGN_RIGHT:
            a = box.Max().x;
            break;
        case Xalignments::ALIGN_LEFT:
            a = box.Min().x;
            break;
        case Xalignments::ALIGN_CENTER:
            a = box.center.x;
            break;
        case Xalignments::ALIGN_NONE:
            a = 0.0f;
            break;
    }
    // Takes back the last shift and applies the new one, so redraws do not add up and moves made
    // by other code survive. If the right edge goes from 1.5 to 2.5, the object moves by -1.
    // ALIGN_NONE uses 0 and so undoes the earlier shift.
    position.x += mLastOffsetX - a;
    mLastOffsetX = a;
    switch (Yalign) {
        case Yalignments::ALIGN_TOP:
            a = box.Max().y;
            break;
        case Yalignments::ALIGN_BOTTOM:
            a = box.Min().y;
            break;
        case Yalignments::ALIGN_CENTER:
            a = box.center.y;
            break;
        case Yalignments::ALIGN_NONE:
            a = 0.0f;
            break;
    }
    position.y += mLastOffsetY - a;
    mLastOffsetY = a;
    node.LocalPosition(position);
}

// Joins the boxes of the visible digits, starting from a default-built box that takes part in the
// result. Each digit is narrowed to its proportional width. The object's own scale is applied at
// the end, but its position is not.
BoundingBox SpriteDigitsScript::GetBounds() const {
    BoundingBox box;
    for (const auto& [place, digit] : mDigitsMap) {
        const SpriteScript* s = digit.Sprite();
        if (!s || !s->GetMesh() || !s->Visible()) continue;
        const Node& n = s->GetNode();
        BoundingBox b = s->GetMesh()->Bounds();
        b.center += n.LocalPosition();
        const glm::vec3 scale = n.LocalScale();
        b.extents.x *= GetDigitWidth(FrameNrToDigit(s->FrameNr)) * scale.x;
        b.extents.y *= scale.y;
        b.extents.z *= scale.z;
        // A mirrored sprite has a negative scale; without this its minimum and maximum would
        // change places.
        b.extents = glm::abs(b.extents);
        Encapsulate(box, b);
    }
    const glm::vec3 own = GetNode().LocalScale();
    box.center *= own;
    box.extents = glm::abs(box.extents * own);
    return box;
}

// Closes the gaps beside narrow digits by moving the higher places; the first sprite stays where
// it is. Positions are worked out from the saved ones, so repeated calls do not drift. With places
// 40 apart, a 1 of width 0.5 in the ones place and no offsets, the tens place moves by 40 * 0.5 *
// 0.5 = 10, from -40 to -30. The shift carries on to all places above.
void SpriteDigitsScript::ProportionalPosition() {
    float shift = 0.0f;
    float previousX = 0.0f;
    int previousDigit = -1;
    bool first = true;
    for (auto& [place, digit] : mDigitsMap) {
        SpriteScript* s = digit.Sprite();
        if (!s) continue;
        const float x = digit.LocalPosition().x;
        const int d = FrameNrToDigit(s->FrameNr);
        const float previousWidth = previousDigit < 0 ? 1.0f : GetDigitWidth(previousDigit);
        const float previousOffset = previousDigit < 0 ? 0.0f : GetDigitOffset(previousDigit);
        shift += (1.0f - previousOffset) * (previousX - x) * (1.0f - previousWidth) * 0.5f;
        if (!first) {
            shift += (1.0f + GetDigitOffset(d)) * (previousX - x) * (1.0f - GetDigitWidth(d)) * 0.5f;
            glm::vec3 p = s->GetNode().LocalPosition();
            p.x = x + shift;
            s->GetNode().LocalPosition(p);
        }
        first = false;
        previousX = x;
        previousDigit = d;
    }
}

// ---- the count ----------------------------------------------------------------------------

Routine SpriteDigitsScript::AnimateCoR(AniCorParams params) {
    // Read once, so switching the sound during a count takes effect with the next one.
    const bool soundFlag = AniSoundEnabledFlag;
    mIsAnimatingFlag = true;
    int64_t cur = params.mCurValue;
    const int64_t target = params.mNewValue;
    int64_t step = std::abs(static_cast<int64_t>(Step));
    const double distance = static_cast<double>(Distance(target, cur));
    // An estimate with half as much again on top of the bare waits; it is compared with MaxTime
    // and AniSoundMinTime.
    mAnimationDuration = static_cast<float>(TimePerFrame * (distance / static_cast<double>(step)) * 1.5);
    if (MaxTime > 0.0f && mAnimationDuration > MaxTime) {
        // Enlarges the step so that the count fits MaxTime. A distance of 1000 at 0.1 s per step
        // and a limit of 2 s gives 0.1 * 1000 / 2 + 1 = 51, which arrives in 20 steps.
        step = static_cast<int64_t>(TimePerFrame * distance / MaxTime) + 1;
        mAnimationDuration = MaxTime;
    }
    // A count without steps or without time between them would never get anywhere: it arrives.
    if (step <= 0 || TimePerFrame <= 0.0f) {
        mAnimationDuration = 0.0f;
        cur = target;
        ShowValue(cur);
    }
    bool tickPlayed = false;
    for (;;) {
        // Tested before each step, so the end comes one wait after the target was drawn, and
        // IsAnimatingFlag stays true until then.
        if (cur == target) {
            if (soundFlag) {
                if (AudioSource* tick = mAniAudioSrc.Get()) {
                    // A looping tick ends with its clip once the count is over, as when the
                    // count is cut short.
                    tick->Loop(false);
                    if (AniSoundStopFlag) tick->Stop();
                }
                if (PlayEndAniSoundFlag) PlayEndSound();
            }
            mIsAnimatingFlag = false;
            co_return;
        }
        uint64_t frames = 1;
        if (DropFrameFlag) {
            const float frame = IgnoreTimeScaleFlag ? Time::UnscaledDeltaTime() : Time::DeltaTime();
            // A frame of 0.25 s at 0.1 s per step gives 2 + 1 = 3 steps at once.
            frames = static_cast<uint64_t>(std::max(frame / TimePerFrame, 0.0f)) + 1;
        }
        const uint64_t left = Distance(target, cur);
        const uint64_t stride = static_cast<uint64_t>(step);
        // Dividing avoids a product that could overflow and prevents overshooting. With 10 left
        // and a stride of 3, up to 3 steps are taken as they are, while 4 land on the target.
        if (frames > left / stride) {
            cur = target;
        } else {
            const int64_t n = static_cast<int64_t>(frames * stride);
            cur += target > cur ? n : -n;
        }
        ShowValue(cur);

        if (AudioSource* tick = mAniAudioSrc.Get(); soundFlag && tick) {
            tick->Volume(AniSoundVolume);
            if (mAnimationDuration >= AniSoundMinTime && (!AniSoundPlayOnceOnlyFlag || !tickPlayed)) {
                tickPlayed = true;
                // A looping tick is started once and then left running. Without looping, the clip
                // restarts at each step, or plays only at the first with AniSoundPlayOnceOnlyFlag.
                if (AniSoundLoopFlag && cur != target) {
                    if (!tick->Loop()) {
                        tick->Loop(true);
                        tick->Play();
                    }
                } else if (!tick->Loop()) {
                    tick->Stop();
                    tick->Play();
                }
            }
        }
        if (IgnoreTimeScaleFlag)
            co_yield std::make_shared<WaitForSecondsRealtime>(TimePerFrame);
        else
            co_yield std::make_shared<WaitForSeconds>(TimePerFrame);
    }
}
