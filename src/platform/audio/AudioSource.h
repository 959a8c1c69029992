#pragma once
// A sound source on a node: plays its clip, and any number of clips once over it.
//
//   source->Clip(AudioClip::Load("sounds/Lauf1.wav"));
//   source->Loop(true);
//   source->Play();            // from the start, or from TimeSamples set while stopped
//   source->Pause();           // keeps the position; UnPause or Play go on from there
//   source->PlayOneShot(clip); // overlaps whatever plays; ends by itself, never loops
//   source->Stop();            // everything, back to the start
//
// Playback goes through the engine's AudioService; without one a source keeps its settings,
// never plays and answers IsPlaying false. Disabling the component or deactivating its node
// stops it; enabling it again plays the clip when PlayOnAwake is set (as on waking).
//
// The spatial settings (distances, roll-off, blend, spread, their curves, Doppler, stereo pan,
// reverb mix) are kept, copied and saved with the scene but not applied: the game's sound is
// two-dimensional, every source is heard as if it sat on the listener.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class AudioClip;
class AudioService;

class AudioSource : public Component {
public:
    enum class AudioRolloffMode { LOGARITHMIC, LINEAR, CUSTOM };
    enum class CurveType { CUSTOM_ROLLOFF, SPATIAL_BLEND, REVERB_ZONE_MIX, SPREAD };
    // Keys of a custom curve: (distance, value).
    using Curve = std::vector<glm::vec2>;

    AudioSource();
    ~AudioSource() override;

    // Playing.
    const std::shared_ptr<AudioClip>& Clip() const { return mClip; }
    // A different clip stops the source first.
    void Clip(std::shared_ptr<AudioClip> clip);
    void Play();
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    void Stop();
    // The clip or a one-shot is being heard; false while paused.
    bool IsPlaying() const;
    bool IsPaused() const;
    // The play position of the clip in sample frames. Set while playing or paused, it jumps
    // there; set while stopped, the next Play starts there. Clamped to the clip.
    int64_t TimeSamples() const;
    void TimeSamples(int64_t samples);

    // Level and speed, applied at once (one-shots included).
    float Volume() const { return mVolume; }
    void Volume(float volume);  // clamped to [0, 1]
    float Pitch() const { return mPitch; }
    void Pitch(float pitch);  // 1 is the clip's own speed; below 0 counts as 0
    bool Loop() const { return mLoop; }
    void Loop(bool loop);
    bool Mute() const { return mMute; }
    void Mute(bool mute);
    bool PlayOnAwake() const { return mPlayOnAwake; }
    void PlayOnAwake(bool playOnAwake) { mPlayOnAwake = playOnAwake; }

    // Spatial settings, kept and not applied.
    float DopplerLevel() const { return mDopplerLevel; }
    void DopplerLevel(float level) { mDopplerLevel = level; }
    float MinDistance() const { return mMinDistance; }
    void MinDistance(float distance) { mMinDistance = distance; }
    float MaxDistance() const { return mMaxDistance; }
    void MaxDistance(float distance) { mMaxDistance = distance; }
    float PanStereo() const { return mPanStereo; }
    void PanStereo(float pan) { mPanStereo = pan; }
    float ReverbZoneMix() const { return mReverbZoneMix; }
    void ReverbZoneMix(float mix) { mReverbZoneMix = mix; }
    AudioRolloffMode RolloffMode() const { return mRolloffMode; }
    void RolloffMode(AudioRolloffMode mode) { mRolloffMode = mode; }
    float SpatialBlend() const { return mSpatialBlend; }
    void SpatialBlend(float blend) { mSpatialBlend = blend; }
    bool Spatialize() const { return mSpatialize; }
    void Spatialize(bool spatialize) { mSpatialize = spatialize; }
    bool SpatializePostEffects() const { return mSpatializePostEffects; }
    void SpatializePostEffects(bool post) { mSpatializePostEffects = post; }
    float Spread() const { return mSpread; }
    void Spread(float degrees) { mSpread = degrees; }
    const Curve& GetCustomCurve(CurveType type) const;
    void SetCustomCurve(CurveType type, Curve curve);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct AudioSourceFields;
    friend class AudioService;

    struct OneShot {
        unsigned voice;
        std::shared_ptr<AudioClip> clip;  // held while it sounds
        float volumeScale;
    };

    bool Connect();
    bool EnsureVoice();
    void Disconnect();
    // Called by the service: one-shots that ended give their voices back.
    void ReapOneShots();
    // Called by a service that goes first: the voices are gone with it.
    void ServiceGone();
    void ApplyGain();
    Curve& CurveOf(CurveType type);

    // Scene settings.
    std::shared_ptr<AudioClip> mClip;
    float mVolume = 1.0f;
    float mPitch = 1.0f;
    bool mLoop = false;
    bool mMute = false;
    bool mPlayOnAwake = true;
    float mDopplerLevel = 1.0f;
    float mMinDistance = 1.0f;
    float mMaxDistance = 500.0f;
    float mPanStereo = 0.0f;
    float mReverbZoneMix = 1.0f;
    AudioRolloffMode mRolloffMode = AudioRolloffMode::LOGARITHMIC;
    float mSpatialBlend = 0.0f;
    bool mSpatialize = false;
    bool mSpatializePostEffects = false;
    float mSpread = 0.0f;
    Curve mCustomRolloffCurve;
    Curve mSpatialBlendCurve;
    Curve mReverbZoneMixCurve;
    Curve mSpreadCurve;

    // Playback.
    AudioService* mService = nullptr;  // set from the first play until the service or this goes
    unsigned mVoice = 0;               // the OpenAL source of the clip; 0 until first played
    int64_t mPendingOffset = 0;        // where the next Play from stopped begins
    std::vector<OneShot> mOneShots;
};
