// Which output the service opens: the sound card in a window, and when there is none, silent
// output on the frame clock, so the game runs the same without a sound card. OpenAL fixes its
// choice of backend once per process, so the cases that steer it by its environment run in a
// child process (the DISABLED_ tests below are those children; the parents start them).
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "audio/AudioTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/window/SdlWindow.h"
#include "support/TempFolder.h"

namespace {

// Plays a clip on `engine`'s audio and runs frames until it ends, pacing real frames in a
// window; answers the frames it took.
int PlayToTheEnd(Engine& engine, const std::shared_ptr<AudioClip>& clip) {
    auto* source = engine.ActiveScene().CreateNode("Speaker")->AddComponent<AudioSource>();
    source->Clip(clip);
    source->Play();
    int frames = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (source->IsPlaying() && std::chrono::steady_clock::now() < giveUp) {
        engine.RunFrame();
        ++frames;
        if (!engine.Headless()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return source->IsPlaying() ? -1 : frames;
}

TEST(AudioOutputTest, DeviceThatCannotBeOpenedGivesOneWarningAndSilentOutput) {
    LogCapture log;
    Engine engine;
    auto service = AudioService::OpenDevice("no such device");
    AudioService* audio = service.get();
    engine.AddService(std::move(service));
    EXPECT_EQ(audio->CurrentOutput(), AudioService::Output::SILENT);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1u);
    EXPECT_TRUE(log.Contains("audio: cannot open sound device 'no such device'; the game runs without sound",
                             LogLevel::WARNING));
    // Silent, yet sounds take their time as anywhere else.
    EXPECT_EQ(PlayToTheEnd(engine, audiotest::Tone("tone", 1.2)), 72);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1u);
}

TEST(AudioOutputTest, ServiceForTheEngineMixesOnTheLoopbackWhenHeadless) {
    Engine engine;
    auto service = AudioService::ForEngine(engine);
    EXPECT_EQ(service->CurrentOutput(), AudioService::Output::LOOPBACK);
}

TEST(AudioOutputTest, GameWithoutSoundCardRunsSilently) {
    std::string output;
    const int status = audiotest::RunTestInChild("DISABLED_AudioOutputInChild.NoSoundCard",
                                                 {"ALSOFT_DRIVERS=no-such-driver"}, &output);
    EXPECT_EQ(status, 0) << output;
}

TEST(DISABLED_AudioOutputInChild, NoSoundCard) {
    LogCapture log;
    Engine engine(EngineConfig{.headless = false});
    engine.NewScene("no sound card");
    auto service = AudioService::ForEngine(engine);
    AudioService* audio = service.get();
    engine.AddService(std::move(service));
    EXPECT_EQ(audio->CurrentOutput(), AudioService::Output::SILENT);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1u);
    EXPECT_TRUE(log.Contains("audio: cannot open the default sound device", LogLevel::WARNING));
    EXPECT_GT(PlayToTheEnd(engine, audiotest::Tone("tone", 0.2)), 0);
    EXPECT_GT(audio->MixedSampleFrames(), 0);
}

// What OpenAL's wave writer wrote, with the span where something sounded.
struct Recording {
    int frequency = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
    int64_t first = -1;          // first and last sample frame above the noise floor
    int64_t last = -1;
    float peak = 0.0f;
    int zeroCrossings = 0;  // of the left channel inside the span
};

Recording ReadRecording(const std::filesystem::path& file) {
    Recording r;
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf) return r;
    r.frequency = info.samplerate;
    r.channels = info.channels;
    r.samples.resize(static_cast<size_t>(info.frames) * info.channels);
    sf_readf_float(sf, r.samples.data(), info.frames);
    sf_close(sf);
    for (int64_t i = 0; i < info.frames; ++i)
        for (int c = 0; c < info.channels; ++c) {
            const float s = std::fabs(r.samples[i * info.channels + c]);
            r.peak = std::max(r.peak, s);
            if (s > 1e-3f) {
                if (r.first < 0) r.first = i;
                r.last = i;
            }
        }
    for (int64_t i = r.first + 1; r.first >= 0 && i <= r.last; ++i)
        if ((r.samples[(i - 1) * info.channels] < 0) != (r.samples[i * info.channels] < 0)) ++r.zeroCrossings;
    return r;
}

TEST(AudioOutputTest, WaveWriterDeviceRecordsTheDemoScenesClip) {
    TempFolder folder("audio");
    // A quarter second of 440 Hz, which the demo scene plays on waking.
    const auto clip = audiotest::ToneSamples(0.25, 48000, 440.0, 0.5, 1);
    {
        std::filesystem::create_directories(folder.Path() / "sounds");
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* sf = sf_open((folder.Path() / "sounds/tone.wav").c_str(), SFM_WRITE, &info);
        ASSERT_NE(sf, nullptr);
        sf_writef_short(sf, clip.data(), static_cast<sf_count_t>(clip.size()));
        sf_close(sf);
    }
    const auto wave = folder.Path() / "out.wav";
    std::ofstream(folder.Path() / "alsoft.conf")
        << "[general]\ndrivers = wave\nfrequency = 48000\nchannels = stereo\n"
        << "[wave]\nfile = " << wave.string() << "\n";
    std::string output;
    const int status = audiotest::RunTestInChild(
        "DISABLED_AudioOutputInChild.WaveWriterDemo",
        {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + (folder.Path() / "alsoft.conf").string(),
         "ROULETTE_AUDIO_TEST_DIR=" + folder.Path().string()},
        &output);
    ASSERT_EQ(status, 0) << output;

    const Recording r = ReadRecording(wave);
    ASSERT_EQ(r.frequency, 48000) << output;
    ASSERT_EQ(r.channels, 2);
    ASSERT_GE(r.first, 0) << "the written file is silent";
    // The whole clip, once: its length within a millisecond, its 440 Hz (two zero crossings a
    // period), at a level of the clip's amplitude through the centre pan.
    EXPECT_NEAR(static_cast<double>(r.last - r.first + 1), static_cast<double>(clip.size()), 48.0);
    EXPECT_NEAR(r.zeroCrossings, 2 * 440 * 0.25, 2);
    EXPECT_GT(r.peak, 0.2f);
    EXPECT_LT(r.peak, 0.51f);
}

TEST(DISABLED_AudioOutputInChild, WaveWriterDemo) {
    const char* dir = std::getenv("ROULETTE_AUDIO_TEST_DIR");
    ASSERT_NE(dir, nullptr);
    Application::AssetRoot(dir);
    Engine engine(EngineConfig{.headless = false});
    // In a real window when there is a display (xvfb-run in CI); the sound does not need one.
    if (std::getenv("DISPLAY")) {
        std::string error;
        if (auto window = SdlWindow::Open(engine, "audio demo", 320, 200, &error))
            engine.AddService(std::move(window));
        else
            Log::Warning("audio demo without a window: " + error);
    }
    auto service = AudioService::ForEngine(engine);
    ASSERT_EQ(service->CurrentOutput(), AudioService::Output::DEVICE);
    engine.AddService(std::move(service));
    engine.LoadSceneFromText("audio demo", R"({"nodes": [{"name": "Speaker", "components": [
        {"type": "AudioSource", "Clip": "sounds/tone.wav"}]}]})");
    auto* source = engine.Find("/Speaker")->GetComponent<AudioSource>();
    ASSERT_TRUE(source->IsPlaying());
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (source->IsPlaying() && std::chrono::steady_clock::now() < giveUp) {
        engine.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(source->IsPlaying());
    // Some silence after the clip, so the file holds its end.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace
