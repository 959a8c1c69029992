/*
 * Plays a movie by decoding its frames into mPixels and copying them to a texture as the player's
 * own clock advances. Prepare opens the file and decodes one frame at once, but the next Update is
 * what sets mPrepared, tells the listeners and starts a playback asked for earlier. Later Updates
 * move the clock, decode the frames that are due, and loop or stop at the end. Playing, stepping
 * and seeking share DecodeOne, which keeps the frame's time, index and pending flag in step. A
 * failure lasts until the source is changed.
 */
#include "platform/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoClip.h"
#include "platform/video/detail/MovieDecoder.h"

template <>
struct EnumNames<VideoPlayer::VideoSource> {
    static const std::vector<std::pair<VideoPlayer::VideoSource, const char*>>& Get() {
        using S = VideoPlayer::VideoSource;
        static const std::vector<std::pair<S, const char*>> names = {{S::VIDEO_CLIP, "VIDEO_CLIP"},
                                                                     {S::URL, "URL"}};
        return names;
    }
};

struct VideoPlayerFields {
    static void Describe(FieldTable<VideoPlayer>& f) {
        f.Field("PlayOnAwake", &VideoPlayer::mPlayOnAwake);
        f.Field("WaitForFirstFrame", &VideoPlayer::mWaitForFirstFrame);
        f.Field("SkipOnDrop", &VideoPlayer::mSkipOnDrop);
        f.Field("IsLooping", &VideoPlayer::mLooping);
        f.Field("Source", &VideoPlayer::mSource);
        f.Field("Clip", &VideoPlayer::mClip);
        f.Field("Url", &VideoPlayer::mUrl);
    }
};

REGISTER_COMPONENT(VideoPlayer, Component, &VideoPlayerFields::Describe);

namespace {

// The kind decides which handler of a Listener is filled in, so an Emit must call the handler that
// belongs to its kind; calling an empty std::function throws.
enum Kind { PREPARED = 0, FRAME_READY = 1, LOOP_POINT = 2, ERROR_RECEIVED = 3 };

}  // namespace

// Constructor and destructor are defined here because the header only declares MovieDecoder, and
// unique_ptr needs the whole type to delete it.
VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Source(VideoSource source) {
    if (source == mSource) return;
    mSource = source;
    Unprepare();
}

// While the source is URL, a new clip is only stored and playback goes on undisturbed.
void VideoPlayer::Clip(std::shared_ptr<VideoClip> clip) {
    if (clip == mClip) return;
    mClip = std::move(clip);
    if (mSource == VideoSource::VIDEO_CLIP) Unprepare();
}

void VideoPlayer::Url(std::string url) {
    if (url == mUrl) return;
    mUrl = std::move(url);
    if (mSource == VideoSource::URL) Unprepare();
}

void VideoPlayer::TargetTexture(std::shared_ptr<Texture2D> texture) {
    mTarget = std::move(texture);
    if (mHaveFrame) Show();
}

std::shared_ptr<Texture2D> VideoPlayer::Texture() const {
    return mTarget ? mTarget : mOwnTexture;
}

// Also forgets a Play that was still waiting, so a new clip needs a new Play. The player's own
// texture is kept: materials may hold it, and Show resizes it for the next movie.
void VideoPlayer::Unprepare() {
    mDecoder.reset();
    mPrepared = mPreparePending = mPlaying = mFramePending = mHaveFrame = mEnded = false;
    mPlayWhenPrepared = false;
    mClock = mFrameTime = 0.0;
    mFrame = -1;
    mPath.clear();
    mFailedWarned = false;
}

// The flag is set before the listeners are told, so a handler that calls Prepare again returns at
// once instead of failing in a circle. The error event goes out within the failing call, not at
// the next Update.
void VideoPlayer::Fail(const std::string& why) {
    mDecoder.reset();
    mPlayWhenPrepared = mPreparePending = mPrepared = mPlaying = false;
    if (!mFailedWarned) Log::Warning(why);
    mFailedWarned = true;
    Emit(ERROR_RECEIVED, [&](Listener& l) { l.onError(*this, why); });
}

void VideoPlayer::Prepare() {
    if (mPrepared || mPreparePending || mFailedWarned) return;
    std::string path;
    std::string label;
    if (mSource == VideoSource::VIDEO_CLIP) {
        if (!mClip) return Fail("video player on '" + GetNode().Name() + "': no clip to play");
        path = mClip->Path();
        label = mClip->Name();
        if (path.empty()) return Fail("movie '" + label + "': no such file under the asset roots");
    } else {
        path = mUrl.rfind("file://", 0) == 0 ? mUrl.substr(7) : mUrl;
        label = mUrl;
        if (path.empty()) return Fail("video player on '" + GetNode().Name() + "': no URL to play");
    }
    auto decoder = std::make_unique<MovieDecoder>();
    std::string error;
    if (!decoder->Open(path, &error)) return Fail("movie '" + label + "' (" + path + "): " + error);
    mDecoder = std::move(decoder);
    mPath = path;
    if (!mTarget && !mOwnTexture)
        mOwnTexture = std::make_shared<Texture2D>(mDecoder->Width(), mDecoder->Height());
    mClock = 0.0;
    mEnded = false;
    if (!DecodeOne()) return Fail("movie '" + label + "' (" + path + "): no picture could be decoded");
    mPreparePending = true;
}

void VideoPlayer::Play() {
    if (!mPrepared) {
        mPlayWhenPrepared = true;
        Prepare();
        return;
    }
    // A movie that has played out starts over. mEnded alone is not enough, as it can be set while
    // the last frame still has time left to show.
    if (mEnded && !mLooping && mClock >= Length()) Time(0.0);
    mPlaying = true;
}

void VideoPlayer::Pause() {
    mPlayWhenPrepared = false;
    mPlaying = false;
}

void VideoPlayer::Stop() {
    Pause();
    if (mDecoder) Time(0.0);
}

// Needs only an open decoder, so it works before preparation is reported. At the end the last
// frame stays and is reported again; the clock moves to the frame's time so that Play goes on from
// there.
void VideoPlayer::StepForward() {
    mPlaying = false;
    if (!mDecoder) return;
    if (!mHaveFrame || !mEnded) DecodeOne();
    mClock = mFrameTime;
    mFramePending = mHaveFrame;
}

double VideoPlayer::Time() const {
    return mClock;
}

void VideoPlayer::Time(double seconds) {
    if (!mDecoder) return;
    const double length = Length();
    seconds = std::clamp(seconds, 0.0, std::max(0.0, length));
    mDecoder->Seek(seconds);
    mEnded = false;
    mHaveFrame = false;
    // The key frame before the target comes first: decode up to the frame at the target.
    const double half = 0.5 / std::max(1.0, mDecoder->FrameRate());
    // Ends the loop after a bounded number of frames even if the decoded times never reach the
    // target.
    const int64_t bound = static_cast<int64_t>(FrameCount()) + 2;
    // Stops at the first frame no more than half a frame before the target. At 25 frames a second
    // a target of 0.43 gives the limit 0.41: the frame at 0.40 is passed over, the one at 0.44 is
    // kept, and the clock becomes 0.44.
    for (int64_t n = 0; n < bound && DecodeOne() && mFrameTime < seconds - half; ++n) {
    }
    mClock = mHaveFrame ? std::max(seconds, mFrameTime) : seconds;
    mFramePending = mHaveFrame;
}

// Frame 10 at 25 frames a second seeks to 0.4 seconds; numbers outside the movie go to its first
// or last frame.
void VideoPlayer::Frame(int64_t frame) {
    if (!mDecoder) return;
    const int64_t last = std::max<int64_t>(0, static_cast<int64_t>(FrameCount()) - 1);
    Time(static_cast<double>(std::clamp<int64_t>(frame, 0, last)) / mDecoder->FrameRate());
}

uint64_t VideoPlayer::FrameCount() const {
    return mDecoder ? static_cast<uint64_t>(std::max<int64_t>(0, mDecoder->FrameCount())) : 0;
}
float VideoPlayer::FrameRate() const {
    return mDecoder ? static_cast<float>(mDecoder->FrameRate()) : 0.0f;
}
double VideoPlayer::Length() const {
    if (!mDecoder) return 0.0;
    // Without a stated duration the length comes from the frames: 250 at 25 a second are 10
    // seconds.
    return mDecoder->Duration() > 0.0 ? mDecoder->Duration()
                                      : static_cast<double>(mDecoder->FrameCount()) / mDecoder->FrameRate();
}
int VideoPlayer::Width() const {
    return mDecoder ? mDecoder->Width() : 0;
}
int VideoPlayer::Height() const {
    return mDecoder ? mDecoder->Height() : 0;
}

// mEnded is set by the attempt after the last frame, not by the last frame itself, and that
// frame's time, index and pixels stay in place.
bool VideoPlayer::DecodeOne() {
    double t = 0.0;
    if (!mDecoder->NextFrame(mPixels, t)) {
        mEnded = true;
        return false;
    }
    mFrameTime = t;
    // Rounded, since a time such as 0.3999 at 25 frames a second must still give frame 10.
    mFrame = std::llround(t * mDecoder->FrameRate());
    mHaveFrame = true;
    mFramePending = true;
    Show();
    return true;
}

// With the frame at 0.40 showing, 25 frames a second and a clock of 0.49, the frames at 0.44 and
// 0.48 are decoded and the latter stays. The tiny allowance keeps a rounding error in the summed
// clock from delaying a frame.
bool VideoPlayer::DecodeUpTo(double seconds) {
    const double step = 1.0 / std::max(1.0, mDecoder->FrameRate());
    bool any = false;
    // Each frame whose time has come is decoded; the last of them stays in the texture.
    while (!mEnded && mFrameTime + step <= seconds + 1e-9)
        any = DecodeOne() || any;
    return any;
}

void VideoPlayer::Show() {
    std::shared_ptr<Texture2D> texture = Texture();
    if (!texture || !mHaveFrame) return;
    const int w = mDecoder->Width();
    const int h = mDecoder->Height();
    if (texture->Width() != w || texture->Height() != h || texture->Format() != TextureFormat::RGBA32)
        texture->Reinitialize(w, h, TextureFormat::RGBA32, false);
    texture->SetRawPixels(0, 0, w, h, mPixels);
    texture->Apply();
}

// The copy keeps a handler alive while it runs, even if it removes itself. A listener of the same
// kind added meanwhile is called in this same round.
template <class F>
void VideoPlayer::Emit(int kind, F&& call) {
    // By index and by copy: a listener may add or remove listeners.
    for (size_t i = 0; i < mListeners.size(); ++i) {
        if (mListeners[i].kind != kind) continue;
        Listener l = mListeners[i];
        call(l);
    }
}

// Numbers start at 1 and are not used again after a removal.
int VideoPlayer::AddPrepareCompleted(EventHandler handler) {
    mListeners.push_back({mNextListenerId, std::move(handler), {}, {}, PREPARED});
    return mNextListenerId++;
}
int VideoPlayer::AddFrameReady(FrameReadyHandler handler) {
    mListeners.push_back({mNextListenerId, {}, std::move(handler), {}, FRAME_READY});
    return mNextListenerId++;
}
int VideoPlayer::AddLoopPointReached(EventHandler handler) {
    mListeners.push_back({mNextListenerId, std::move(handler), {}, {}, LOOP_POINT});
    return mNextListenerId++;
}
int VideoPlayer::AddErrorReceived(std::function<void(VideoPlayer&, const std::string&)> handler) {
    mListeners.push_back({mNextListenerId, {}, {}, std::move(handler), ERROR_RECEIVED});
    return mNextListenerId++;
}
void VideoPlayer::RemoveListener(int id) {
    std::erase_if(mListeners, [id](const Listener& l) { return l.id == id; });
}

// A player with nothing to play is passed over in silence, so a clip can be set later without a
// warning first.
void VideoPlayer::Awake() {
    const bool something = mSource == VideoSource::VIDEO_CLIP ? mClip != nullptr : !mUrl.empty();
    if (mPlayOnAwake && something) Play();
}

void VideoPlayer::Update() {
    if (mPreparePending) {
        mPreparePending = false;
        mPrepared = true;
        Emit(PREPARED, [&](Listener& l) { l.onEvent(*this); });
        // mPrepared is asked again because a listener may have changed the clip, which unprepares
        // the player.
        if (mPlayWhenPrepared && mPrepared) {
            mPlayWhenPrepared = false;
            mPlaying = true;
        }
    } else if (mPlaying && mDecoder) {
        // The leading colons pick the engine's Time class over this class's own Time methods.
        mClock += ::Time::UnscaledDeltaTime();
        DecodeUpTo(mClock);
        const double step = 1.0 / std::max(1.0, mDecoder->FrameRate());
        // The last frame gets its full time: one at 9.96 seconds, at 25 frames a second, ends the
        // movie at 10.00.
        if (mEnded && mClock >= mFrameTime + step) {
            Emit(LOOP_POINT, [&](Listener& l) { l.onEvent(*this); });
            // The decoder is tested again, as a loop listener may have dropped it by changing the
            // source.
            if (mLooping && mDecoder) {
                Time(0.0);
            } else {
                mPlaying = false;
            }
        }
    }
    // Runs for a paused player too, so seeks and steps are reported. Several frames decoded in one
    // Update give one event, for the last of them.
    if (mFramePending && mHaveFrame) {
        mFramePending = false;
        if (mSendFrameReady) {
            // Copied so that every listener gets the same number even if one of them seeks.
            const int64_t frame = mFrame;
            Emit(FRAME_READY, [&](Listener& l) { l.onFrame(*this, frame); });
        }
    }
}

void VideoPlayer::OnDestroy() {
    mListeners.clear();
    mDecoder.reset();
}
