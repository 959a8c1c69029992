#pragma once
// The engine's audio: OpenAL Soft mixes the scene's AudioSources.
//
// Outputs:
//   LOOPBACK  headless runs and tests. Nothing reaches a sound card; the service mixes, in its
//             Render moment, exactly the samples of the frame's clock time (48000 Hz at 1/60 s:
//             800 sample frames), so sounds play in step with the virtual clock and a test can
//             read what was mixed (LastFrameMix, LastFrameRms).
//   DEVICE    a window: the sound card (or the named device) mixes on its own in real time.
//   SILENT    a window on a machine where the device cannot be opened: one warning, then the
//             same frame-clock mixing as LOOPBACK, heard by nobody. The game runs unchanged.
//   NONE      not even that could be opened (an OpenAL without loopback devices): one error,
//             and every source stays silent and never plays.
//
// Add the service to the engine before the first scene loads, so that sources that play on
// waking find it. A source asks the engine's audio service when it first plays; without one
// it keeps its settings and stays silent. One service at a time is the normal case; where tests
// make several, each source keeps to the service it first played on.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/core/Engine.h"

class AudioClip;
class AudioSource;

class AudioService : public EngineService {
public:
    enum class Output { LOOPBACK, DEVICE, SILENT, NONE };
    static constexpr int kDefaultFrequency = 48000;
    static constexpr int kChannels = 2;

    static std::unique_ptr<AudioService> OpenLoopback(int frequency = kDefaultFrequency);
    // The named playback device, or the system's default for an empty name; SILENT when it
    // cannot be opened.
    static std::unique_ptr<AudioService> OpenDevice(const std::string& deviceName = {});
    // LOOPBACK for a headless engine, the default device in a window.
    static std::unique_ptr<AudioService> ForEngine(const Engine& engine);
    ~AudioService() override;
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    Output CurrentOutput() const { return mOutput; }
    // Sample frames a second of the mix.
    int Frequency() const { return mFrequency; }

    // The samples mixed in the last frame, interleaved left and right, in [-1, 1]. Empty for
    // DEVICE (the device mixes where we cannot see) and before the first frame.
    std::span<const float> LastFrameMix() const;
    // Root mean square of LastFrameMix over both channels; 0 when it is empty.
    float LastFrameRms() const;
    // Sample frames mixed since the service opened (LOOPBACK and SILENT).
    int64_t MixedSampleFrames() const { return mMixed; }

    void Render() override;

    // The OpenAL side, private to AudioService.cpp.
    struct Impl;

private:
    friend class AudioSource;
    friend class AudioClip;

    AudioService(Output output, int frequency, std::unique_ptr<Impl> impl);

    // Makes this service's OpenAL context the current one (sources call it before OpenAL).
    void Use();
    // An OpenAL source ready for 2D playback, or 0 when OpenAL has none left.
    unsigned AcquireVoice();
    void ReleaseVoice(unsigned voice);
    // This device's copy of a clip's samples, uploaded on first use.
    unsigned BufferOf(const AudioClip& clip);
    void Attach(AudioSource& source);
    void Detach(AudioSource& source);
    // A clip is going: every service drops its copy.
    static void ForgetClip(const AudioClip& clip);

    Output mOutput;
    int mFrequency;
    std::unique_ptr<Impl> mImpl;
    bool mClockStarted = false;  // the first Render fixes where the mix starts on the clock
    double mClockStart = 0.0;    // real seconds at which the mix began
    int64_t mMixed = 0;          // sample frames mixed so far
    int64_t mLastFrameFrames = 0;
};
