#pragma once
// A whole number shown with one sprite per decimal place: the credits, the wager, the win, the
// statistics counters. The places are the children named "0" to "18" (the child named k shows
// the digit of 10^k); each child's sprite holds the ten digit pictures as frames (0 first, or 9
// first), optionally with one blank frame before or after them for unused places.
//
//   digits->Value(1250);                // counts there when AnimationFlag is set
//   digits->SetValue(0, false);         // at once
//   while (digits->IsAnimatingFlag()) co_yield nullptr;
//
// Value always holds the target, never the number on its way there; a digits object without
// digit children keeps its Value all the same (the game books the credits through it). The count
// is an engine task of this component; setting Value again, disabling the component or
// deactivating its object ends it at once on the target.
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/BoundingBox.h"
#include "platform/core/Component.h"

class AudioClip;
class AudioSource;
class SpriteScript;
template <class T>
class FieldTable;

class SpriteDigitsScript : public Component {
public:
    enum class Xalignments { ALIGN_NONE = 0, ALIGN_CENTER = 1, ALIGN_LEFT = 2, ALIGN_RIGHT = 3 };
    enum class Yalignments { ALIGN_NONE = 0, ALIGN_CENTER = 1, ALIGN_TOP = 2, ALIGN_BOTTOM = 3 };

    // One decimal place: its sprite and where the sprite sat when the places were collected.
    class Digit {
    public:
        Digit(SpriteScript* sprite, const glm::vec3& localPosition);
        SpriteScript* Sprite() const;
        const glm::vec3& LocalPosition() const { return mLocalPosition; }

        Ref<SpriteScript> mSprite;
        glm::vec3 mLocalPosition;
    };

    // From where to where a count runs.
    struct AniCorParams {
        AniCorParams(int64_t curValue, int64_t newValue) : mCurValue(curValue), mNewValue(newValue) {}
        int64_t mCurValue;
        int64_t mNewValue;
    };

    static void Describe(FieldTable<SpriteDigitsScript>& f);

    int DefaultValue = 0;
    int ShowMinDigits = 0;                       // places always shown, from the ones place up
    int DefaultFrameOffset = 0;                  // selects a digit set of the sprites
    bool _TestProportionalSettingsFlag = false;  // scene-editing aid
    bool _ProportionalFontFlag = false;          // narrow digits move together
    float DigitOneWidth = 1.0f;                  // the 1's width when _DigitWidthList is short
    std::vector<float> _DigitWidthList;          // width of each digit 0..9 (1: a whole cell)
    std::vector<float> _DigitOffsetList;         // glyph shift of each digit 0..9 (0: centred)
    Xalignments Xalign = Xalignments::ALIGN_NONE;
    Yalignments Yalign = Yalignments::ALIGN_NONE;
    bool HideUnusedDigitsFlag = false;
    bool UnusedDigitFirstFrameFlag = false;  // the blank is frame 0, not the last frame
    bool DescendingOrderFlag = false;        // digit frames run 9..0
    bool AnimationFlag = false;              // setting Value counts visibly
    bool IgnoreTimeScaleFlag = false;
    bool DropFrameFlag = true;  // slow frames take bigger steps
    float TimePerFrame = 0.1f;  // seconds between two counting steps
    float MaxTime = 0.0f;       // longest count in seconds; 0 or less: no limit
    int Step = 1;               // added per counting step (its absolute value)
    std::shared_ptr<AudioClip> AniSound;
    std::shared_ptr<AudioClip> EndAniSound;
    bool AniSoundEnabledFlag = false;
    bool PlayEndAniSoundFlag = false;
    bool AniSoundLoopFlag = false;
    bool AniSoundStopFlag = false;
    bool AniSoundPlayOnceOnlyFlag = false;
    float AniSoundMinTime = 0.0f;  // counts shorter than this tick silently
    float AniSoundVolume = 1.0f;

    int64_t Value() const { return mValue; }
    void Value(int64_t value);
    void SetValue(int64_t value, bool animateFlag);
    void SetFrameOffset(int offset);
    bool ActiveFlag() const { return mActiveFlag; }
    void ActiveFlag(bool activeFlag);
    bool IsAnimatingFlag() const { return mIsAnimatingFlag; }
    // Seconds the running count takes.
    float AnimationDuration() const { return mAnimationDuration; }
    int NrOfVisibleDigits() const { return mNrOfVisibleDigits; }
    const std::map<int64_t, Digit>& Digits() const { return mDigitsMap; }

    static SpriteDigitsScript* Find(std::string_view name);
    static SpriteDigitsScript* Find(const Node* object);

    void Apply() { ShowValue(mValue); }
    void ResetPosition();
    void Init();
    void GetDigits();
    void ShowValue(int64_t value);
    void ProportionalPosition();
    // The box of the visible digits in the object's parent space, around the object's origin.
    BoundingBox GetBounds() const;

    int DigitToFrameNr(int digit) const;
    int FrameNrToDigit(int frame) const;
    float GetDigitWidth(int digit) const;
    float GetDigitOffset(int digit) const;

    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    Routine AnimateCoR(AniCorParams params);
    void PlayEndSound();

    std::map<int64_t, Digit> mDigitsMap;  // place value -> digit, ones place first
    bool mInitFlag = false;
    int64_t mValue = -1;
    bool mIsAnimatingFlag = false;
    int mNrOfVisibleDigits = 0;
    int mFrameOffset = 0;  // added to the sprites' FrameOffset so far
    bool mActiveFlag = true;
    float mAnimationDuration = 0.0f;
    Ref<AudioSource> mAniAudioSrc;
    Ref<AudioSource> mEndAniAudioSrc;
    float mLastOffsetX = 0.0f;  // the alignment shift applied to the object
    float mLastOffsetY = 0.0f;
};
