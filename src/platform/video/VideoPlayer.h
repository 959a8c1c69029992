#pragma once
// A movie player on a node: decodes its clip (or the file a URL names) into a texture on the
// main thread, one frame at a time as its clock advances, so it runs the same headless and in a
// window and a test can read the pixels back.
//
//   player->Clip(VideoClip::Load("movies/roulette"));
//   player->AddPrepareCompleted([](VideoPlayer& p) { p.Play(); });
//   player->Prepare();          // opens the file; completion is reported at the next Update
//   player->Frame(10);          // seeks; the frame is shown (and reported) at the next Update
//   player->StepForward();      // the next frame, then paused
//
// The picture goes into TargetTexture when one is set (resized to the movie when it is not of
// its size), else into the player's own Texture(). Rows run from the bottom, as in Texture2D.
// A missing or broken file gives one warning naming it, the error event, and a player that
// stays unprepared: Play on it does nothing further.
//
// Time: the player's own clock (INTERNAL_TIME) advances by the engine's unscaled frame time
// while playing; FREERUN the same, since the engine's frame time is the wall clock in a window.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"

class MovieDecoder;
class Texture2D;
class VideoClip;

class VideoPlayer : public Component {
public:
    enum class VideoSource { VIDEO_CLIP, URL };
    enum class VideoRenderMode {
        CAMERA_FAR_PLANE,
        CAMERA_NEAR_PLANE,
        RENDER_TEXTURE,
        MATERIAL_OVERRIDE,
        API_ONLY
    };
    enum class VideoAspectRatio {
        NO_SCALING,
        FIT_VERTICALLY,
        FIT_HORIZONTALLY,
        FIT_INSIDE,
        FIT_OUTSIDE,
        STRETCH
    };
    enum class VideoTimeReference { FREERUN, INTERNAL_TIME, EXTERNAL_TIME };

    using EventHandler = std::function<void(VideoPlayer&)>;
    using FrameReadyHandler = std::function<void(VideoPlayer&, int64_t)>;

    VideoPlayer();
    ~VideoPlayer() override;

    // Settings.
    bool PlayOnAwake() const { return mPlayOnAwake; }
    void PlayOnAwake(bool on) { mPlayOnAwake = on; }
    bool WaitForFirstFrame() const { return mWaitForFirstFrame; }
    void WaitForFirstFrame(bool on) { mWaitForFirstFrame = on; }
    bool SkipOnDrop() const { return mSkipOnDrop; }
    void SkipOnDrop(bool on) { mSkipOnDrop = on; }
    VideoAspectRatio AspectRatio() const { return mAspectRatio; }
    void AspectRatio(VideoAspectRatio ratio) { mAspectRatio = ratio; }
    VideoRenderMode RenderMode() const { return mRenderMode; }
    void RenderMode(VideoRenderMode mode) { mRenderMode = mode; }
    VideoTimeReference TimeReference() const { return mTimeReference; }
    void TimeReference(VideoTimeReference reference) { mTimeReference = reference; }
    bool IsLooping() const { return mLooping; }
    void IsLooping(bool looping) { mLooping = looping; }

    // What to play; a change unprepares the player.
    VideoSource Source() const { return mSource; }
    void Source(VideoSource source);
    const std::shared_ptr<VideoClip>& Clip() const { return mClip; }
    void Clip(std::shared_ptr<VideoClip> clip);
    // A local file path, or "file://" followed by one.
    const std::string& Url() const { return mUrl; }
    void Url(std::string url);

    // Where the frames go.
    const std::shared_ptr<Texture2D>& TargetTexture() const { return mTarget; }
    void TargetTexture(std::shared_ptr<Texture2D> texture);
    // The texture frames are shown in: the target, else the player's own (none before Prepare).
    std::shared_ptr<Texture2D> Texture() const;

    // Playing.
    void Prepare();
    bool IsPrepared() const { return mPrepared; }
    // Plays from where it stands; an unprepared player prepares first and plays once ready.
    void Play();
    void Pause();
    // Paused at the start.
    void Stop();
    // Shows the next frame and pauses.
    void StepForward();
    bool IsPlaying() const { return mPlaying; }
    bool IsPaused() const { return mPrepared && !mPlaying; }

    // Position: seconds, or frames from 0. A write seeks; the frame is shown at the next Update.
    double Time() const;
    void Time(double seconds);
    int64_t Frame() const { return mFrame; }
    void Frame(int64_t frame);
    uint64_t FrameCount() const;
    float FrameRate() const;
    double Length() const;
    int Width() const;
    int Height() const;

    // Frame-ready events: off by default (as they cost a call a frame).
    bool SendFrameReadyEvents() const { return mSendFrameReady; }
    void SendFrameReadyEvents(bool on) { mSendFrameReady = on; }

    // Listeners; each Add answers a number that Remove takes. Called from the player's Update.
    int AddPrepareCompleted(EventHandler handler);
    int AddFrameReady(FrameReadyHandler handler);
    int AddLoopPointReached(EventHandler handler);
    int AddErrorReceived(std::function<void(VideoPlayer&, const std::string&)> handler);
    void RemoveListener(int id);

    // Opening the movie failed (and was reported); cleared when the source changes.
    bool Failed() const { return mFailedWarned; }
    // The file being played ("" before Prepare).
    const std::string& FilePath() const { return mPath; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend struct VideoPlayerFields;
    struct Listener {
        int id;
        EventHandler onEvent;
        FrameReadyHandler onFrame;
        std::function<void(VideoPlayer&, const std::string&)> onError;
        int kind;  // 0 prepared, 1 frame ready, 2 loop point, 3 error
    };

    void Unprepare();
    void Fail(const std::string& why);
    // Decodes up to the frame at `seconds` (the last one not after it) and shows it.
    bool DecodeUpTo(double seconds);
    bool DecodeOne();
    void Show();
    template <class F>
    void Emit(int kind, F&& call);

    // Settings.
    bool mPlayOnAwake = true;
    bool mWaitForFirstFrame = true;
    bool mSkipOnDrop = true;
    bool mLooping = false;
    VideoAspectRatio mAspectRatio = VideoAspectRatio::FIT_VERTICALLY;
    VideoRenderMode mRenderMode = VideoRenderMode::RENDER_TEXTURE;
    VideoTimeReference mTimeReference = VideoTimeReference::FREERUN;
    VideoSource mSource = VideoSource::VIDEO_CLIP;
    std::shared_ptr<VideoClip> mClip;
    std::string mUrl;
    std::shared_ptr<Texture2D> mTarget;

    // Playback.
    std::unique_ptr<MovieDecoder> mDecoder;
    std::shared_ptr<Texture2D> mOwnTexture;
    std::vector<uint8_t> mPixels;  // the last decoded frame
    std::string mPath;
    bool mPrepared = false;
    bool mPreparePending = false;  // opened; completion goes out at the next Update
    bool mPlayWhenPrepared = false;
    bool mPlaying = false;
    bool mFramePending = false;  // a frame was decoded and not yet reported
    bool mHaveFrame = false;     // mPixels hold the frame at mFrame
    bool mEnded = false;         // the stream gave its last frame
    double mClock = 0.0;         // seconds of playback
    double mFrameTime = 0.0;     // time of the frame shown
    int64_t mFrame = -1;         // index of the frame shown; -1 none
    bool mSendFrameReady = false;
    int mNextListenerId = 1;
    std::vector<Listener> mListeners;
    bool mFailedWarned = false;
};
