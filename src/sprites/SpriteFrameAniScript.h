#pragma once
// A frame animation: steps a sprite's FrameNr through a range at a fixed time per frame
// (forwards, backwards or back and forth, for a number of steps or endlessly, with an
// optional pause frame), or through a sequence of frame descriptions that may each switch
// the sprite's region, grid, material, frame offset and duration, jump within the sequence
// or hand over to another named animation of a FrameAniContainerScript.
//
// On every step it can send "OnFrameAni" (argument: this component) to a scene object;
// receivers read IsPlaying() to see whether the animation has ended. Time is game time
// (the engine's smoothed frame time) unless IgnoreTimeScaleFlag asks for real time.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"

class FrameAniContainerScript;
class SpriteScript;
class TexAtlasScript;
template <class T>
class FieldTable;

class SpriteFrameAniScript : public Component {
public:
    enum class EnumFrameAniStatus {
        FRAMEANI_STOPPED = 0,
        FRAMEANI_RUNNING = 1,
        FRAMEANI_PAUSED = 2,
        FRAMEANI_NEXTFRAME = 3
    };
    enum class EnumUpdateType { UT_NORMAL = 0, UT_FIXED = 1, UT_LATE = 2 };
    enum class EnumStartFrame { SF_NONE = 0, SF_BEGIN = 1, SF_END = 2, SF_FIRSTFRAMEANI_BEGIN = 3 };
    enum class EnumWaitForLastFrame { WFLF_NO = 0, WFLF_PAUSE = 1, WFLF_STOP = 2 };

    // An atlas region to put on the sprite; an empty atlas or name keeps the sprite's own.
    struct AtlasTexture {
        Ref<TexAtlasScript> TextureAtlas;
        std::string TextureName;
        static void Reflect(FieldTable<AtlasTexture>& f);
    };

    // One entry of a sequence.
    struct FrameProperties {
        AtlasTexture AtlasTex;
        int AtlasMaterialNr = -1;  // negative: keep the sprite's
        int FrameNr = 0;           // the sprite frame of the entry's first frame
        bool EnableFrameOffset = false;
        int FrameOffset = 0;
        int NrOfFramesToPlay = 1;  // frames the entry covers when sequences count frames
        int Xframes = 0;           // 0 or less: keep the sprite's grid
        int Yframes = 0;
        float TimePerFrame = 0.0f;  // from this entry on; 0 or less: keep
        bool EnableNextSeqNr = false;
        int NextSeqNr = 0;
        std::string NextFrameAniName;  // continue with this animation after the entry
        static void Reflect(FieldTable<FrameProperties>& f);
    };

    static void Describe(FieldTable<SpriteFrameAniScript>& f);

    std::string Name;
    bool RunAtStartFlag = false;
    bool ResetAtStartFlag = false;
    bool ResetAtOnEnableFlag = false;
    bool RunAtOnEnableFlag = false;
    bool ExactTimingFlag = false;  // carry the lateness of a step into the next frame
    Ref<FrameAniContainerScript> FrameAniContainer;
    std::string FrameAniName;
    AtlasTexture AtlasTex;
    int AtlasMaterialNr = 0;
    EnumUpdateType UpdateType = EnumUpdateType::UT_NORMAL;
    Ref<SpriteScript> DestSpriteScript;  // empty: the object's own sprite
    Ref<Node> OnFrameAni;                // receiver of "OnFrameAni"
    bool IgnoreTimeScaleFlag = false;
    bool ActiveFlag = true;
    int NrOfFramesToPlay = 1;  // steps of a run from stopped; 0 or less: endless
    int BeginFrameNr = 0;
    int EndFrameNr = 1;
    bool EnablePauseFrameNrFlag = true;
    int PauseFrameNr = -10;
    float TimePerFrame = 0.033f;
    bool DropFrameFlag = false;
    bool DecFrameNrFlag = false;
    bool PingPongFrameAniModeFlag = false;
    bool LastFrameWaitFlag = false;
    bool EnableAniSequenceNrOfFramesToPlayFlag = false;
    bool EnableAniSequenceFlag = false;
    std::vector<FrameProperties> AniSequence;

    void Run(EnumStartFrame setSpriteToFrame);
    void Run() { Run(EnumStartFrame::SF_NONE); }
    void RunFromBegin() { Run(EnumStartFrame::SF_FIRSTFRAMEANI_BEGIN); }
    void Stop(EnumStartFrame setSpriteToFrame);
    void Stop() { Stop(EnumStartFrame::SF_NONE); }
    void StopAndRewind() { Stop(EnumStartFrame::SF_FIRSTFRAMEANI_BEGIN); }
    void Pause() { mFrameAniStatus = EnumFrameAniStatus::FRAMEANI_PAUSED; }
    // Plays one step at the next tick, then pauses.
    void NextFrame() { mFrameAniStatus = EnumFrameAniStatus::FRAMEANI_NEXTFRAME; }

    EnumFrameAniStatus Status() const { return mFrameAniStatus; }
    bool IsPlaying() const { return mFrameAniStatus == EnumFrameAniStatus::FRAMEANI_RUNNING; }
    int RemainingFramesCount() const { return mRemainingFrames; }
    int ElapsedFramesCount() const { return NrOfFramesToPlay - mRemainingFrames; }
    // The current frame, or the current position in the sequence.
    int CurFrame() const { return mCurFrame; }

    // After choosing another animation: forgets a chain when the name changed, then Init.
    void Apply();
    void Init();
    // Puts position `frameNr` (a frame, or a sequence position) on the sprite.
    void SetDestSprite(int frameNr);
    // The hand-over at the end of a sequence entry; true when it took place.
    bool SetNextFrameAni();
    // One tick of `dtime` seconds; false only without a sprite.
    bool FrameAnimation(float dtime);
    void SubUpdate();
    // The range and steps of the sprite's frames (what an editor's reset sets).
    void Reset();

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    SpriteScript* Sprite() const;

    int64_t mStartFrameCount = -1;
    int mCurFrame = 0;
    EnumFrameAniStatus mFrameAniStatus = EnumFrameAniStatus::FRAMEANI_STOPPED;
    float mFrameTimeCounter = 0.0f;  // seconds left until the next step
    double mLastRealTime = 0.0;
    int mRemainingFrames = 0;
    EnumWaitForLastFrame mWaitForLastFrame = EnumWaitForLastFrame::WFLF_NO;
    std::string mFirstFrameAniName;  // the first animation of a chain
    Ref<FrameAniContainerScript> mCurFrameAniContainer;
    std::string mCurFrameAniName;
    bool mRendererDisabledFlag = false;  // this animation hid the sprite
};
