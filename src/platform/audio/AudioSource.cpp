/*
 * Turns a component's sound settings into playback on OpenAL sources, called voices, borrowed from
 * the engine's AudioService. The clip has one voice, taken on the first successful Play and kept
 * until the connection ends; each one-shot takes its own and gives it back once it has ended.
 * Setters store their value first and then push it to the voices that exist, so a setting made
 * before the first Play waits in its member until EnsureVoice applies it. Methods call Use before
 * touching OpenAL, because voice numbers mean something only in their own service's context.
 */
#include "platform/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioService.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

template <>
struct EnumNames<AudioSource::AudioRolloffMode> {
    // The table is built on the first call and shared by later ones, so the returned reference
    // stays valid.
    static const std::vector<std::pair<AudioSource::AudioRolloffMode, const char*>>& Get() {
        using M = AudioSource::AudioRolloffMode;
        static const std::vector<std::pair<M, const char*>> names = {
            {M::LOGARITHMIC, "LOGARITHMIC"}, {M::LINEAR, "LINEAR"}, {M::CUSTOM, "CUSTOM"}};
        return names;
    }
};

struct AudioSourceFields {
    // Binds names straight to the private members, so values written this way skip the clamping
    // and the OpenAL calls of the setters. Playback state (service, voice, pending offset,
    // one-shots) is left out, as it means nothing outside the running source.
    static void Describe(FieldTable<AudioSource>& f) {
        f.Field("Clip", &AudioSource::mClip);
        f.Field("Volume", &AudioSource::mVolume);
        f.Field("Pitch", &AudioSource::mPitch);
        f.Field("Loop", &AudioSource::mLoop);
        f.Field("Mute", &AudioSource::mMute);
        f.Field("PlayOnAwake", &AudioSource::mPlayOnAwake);
        f.Field("DopplerLevel", &AudioSource::mDopplerLevel);
        f.Field("MinDistance", &AudioSource::mMinDistance);
        f.Field("MaxDistance", &AudioSource::mMaxDistance);
        f.Field("PanStereo", &AudioSource::mPanStereo);
        f.Field("ReverbZoneMix", &AudioSource::mReverbZoneMix);
        f.Field("RolloffMode", &AudioSource::mRolloffMode);
        f.Field("SpatialBlend", &AudioSource::mSpatialBlend);
        f.Field("Spatialize", &AudioSource::mSpatialize);
        f.Field("SpatializePostEffects", &AudioSource::mSpatializePostEffects);
        f.Field("Spread", &AudioSource::mSpread);
        f.Field("CustomRolloffCurve", &AudioSource::mCustomRolloffCurve);
        f.Field("SpatialBlendCurve", &AudioSource::mSpatialBlendCurve);
        f.Field("ReverbZoneMixCurve", &AudioSource::mReverbZoneMixCurve);
        f.Field("SpreadCurve", &AudioSource::mSpreadCurve);
    }
};

REGISTER_COMPONENT(AudioSource, Component, &AudioSourceFields::Describe);

namespace {

// Voice 0, meaning none taken yet, counts as stopped, so callers can pass mVoice without testing
// it first. A voice that was never started reports AL_INITIAL instead.
ALint StateOf(unsigned voice) {
    ALint state = AL_STOPPED;
    if (voice) alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

AudioSource::AudioSource() {
    // Room for four overlapping one-shots before the list has to allocate again; more than four
    // still work.
    mOneShots.reserve(4);
}

AudioSource::~AudioSource() {
    Disconnect();
}

// ---- connection to the service --------------------------------------------------------------

bool AudioSource::Connect() {
    // Once connected, a source stays with that service even if another engine becomes current;
    // only the context has to be switched back.
    if (mService) {
        mService->Use();
        return true;
    }
    Engine* engine = Engine::Current();
    AudioService* service = engine ? engine->GetService<AudioService>() : nullptr;
    // A failed attempt is not remembered, so the next play looks for a service again.
    if (!service || service->CurrentOutput() == AudioService::Output::NONE) return false;
    mService = service;
    mService->Attach(*this);
    mService->Use();
    return true;
}

// Makes sure the clip has a voice. A new one receives buffer, looping, pitch and gain here, since
// the setters had no voice to write to before; an existing one is left as it is because they have
// kept it up to date.
bool AudioSource::EnsureVoice() {
    if (!Connect()) return false;
    if (mVoice) return true;
    mVoice = mService->AcquireVoice();
    if (!mVoice) return false;
    alSourcei(mVoice, AL_BUFFER, mClip ? static_cast<ALint>(mService->BufferOf(*mClip)) : 0);
    alSourcei(mVoice, AL_LOOPING, mLoop ? AL_TRUE : AL_FALSE);
    alSourcef(mVoice, AL_PITCH, std::max(mPitch, 0.0f));
    ApplyGain();
    return true;
}

// Gives back the voices while the service is still known, then detaches. A second call returns at
// once, so OnDestroy followed by the destructor does the work once.
void AudioSource::Disconnect() {
    if (!mService) return;
    mService->Use();
    for (OneShot& shot : mOneShots)
        mService->ReleaseVoice(shot.voice);
    mOneShots.clear();
    mService->ReleaseVoice(mVoice);
    mVoice = 0;
    mService->Detach(*this);
    mService = nullptr;
}

// Only forgets: the voices went with the service, so no OpenAL call may be made with their
// numbers.
void AudioSource::ServiceGone() {
    mService = nullptr;
    mVoice = 0;
    mOneShots.clear();
}

void AudioSource::ReapOneShots() {
    if (mOneShots.empty()) return;
    mService->Use();
    // Tests for AL_STOPPED rather than for not playing, so a paused one-shot keeps its voice and
    // can be resumed.
    std::erase_if(mOneShots, [this](const OneShot& shot) {
        if (StateOf(shot.voice) != AL_STOPPED) return false;
        mService->ReleaseVoice(shot.voice);
        return true;
    });
}

// ---- playing --------------------------------------------------------------------------------

void AudioSource::Clip(std::shared_ptr<AudioClip> clip) {
    if (clip == mClip) return;
    if (mVoice && Connect()) {
        // OpenAL refuses to change the buffer of a playing or paused source, so the stop must come
        // first.
        alSourceStop(mVoice);
        alSourcei(mVoice, AL_BUFFER, clip ? static_cast<ALint>(mService->BufferOf(*clip)) : 0);
    }
    mClip = std::move(clip);
    // The offset was clamped to the old clip and could lie beyond the end of the new one.
    mPendingOffset = 0;
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on " + GetNode().Path() + ": cannot play while disabled or inactive");
        return;
    }
    // EnsureVoice comes last, so a missing or empty clip takes no voice from the service.
    if (!mClip || mClip->Samples() == 0 || !EnsureVoice()) return;
    const ALint state = StateOf(mVoice);
    // A paused source goes on where it stopped; a playing one starts again from the beginning.
    if (state != AL_PAUSED && state != AL_PLAYING && mPendingOffset > 0)
        alSourcei(mVoice, AL_SAMPLE_OFFSET, static_cast<ALint>(mPendingOffset));
    alSourcePlay(mVoice);
    // The offset serves one start. Without this reset, a later Play after the clip ran out would
    // begin there again.
    mPendingOffset = 0;
}

// Starts the clip on a voice of its own, leaving the main clip and its position alone. When no
// voice is left the sound is dropped silently. A negative volumeScale counts as 0; one above 1 is
// kept, so volume 0.5 with scale 1.5 gives a gain of 0.75.
void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on " + GetNode().Path() + ": cannot play while disabled or inactive");
        return;
    }
    if (!clip || clip->Samples() == 0 || !Connect()) return;
    const unsigned voice = mService->AcquireVoice();
    if (!voice) return;
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(mService->BufferOf(*clip)));
    alSourcef(voice, AL_PITCH, std::max(mPitch, 0.0f));
    alSourcef(voice, AL_GAIN, mMute ? 0.0f : mVolume * std::max(volumeScale, 0.0f));
    alSourcePlay(voice);
    // The unmuted scale is stored with the shot so that ApplyGain can work out its level again
    // when volume or mute changes.
    mOneShots.push_back(OneShot{voice, clip, std::max(volumeScale, 0.0f)});
}

void AudioSource::Pause() {
    if (!mService) return;
    mService->Use();
    if (StateOf(mVoice) == AL_PLAYING) alSourcePause(mVoice);
    for (const OneShot& shot : mOneShots)
        if (StateOf(shot.voice) == AL_PLAYING) alSourcePause(shot.voice);
}

void AudioSource::UnPause() {
    if (!mService) return;
    mService->Use();
    // The state is checked because alSourcePlay would restart a playing voice and start a stopped
    // one.
    if (StateOf(mVoice) == AL_PAUSED) alSourcePlay(mVoice);
    for (const OneShot& shot : mOneShots)
        if (StateOf(shot.voice) == AL_PAUSED) alSourcePlay(shot.voice);
}

// The clip's voice is stopped but kept, with its buffer, for the next Play; one-shots cannot be
// restarted, so theirs go back to the service.
void AudioSource::Stop() {
    mPendingOffset = 0;
    if (!mService) return;
    mService->Use();
    if (mVoice) alSourceStop(mVoice);
    for (const OneShot& shot : mOneShots)
        mService->ReleaseVoice(shot.voice);
    mOneShots.clear();
}

bool AudioSource::IsPlaying() const {
    if (!mService) return false;
    mService->Use();
    if (StateOf(mVoice) == AL_PLAYING) return true;
    return std::any_of(mOneShots.begin(), mOneShots.end(),
                       [](const OneShot& shot) { return StateOf(shot.voice) == AL_PLAYING; });
}

// Looks at the clip's voice alone. A one-shot started after Pause makes IsPlaying true while this
// is true as well.
bool AudioSource::IsPaused() const {
    if (!mService) return false;
    mService->Use();
    return StateOf(mVoice) == AL_PAUSED;
}

int64_t AudioSource::TimeSamples() const {
    if (!mService || !mVoice) return mPendingOffset;
    mService->Use();
    const ALint state = StateOf(mVoice);
    // When stopped, the answer is where the next Play will begin: 0 after a clip has run out, or
    // the offset set since.
    if (state != AL_PLAYING && state != AL_PAUSED) return mPendingOffset;
    ALint offset = 0;
    alGetSourcei(mVoice, AL_SAMPLE_OFFSET, &offset);
    return offset;
}

void AudioSource::TimeSamples(int64_t samples) {
    // The last valid position is one below the length: for 1000 sample frames, 1500 becomes 999
    // and -5 becomes 0. Without a clip, every value becomes 0.
    const int64_t last = mClip ? std::max<int64_t>(mClip->Samples() - 1, 0) : 0;
    samples = std::clamp<int64_t>(samples, 0, last);
    if (mService && mVoice) {
        mService->Use();
        const ALint state = StateOf(mVoice);
        if (state == AL_PLAYING || state == AL_PAUSED) {
            alSourcei(mVoice, AL_SAMPLE_OFFSET, static_cast<ALint>(samples));
            return;
        }
    }
    mPendingOffset = samples;
}

// ---- level and speed ------------------------------------------------------------------------

void AudioSource::ApplyGain() {
    if (!mService) return;
    mService->Use();
    // Muting sends gain 0 and leaves mVolume alone, so unmuting restores the level. A one-shot
    // multiplies in its own scale: volume 0.5 and scale 0.5 give 0.25.
    if (mVoice) alSourcef(mVoice, AL_GAIN, mMute ? 0.0f : mVolume);
    for (const OneShot& shot : mOneShots)
        alSourcef(shot.voice, AL_GAIN, mMute ? 0.0f : mVolume * shot.volumeScale);
}

void AudioSource::Volume(float volume) {
    mVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyGain();
}

void AudioSource::Mute(bool mute) {
    mMute = mute;
    ApplyGain();
}

void AudioSource::Pitch(float pitch) {
    // The value is kept as given and only the applied one is floored: after -1, Pitch() answers -1
    // while OpenAL gets 0.
    mPitch = pitch;
    if (!mService) return;
    mService->Use();
    const float applied = std::max(pitch, 0.0f);
    if (mVoice) alSourcef(mVoice, AL_PITCH, applied);
    for (const OneShot& shot : mOneShots)
        alSourcef(shot.voice, AL_PITCH, applied);
}

void AudioSource::Loop(bool loop) {
    mLoop = loop;
    if (!mService || !mVoice) return;
    mService->Use();
    alSourcei(mVoice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

// ---- spatial curves -------------------------------------------------------------------------

AudioSource::Curve& AudioSource::CurveOf(CurveType type) {
    switch (type) {
        case CurveType::CUSTOM_ROLLOFF:
            return mCustomRolloffCurve;
        case CurveType::SPATIAL_BLEND:
            return mSpatialBlendCurve;
        case CurveType::REVERB_ZONE_MIX:
            return mReverbZoneMixCurve;
        case CurveType::SPREAD:
            // SPREAD leaves the switch for the final return, so every path yields a curve.
            break;
    }
    return mSpreadCurve;
}

const AudioSource::Curve& AudioSource::GetCustomCurve(CurveType type) const {
    // CurveOf only picks a member and changes nothing; the const return type restores the
    // protection that the cast removes.
    return const_cast<AudioSource*>(this)->CurveOf(type);
}

void AudioSource::SetCustomCurve(CurveType type, Curve curve) {
    CurveOf(type) = std::move(curve);
}

// ---- moments --------------------------------------------------------------------------------

void AudioSource::OnEnable() {
    // Settings written by a scene file bypass the setters.
    mVolume = std::clamp(mVolume, 0.0f, 1.0f);
    // Play makes its own check that the component is active and enabled.
    if (mPlayOnAwake && mClip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Disconnect();
}
