/*
 * Plays a frame animation on a sprite, by plain frame numbers or through a sequence of entries
 * that can also change texture, grid and timing. Init finds the sprite and copies a named
 * animation from the container into this component's own fields. After Run, SubUpdate passes the
 * elapsed time to FrameAnimation, which works out the next position and hands it to
 * SetNextFrameAni or SetDestSprite. They share mCurFrame, which is a position in the sequence when
 * one is enabled and a frame number otherwise. OnFrameAni is notified after each step.
 */
#include "sprites/SpriteFrameAniScript.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "sprites/FrameAniContainerScript.h"
#include "sprites/SpriteScript.h"
#include "sprites/TexAtlasScript.h"

using Status = SpriteFrameAniScript::EnumFrameAniStatus;
using StartFrame = SpriteFrameAniScript::EnumStartFrame;
using Wait = SpriteFrameAniScript::EnumWaitForLastFrame;

// Written by hand: a new update type needs a row here, and a matching branch in one of the update
// methods, or SubUpdate is not called for it.
template <>
struct EnumNames<SpriteFrameAniScript::EnumUpdateType> {
    static const std::vector<std::pair<SpriteFrameAniScript::EnumUpdateType, const char*>>& Get() {
        using U = SpriteFrameAniScript::EnumUpdateType;
        static const std::vector<std::pair<U, const char*>> names = {
            {U::UT_NORMAL, "UT_NORMAL"}, {U::UT_FIXED, "UT_FIXED"}, {U::UT_LATE, "UT_LATE"}};
        return names;
    }
};

void SpriteFrameAniScript::AtlasTexture::Reflect(FieldTable<AtlasTexture>& f) {
    f.Field("TextureAtlas", &AtlasTexture::TextureAtlas);
    f.Field("TextureName", &AtlasTexture::TextureName);
}

void SpriteFrameAniScript::FrameProperties::Reflect(FieldTable<FrameProperties>& f) {
    f.Field("AtlasTex", &FrameProperties::AtlasTex);
    f.Field("AtlasMaterialNr", &FrameProperties::AtlasMaterialNr);
    // Frame limits reach below zero because SetDestSprite takes a negative frame as a request to
    // hide the sprite. Grid sizes below 1 leave the sprite's grid as it is.
    constexpr int side = SpriteScript::kMaxFramesASide, all = SpriteScript::kMaxFrames;
    f.Field("FrameNr", &FrameProperties::FrameNr, -all, all);
    f.Field("EnableFrameOffset", &FrameProperties::EnableFrameOffset);
    f.Field("FrameOffset", &FrameProperties::FrameOffset, -all, all);
    f.Field("NrOfFramesToPlay", &FrameProperties::NrOfFramesToPlay);
    f.Field("Xframes", &FrameProperties::Xframes, -side, side);
    f.Field("Yframes", &FrameProperties::Yframes, -side, side);
    f.Field("TimePerFrame", &FrameProperties::TimePerFrame);
    f.Field("EnableNextSeqNr", &FrameProperties::EnableNextSeqNr);
    f.Field("NextSeqNr", &FrameProperties::NextSeqNr);
    f.Field("NextFrameAniName", &FrameProperties::NextFrameAniName);
}

REGISTER_COMPONENT(SpriteFrameAniScript, Component, &SpriteFrameAniScript::Describe);

void SpriteFrameAniScript::Describe(FieldTable<SpriteFrameAniScript>& f) {
    using S = SpriteFrameAniScript;
    f.Field("Name", &S::Name);
    f.Field("RunAtStartFlag", &S::RunAtStartFlag);
    f.Field("ResetAtStartFlag", &S::ResetAtStartFlag);
    f.Field("ResetAtOnEnableFlag", &S::ResetAtOnEnableFlag);
    f.Field("RunAtOnEnableFlag", &S::RunAtOnEnableFlag);
    f.Field("ExactTimingFlag", &S::ExactTimingFlag);
    f.Field("FrameAniContainer", &S::FrameAniContainer);
    f.Field("FrameAniName", &S::FrameAniName);
    f.Field("AtlasTex", &S::AtlasTex);
    f.Field("AtlasMaterialNr", &S::AtlasMaterialNr);
    f.Field("UpdateType", &S::UpdateType);
    f.Field("DestSpriteScript", &S::DestSpriteScript);
    f.Field("OnFrameAni", &S::OnFrameAni);
    f.Field("IgnoreTimeScaleFlag", &S::IgnoreTimeScaleFlag);
    f.Field("ActiveFlag", &S::ActiveFlag);
    f.Field("NrOfFramesToPlay", &S::NrOfFramesToPlay);
    f.Field("BeginFrameNr", &S::BeginFrameNr, -SpriteScript::kMaxFrames, SpriteScript::kMaxFrames);
    f.Field("EndFrameNr", &S::EndFrameNr, -SpriteScript::kMaxFrames, SpriteScript::kMaxFrames);
    f.Field("EnablePauseFrameNrFlag", &S::EnablePauseFrameNrFlag);
    f.Field("PauseFrameNr", &S::PauseFrameNr, -SpriteScript::kMaxFrames, SpriteScript::kMaxFrames);
    f.Field("TimePerFrame", &S::TimePerFrame);
    f.Field("DropFrameFlag", &S::DropFrameFlag);
    f.Field("DecFrameNrFlag", &S::DecFrameNrFlag);
    f.Field("PingPongFrameAniModeFlag", &S::PingPongFrameAniModeFlag);
    f.Field("LastFrameWaitFlag", &S::LastFrameWaitFlag);
    f.Field("EnableAniSequenceNrOfFramesToPlayFlag", &S::EnableAniSequenceNrOfFramesToPlayFlag);
    f.Field("EnableAniSequenceFlag", &S::EnableAniSequenceFlag);
    f.Field("AniSequence", &S::AniSequence);
}

SpriteScript* SpriteFrameAniScript::Sprite() const {
    return DestSpriteScript.Get();
}

// ---- moments ------------------------------------------------------------------------------

void SpriteFrameAniScript::OnEnable() {
    // Starts the real-time clock afresh, so the time spent disabled does not count as one long
    // step.
    mLastRealTime = Time::RealtimeSinceStartup();
    if (ResetAtOnEnableFlag) StopAndRewind();
    if (RunAtOnEnableFlag) Run(StartFrame::SF_NONE);
}

void SpriteFrameAniScript::Start() {
    // Has to come first: rewinding and running use the frame range and timing that Init loads.
    Init();
    if (ResetAtStartFlag) StopAndRewind();
    if (RunAtStartFlag) Run(StartFrame::SF_NONE);
}

void SpriteFrameAniScript::Update() {
    if (UpdateType == EnumUpdateType::UT_NORMAL) SubUpdate();
}
void SpriteFrameAniScript::FixedUpdate() {
    if (UpdateType == EnumUpdateType::UT_FIXED) SubUpdate();
}
void SpriteFrameAniScript::LateUpdate() {
    if (UpdateType == EnumUpdateType::UT_LATE) SubUpdate();
}

// Fills in a range covering the whole sprite. Getting from the first to the last of 8 frames takes
// 7 steps, hence one less than the number of frames. Without a sprite on this node the fields stay
// as they are.
void SpriteFrameAniScript::Reset() {
    const SpriteScript* sprite = GetNode().GetComponent<SpriteScript>();
    if (!sprite) return;
    BeginFrameNr = 0;
    EndFrameNr = sprite->NrOfFrames - 1;
    NrOfFramesToPlay = sprite->NrOfFrames - 1;
}

// ---- commands -----------------------------------------------------------------------------

void SpriteFrameAniScript::Run(EnumStartFrame setSpriteToFrame) {
    if (mFrameAniStatus == Status::FRAMEANI_STOPPED) {
        // Comes before the counters are filled, because it can load another animation or a
        // sequence entry and so change NrOfFramesToPlay and TimePerFrame.
        Stop(setSpriteToFrame);
        mRemainingFrames = NrOfFramesToPlay;
        mFrameTimeCounter = TimePerFrame;
    }
    mFrameAniStatus = Status::FRAMEANI_RUNNING;
    // SubUpdate skips the frame in which Run was called, so time from before the start is not
    // taken off the first picture.
    mStartFrameCount = Time::FrameCount();
}

void SpriteFrameAniScript::Stop(EnumStartFrame setSpriteToFrame) {
    mFrameAniStatus = Status::FRAMEANI_STOPPED;
    mWaitForLastFrame = Wait::WFLF_NO;
    switch (setSpriteToFrame) {
        case StartFrame::SF_BEGIN:
            SetDestSprite(BeginFrameNr);
            break;
        case StartFrame::SF_END:
            SetDestSprite(EndFrameNr);
            break;
        case StartFrame::SF_FIRSTFRAMEANI_BEGIN:
            // Goes back to the animation a chain began with. Init notices the changed name and
            // loads it, so BeginFrameNr below is already that animation's.
            if (!mFirstFrameAniName.empty() && mFirstFrameAniName != FrameAniName) {
                FrameAniName = mFirstFrameAniName;
                mFirstFrameAniName.clear();
                Init();
            }
            SetDestSprite(BeginFrameNr);
            break;
        case StartFrame::SF_NONE: {
            const SpriteScript* sprite = Sprite();
            // Applies the present position again. Without a sequence it is read from the sprite,
            // which brings mCurFrame in line with a frame set by other code.
            SetDestSprite(EnableAniSequenceFlag ? mCurFrame : (sprite ? sprite->FrameNr : 0));
            break;
        }
    }
}

void SpriteFrameAniScript::Apply() {
    // A name set from outside begins a new chain, so the remembered first name is dropped.
    // SetNextFrameAni calls Init directly and keeps it.
    if (FrameAniName != mCurFrameAniName) mFirstFrameAniName.clear();
    Init();
}

// ---- set-up -------------------------------------------------------------------------------

void SpriteFrameAniScript::Init() {
    if (!DestSpriteScript) DestSpriteScript = Ref<SpriteScript>(GetNode().GetComponent<SpriteScript>());
    SpriteScript* sprite = Sprite();
    bool setUp = false;
    bool regionChanged = false;

    // The copy runs only when the container or the name changed, so fields edited afterwards
    // survive further calls. An unknown name is recorded too, and the old settings stay in use.
    if (FrameAniContainer != mCurFrameAniContainer || FrameAniName != mCurFrameAniName) {
        mCurFrameAniContainer = FrameAniContainer;
        mCurFrameAniName = FrameAniName;
        const FrameAniContainerScript::AniProperties* a =
            FrameAniContainer ? FrameAniContainer->GetPropertiesByName(FrameAniName) : nullptr;
        if (a) {
            AniSequence = a->AniSequence;
            DecFrameNrFlag = a->DecFrameNrFlag;
            DropFrameFlag = a->DropFrameFlag;
            EnableAniSequenceNrOfFramesToPlayFlag = a->EnableAniSequenceNrOfFramesToPlayFlag;
            EnableAniSequenceFlag = a->EnableAniSequenceFlag;
            EnablePauseFrameNrFlag = a->EnablePauseFrameNrFlag;
            EndFrameNr = a->EndFrameNr;
            LastFrameWaitFlag = a->LastFrameWaitFlag;
            NrOfFramesToPlay = a->NrOfFramesToPlay;
            BeginFrameNr = a->BeginFrameNr;
            PauseFrameNr = a->PauseFrameNr;
            PingPongFrameAniModeFlag = a->PingPongFrameAniModeFlag;
            AtlasTex = a->AtlasTex;
            TimePerFrame = a->TimePerFrame;
            setUp = true;
        }
    }

    if (sprite) {
        bool changed = false;
        if (TexAtlasScript* atlas = AtlasTex.TextureAtlas.Get()) {
            sprite->AtlasMaterialNr = AtlasMaterialNr;
            if (sprite->TextureAtlas != atlas) {
                sprite->TextureAtlas = AtlasTex.TextureAtlas;
                changed = true;
            }
        }
        // An empty name leaves the sprite's texture alone. Apply runs only after a real change.
        if (!AtlasTex.TextureName.empty() && AtlasTex.TextureName != sprite->TextureName) {
            sprite->TextureName = AtlasTex.TextureName;
            changed = true;
        }
        if (changed) {
            sprite->Apply();
            setUp = true;
            regionChanged = true;
        }
    }

    if (setUp) {
        // A sequence or a new texture region starts at BeginFrameNr, since the old frame number
        // has no meaning there. Otherwise the sprite keeps its current frame.
        const int start =
            EnableAniSequenceFlag || regionChanged ? BeginFrameNr : (sprite ? sprite->FrameNr : 0);
        SetDestSprite(start);
    }
}

// Shows one position. With a sequence it first finds the entry and passes that entry's settings to
// the sprite; an empty sequence leaves the sprite unchanged.
void SpriteFrameAniScript::SetDestSprite(int frameNr) {
    mCurFrame = frameNr;
    SpriteScript* sprite = Sprite();
    if (!sprite) return;
    int frame = frameNr;
    if (EnableAniSequenceFlag) {
        if (AniSequence.empty()) return;
        const int p = std::max(frameNr, 0);
        const FrameProperties* entry = nullptr;
        int local = 0;
        // Here each entry covers as many positions as it has frames. With entries of 3 and 2
        // frames, position 4 is in the second entry with local 1, so its FrameNr + 1 is shown.
        if (EnableAniSequenceNrOfFramesToPlayFlag) {
            int before = 0;
            for (const FrameProperties& e : AniSequence) {
                if (p < before + e.NrOfFramesToPlay) {
                    entry = &e;
                    local = p - before;
                    break;
                }
                before += e.NrOfFramesToPlay;
            }
            if (!entry) {
                // Past every entry: one past the last entry's own frames.
                entry = &AniSequence.back();
                local = entry->NrOfFramesToPlay;
            }
            mCurFrame = p;
        } else {
            // Here each entry is one position, and numbers past the end stay on the last entry.
            const size_t index = std::min(static_cast<size_t>(p), AniSequence.size() - 1);
            entry = &AniSequence[index];
            mCurFrame = static_cast<int>(index);
        }

        bool changed = false;
        if (entry->Xframes >= 1 && entry->Yframes >= 1 &&
            (entry->Xframes != sprite->Xframes || entry->Yframes != sprite->Yframes)) {
            sprite->Xframes = entry->Xframes;
            sprite->Yframes = entry->Yframes;
            // The sprite lowers it to its whole grid.
            sprite->NrOfFrames = 1000000;
            changed = true;
        }
        if (entry->AtlasTex.TextureAtlas && entry->AtlasTex.TextureAtlas != sprite->TextureAtlas) {
            sprite->TextureAtlas = entry->AtlasTex.TextureAtlas;
            changed = true;
        }
        if (!entry->AtlasTex.TextureName.empty() && entry->AtlasTex.TextureName != sprite->TextureName) {
            sprite->TextureName = entry->AtlasTex.TextureName;
            changed = true;
        }
        // Must run before the range test below, which needs the number of frames of the new grid.
        if (changed) sprite->Apply();
        if (entry->AtlasMaterialNr >= 0) sprite->AtlasMaterialNr = entry->AtlasMaterialNr;
        if (entry->EnableFrameOffset) sprite->FrameOffset = entry->FrameOffset;
        // Overwrites the component's own setting, so the time also holds for later entries that
        // give none.
        if (entry->TimePerFrame > 0.0f) TimePerFrame = entry->TimePerFrame;
        frame = entry->FrameNr + local;
    }

    // A frame outside the sprite's frames shows nothing: the dark phase of a blink.
    MeshRenderer* renderer = sprite->GetRenderer();
    if (frame < 0 || frame >= sprite->NrOfFrames) {
        if (renderer) renderer->Enabled(false);
        // Remembers that the renderer was switched off here, so that only then is it switched on
        // again; one disabled by other code stays off.
        mRendererDisabledFlag = true;
    } else if (mRendererDisabledFlag) {
        if (renderer) renderer->Enabled(true);
        mRendererDisabledFlag = false;
    }
    // The sprite gets 0 for a negative frame, while mCurFrame keeps the real position for the next
    // step.
    sprite->FrameNr = std::max(frame, 0);
}

// Follows the jump set in the entry being left, to another animation, to a position, or to both in
// that order. A true result tells FrameAnimation to drop the position it worked out.
bool SpriteFrameAniScript::SetNextFrameAni() {
    if (!EnableAniSequenceFlag || mCurFrame < 0 || mCurFrame >= static_cast<int>(AniSequence.size()))
        return false;
    // A copy: Init below may replace the sequence.
    const FrameProperties e = AniSequence[mCurFrame];
    bool result = false;
    if (!e.NextFrameAniName.empty() && e.NextFrameAniName != FrameAniName) {
        // Filled only once, so a chain from A to B to C still remembers A.
        if (mFirstFrameAniName.empty()) mFirstFrameAniName = FrameAniName;
        FrameAniName = e.NextFrameAniName;
        Init();
        result = true;
    }
    if (e.EnableNextSeqNr) {
        SetDestSprite(e.NextSeqNr);
        return true;
    }
    return result;
}

// ---- ticks --------------------------------------------------------------------------------

void SpriteFrameAniScript::SubUpdate() {
    const double now = Time::RealtimeSinceStartup();
    if (ActiveFlag && Time::FrameCount() != mStartFrameCount) {
        const float dt =
            IgnoreTimeScaleFlag ? static_cast<float>(now - mLastRealTime) : Time::SmoothDeltaTime();
        FrameAnimation(dt);
    }
    // Updated even while inactive, so switching ActiveFlag on causes no jump.
    mLastRealTime = now;
}

// Takes one step when the time of the current picture is up. It returns false only without a
// sprite; waiting, paused and stopped all give true.
bool SpriteFrameAniScript::FrameAnimation(float dtime) {
    if (!Sprite()) return false;
    if (mFrameAniStatus == Status::FRAMEANI_RUNNING) {
        mFrameTimeCounter -= dtime;
        if (mFrameTimeCounter > 0.0f) return true;
    } else if (mFrameAniStatus == Status::FRAMEANI_NEXTFRAME) {
        // A single step: the state is paused again at once, yet the code below still advances one
        // position.
        mFrameAniStatus = Status::FRAMEANI_PAUSED;
        mFrameTimeCounter = 0.0f;
    } else {
        return true;
    }

    // The last picture has now had its full time, so the postponed pause or stop takes effect and
    // no step is made.
    if (mWaitForLastFrame != Wait::WFLF_NO) {
        mFrameAniStatus =
            mWaitForLastFrame == Wait::WFLF_PAUSE ? Status::FRAMEANI_PAUSED : Status::FRAMEANI_STOPPED;
        mWaitForLastFrame = Wait::WFLF_NO;
    } else {
        int n = 1;
        if (DropFrameFlag && TimePerFrame != 0.0f)
            n = std::abs(static_cast<int>(std::trunc(mFrameTimeCounter / TimePerFrame))) + 1;
        // Zero or less plays without end. Otherwise the final step is cut to what remains: with 2
        // left, 3 steps become 2.
        if (NrOfFramesToPlay > 0) {
            const int before = mRemainingFrames;
            mRemainingFrames -= n;
            if (mRemainingFrames <= 0) {
                mRemainingFrames = 0;
                n = before;
                if (LastFrameWaitFlag)
                    mWaitForLastFrame = Wait::WFLF_STOP;
                else
                    mFrameAniStatus = Status::FRAMEANI_STOPPED;
            }
        }
        const int range = std::abs(EndFrameNr - BeginFrameNr) + 1;
        // Whole rounds are dropped, so one wrap or one reflection below is enough: in a range of 4
        // frames, 5 steps become 1.
        n %= range;
        int d;
        if (!DecFrameNrFlag) {
            d = mCurFrame + n;
            if (d > EndFrameNr) {
                if (PingPongFrameAniModeFlag) {
                    DecFrameNrFlag = true;
                    // Reflects at the end: with the range 2 to 5, going one past 5 gives 2 * 5 - 6
                    // = 4, where the plain wrap gives 6 - 4 = 2. DecFrameNrFlag serves as both
                    // setting and current direction, so it changes during play.
                    d = 2 * EndFrameNr - d;
                } else {
                    d -= EndFrameNr - BeginFrameNr + 1;
                }
            }
        } else {
            d = mCurFrame - n;
            if (d < BeginFrameNr) {
                if (PingPongFrameAniModeFlag) {
                    DecFrameNrFlag = false;
                    d = 2 * BeginFrameNr - d;
                } else {
                    d += EndFrameNr - BeginFrameNr + 1;
                }
            }
        }
        if (EnablePauseFrameNrFlag) {
            const int lo = std::min(mCurFrame, d), hi = std::max(mCurFrame, d);
            // Also catches a pause frame that dropped frames would jump over: from 3 to 6 with the
            // pause at 5, it stops at 5. The current frame itself does not count, so play can go
            // on after the pause.
            if (d == PauseFrameNr || (PauseFrameNr > lo && PauseFrameNr < hi)) {
                d = PauseFrameNr;
                if (LastFrameWaitFlag)
                    mWaitForLastFrame = Wait::WFLF_PAUSE;
                else
                    mFrameAniStatus = Status::FRAMEANI_PAUSED;
            }
        }
        if (!SetNextFrameAni()) SetDestSprite(d);
        // Comes after the new position is set, because an entry may have changed TimePerFrame.
        // Exact timing takes off the delay: 0.1 s with 0.03 s overdue leaves 0.07 s.
        mFrameTimeCounter = ExactTimingFlag ? TimePerFrame * n - std::abs(mFrameTimeCounter) : TimePerFrame;
    }

    // Sent last, when position and state are settled. The value holds a SpriteFrameAniScript
    // pointer, and std::any_cast needs exactly that type.
    if (OnFrameAni) OnFrameAni->SendMessage("OnFrameAni", std::any(this));
    return true;
}
