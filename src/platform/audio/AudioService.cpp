#include "platform/audio/AudioService.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

struct AudioService::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  // loopback devices only
    std::vector<float> mix;                          // one second, interleaved
    std::vector<ALuint> voices;                      // every OpenAL source made
    std::vector<ALuint> freeVoices;
    std::unordered_map<const AudioClip*, ALuint> buffers;
    std::vector<AudioSource*> sources;
    bool outOfVoicesTold = false;
};

namespace {

// Live services, oldest first; the newest one's context is current.
std::vector<AudioService*>& Services() {
    // Never freed: a clip held by some static may go after everything else at exit.
    static auto* services = new std::vector<AudioService*>();
    return *services;
}

ALCcontext* gCurrent = nullptr;

void MakeCurrent(ALCcontext* context) {
    if (gCurrent == context) return;
    alcMakeContextCurrent(context);
    gCurrent = context;
}

// A loopback device that mixes into our buffer when asked; nullptr (and a line in `error`)
// when this OpenAL has no loopback devices or refuses the format.
bool OpenLoopbackDevice(int frequency, ALCdevice*& device, ALCcontext*& context,
                        LPALCRENDERSAMPLESSOFT& render, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "this OpenAL has no loopback devices (ALC_SOFT_loopback)";
        return false;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) {
        error = "the loopback functions are missing";
        return false;
    }
    device = open(nullptr);
    if (!device) {
        error = "the loopback device did not open";
        return false;
    }
    if (!supported(device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        error = "the loopback device cannot mix stereo floats at " + std::to_string(frequency) + " Hz";
        alcCloseDevice(device);
        device = nullptr;
        return false;
    }
    // No HRTF: the mix must be the plain stereo pan, the same on every machine.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 frequency,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    context = alcCreateContext(device, attributes);
    if (!context) {
        error = "the loopback device made no context";
        alcCloseDevice(device);
        device = nullptr;
        return false;
    }
    return true;
}

std::unique_ptr<AudioService::Impl> MakeImpl(ALCdevice* device, ALCcontext* context,
                                             LPALCRENDERSAMPLESSOFT render, int frequency) {
    auto impl = std::make_unique<AudioService::Impl>();
    impl->device = device;
    impl->context = context;
    impl->renderSamples = render;
    if (render) impl->mix.assign(static_cast<size_t>(frequency) * AudioService::kChannels, 0.0f);
    return impl;
}

}  // namespace

AudioService::AudioService(Output output, int frequency, std::unique_ptr<Impl> impl)
    : mOutput(output), mFrequency(frequency), mImpl(std::move(impl)) {
    Services().push_back(this);
    if (mImpl->context) MakeCurrent(mImpl->context);
}

std::unique_ptr<AudioService> AudioService::OpenLoopback(int frequency) {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    std::string error;
    if (!OpenLoopbackDevice(frequency, device, context, render, error)) {
        Log::Error("audio: " + error + "; every sound stays silent");
        return std::unique_ptr<AudioService>(
            new AudioService(Output::NONE, frequency, MakeImpl(nullptr, nullptr, nullptr, frequency)));
    }
    return std::unique_ptr<AudioService>(
        new AudioService(Output::LOOPBACK, frequency, MakeImpl(device, context, render, frequency)));
}

std::unique_ptr<AudioService> AudioService::OpenDevice(const std::string& deviceName) {
    const std::string label =
        deviceName.empty() ? "the default sound device" : "sound device '" + deviceName + "'";
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    if (context) {
        ALCint frequency = kDefaultFrequency;
        alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
        return std::unique_ptr<AudioService>(
            new AudioService(Output::DEVICE, frequency, MakeImpl(device, context, nullptr, frequency)));
    }
    if (device) alcCloseDevice(device);
    // OpenAL picks its backend once per process, so its own null output cannot be reached once
    // the default device failed; a loopback device mixed on the frame clock does the same job.
    Log::Warning("audio: cannot open " + label + "; the game runs without sound");
    std::string error;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    if (!OpenLoopbackDevice(kDefaultFrequency, device, context, render, error)) {
        Log::Error("audio: " + error + "; every sound stays silent");
        return std::unique_ptr<AudioService>(new AudioService(
            Output::NONE, kDefaultFrequency, MakeImpl(nullptr, nullptr, nullptr, kDefaultFrequency)));
    }
    return std::unique_ptr<AudioService>(new AudioService(
        Output::SILENT, kDefaultFrequency, MakeImpl(device, context, render, kDefaultFrequency)));
}

std::unique_ptr<AudioService> AudioService::ForEngine(const Engine& engine) {
    if (!engine.Headless()) return OpenDevice();
    // The loopback device needs no backend, yet OpenAL Soft starts every backend it knows at its
    // first call, and PulseAudio's then makes ~/.config/pulse and looks for a sound server (JACK's
    // for its own). A headless run offers it only the null backend for that first call; the
    // player's own choice of driver is put back at once, for anything started later.
    const char* chosen = std::getenv("ALSOFT_DRIVERS");
    const std::string previous = chosen ? chosen : "";
    setenv("ALSOFT_DRIVERS", "null", 1);
    auto service = OpenLoopback();
    if (chosen)
        setenv("ALSOFT_DRIVERS", previous.c_str(), 1);
    else
        unsetenv("ALSOFT_DRIVERS");
    return service;
}

AudioService::~AudioService() {
    // Sources outlive us only when a test keeps them: they fall silent and keep their settings.
    for (AudioSource* source : std::exchange(mImpl->sources, {}))
        source->ServiceGone();
    if (mImpl->context) {
        MakeCurrent(mImpl->context);
        for (ALuint voice : mImpl->voices)
            alSourceStop(voice);
        if (!mImpl->voices.empty())
            alDeleteSources(static_cast<ALsizei>(mImpl->voices.size()), mImpl->voices.data());
        for (auto& [clip, buffer] : mImpl->buffers)
            alDeleteBuffers(1, &buffer);
        MakeCurrent(nullptr);
        alcDestroyContext(mImpl->context);
    }
    if (mImpl->device) alcCloseDevice(mImpl->device);
    auto& services = Services();
    services.erase(std::remove(services.begin(), services.end(), this), services.end());
    for (auto it = services.rbegin(); it != services.rend(); ++it)
        if ((*it)->mImpl->context) {
            MakeCurrent((*it)->mImpl->context);
            break;
        }
}

std::span<const float> AudioService::LastFrameMix() const {
    if (mImpl->mix.empty()) return {};
    return {mImpl->mix.data(), static_cast<size_t>(mLastFrameFrames) * kChannels};
}

float AudioService::LastFrameRms() const {
    const auto mix = LastFrameMix();
    if (mix.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : mix)
        sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(mix.size())));
}

void AudioService::Render() {
    if (mImpl->renderSamples) {
        // The mix follows the clock's real time, so a headless frame of 1/60 s mixes exactly
        // its 800 sample frames at 48000 Hz and sources end on the frame their clip says.
        const double now = Time::RealtimeSinceStartup();
        if (!mClockStarted) {
            mClockStarted = true;
            mClockStart = now - Time::UnscaledDeltaTime();
        }
        const int64_t target = std::llround((now - mClockStart) * mFrequency);
        int64_t due = target - mMixed;
        // After a stall of more than a second, the rest is skipped rather than mixed late.
        if (due > mFrequency) {
            mMixed = target - mFrequency;
            due = mFrequency;
        }
        mLastFrameFrames = std::max<int64_t>(due, 0);
        if (mLastFrameFrames > 0) {
            MakeCurrent(mImpl->context);
            mImpl->renderSamples(mImpl->device, mImpl->mix.data(), static_cast<ALCsizei>(mLastFrameFrames));
            mMixed += mLastFrameFrames;
        }
    }
    for (AudioSource* source : mImpl->sources)
        source->ReapOneShots();
}

void AudioService::Use() {
    if (mImpl->context) MakeCurrent(mImpl->context);
}

unsigned AudioService::AcquireVoice() {
    if (!mImpl->context) return 0;
    Use();
    ALuint voice = 0;
    if (!mImpl->freeVoices.empty()) {
        voice = mImpl->freeVoices.back();
        mImpl->freeVoices.pop_back();
    } else {
        alGetError();
        alGenSources(1, &voice);
        if (alGetError() != AL_NO_ERROR || voice == 0) {
            if (!mImpl->outOfVoicesTold) {
                mImpl->outOfVoicesTold = true;
                Log::Warning("audio: OpenAL has no free sources left (" +
                             std::to_string(mImpl->voices.size()) + " in use); further sounds are skipped");
            }
            return 0;
        }
        mImpl->voices.push_back(voice);
    }
    // The game's sound is two-dimensional: every voice sits on the listener, unattenuated.
    alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(voice, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(voice, AL_LOOPING, AL_FALSE);
    alSourcef(voice, AL_GAIN, 1.0f);
    alSourcef(voice, AL_PITCH, 1.0f);
    return voice;
}

void AudioService::ReleaseVoice(unsigned voice) {
    if (!voice || !mImpl->context) return;
    Use();
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    mImpl->freeVoices.push_back(voice);
}

unsigned AudioService::BufferOf(const AudioClip& clip) {
    if (!mImpl->context) return 0;
    if (auto it = mImpl->buffers.find(&clip); it != mImpl->buffers.end()) return it->second;
    Use();
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    const ALenum format = clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, clip.Data().data(),
                 static_cast<ALsizei>(clip.Data().size() * sizeof(int16_t)), clip.Frequency());
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("audio: sound clip '" + clip.Name() + "' could not be handed to OpenAL");
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    mImpl->buffers.emplace(&clip, buffer);
    return buffer;
}

void AudioService::Attach(AudioSource& source) {
    mImpl->sources.push_back(&source);
}

void AudioService::Detach(AudioSource& source) {
    auto& sources = mImpl->sources;
    sources.erase(std::remove(sources.begin(), sources.end(), &source), sources.end());
}

void AudioService::ForgetClip(const AudioClip& clip) {
    for (AudioService* service : Services()) {
        auto it = service->mImpl->buffers.find(&clip);
        if (it == service->mImpl->buffers.end()) continue;
        service->Use();
        alDeleteBuffers(1, &it->second);
        service->mImpl->buffers.erase(it);
    }
}
