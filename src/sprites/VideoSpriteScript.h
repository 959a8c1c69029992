#pragma once
// A video on a sprite: drives the VideoPlayer of its object, which decodes into a texture of
// the video's size; the sprite shows that texture with a transparent unlit material (its own
// material when it has one). The sprite stays hidden until the first frame is ready, and a
// Play asked for before the video is prepared starts it once it is.
//
//   auto* video = node->AddComponent<VideoSpriteScript>();
//   video->VPClip(VideoClip::Load("movies/roulette"));
//   video->Apply();
//   video->Play();
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/video/VideoPlayer.h"

class Material;
class SpriteScript;
class VideoClip;
template <class T>
class FieldTable;

class VideoSpriteScript : public Component {
public:
    using OnFrameReadyDelegate = std::function<void(int64_t frameIndex)>;

    static void Describe(FieldTable<VideoSpriteScript>& f);

    VideoPlayer::VideoSource Source = VideoPlayer::VideoSource::VIDEO_CLIP;
    std::shared_ptr<VideoClip> Clip;
    std::string Url;
    bool VisibleFlag = true;      // shown once a frame is ready
    bool SkipOnDropFlag = false;  // the player may skip frames to keep time
    bool PlayOnAwakeFlag = false;
    bool PlayOnEnableFlag = false;

    void Init();
    void Apply() { Init(); }
    void Play();
    void Pause();
    void Stop();
    void StepForward();

    // Read and write the fields only; Apply passes them on.
    VideoPlayer::VideoSource VPSource() const { return Source; }
    void VPSource(VideoPlayer::VideoSource source) { Source = source; }
    const std::shared_ptr<VideoClip>& VPClip() const { return Clip; }
    void VPClip(std::shared_ptr<VideoClip> clip) { Clip = std::move(clip); }
    const std::string& VPUrl() const { return Url; }
    void VPUrl(std::string url) { Url = std::move(url); }

    bool Visible() const;
    void Visible(bool visible);
    bool IsPrepared() const;
    bool IsPlaying() const;
    uint64_t FrameCount() const;
    float FrameRate() const;
    int64_t Frame() const;
    void Frame(int64_t frame);
    double Time() const;
    void Time(double seconds);
    bool Looping() const;
    void Looping(bool looping);
    bool IsFrameReady() const { return mFrameReadyFlag; }

    VideoPlayer* GetVideoPlayer() const { return mVideoPlayer.Get(); }
    SpriteScript* GetSprite() const { return mVideoSprite.Get(); }

    // Listeners of frame-ready; Add answers a number that Remove takes.
    int AddOnFrameReady(OnFrameReadyDelegate listener);
    void RemoveOnFrameReady(int id);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnPrepareCompleted(VideoPlayer& player);
    void OnFrameReady(VideoPlayer& player, int64_t frame);
    // Frame-ready events on and the flag down: the next delivered frame is reported once.
    void AwaitFrame();
    void StopListening();

    std::vector<std::pair<int, OnFrameReadyDelegate>> mOnFrameReadyEvent;
    int mNextListenerId = 1;
    Ref<VideoPlayer> mVideoPlayer;
    Ref<SpriteScript> mVideoSprite;
    std::shared_ptr<Material> mVideoMaterial;
    bool mFrameReadyFlag = false;
    bool mWantToPlayFlag = false;
    int mPreparedListener = 0;  // the player's listener numbers; 0 while not listening
    int mFrameListener = 0;
};
