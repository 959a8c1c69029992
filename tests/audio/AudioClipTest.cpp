// Clips from files (WAV, OGG Vorbis, FLAC through libsndfile), the clip cache, and clips named
// by scenes.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "audio/AudioTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/Node.h"
#include "platform/core/SceneError.h"
#include "support/TempFolder.h"

namespace {

// Writes interleaved samples in the given libsndfile format.
void WriteSoundFile(const std::filesystem::path& file, int format, int frequency, int channels,
                    const std::vector<int16_t>& samples) {
    // The names used here have a folder in them, such as sounds/beep.wav, and sf_open does not
    // create folders.
    std::filesystem::create_directories(file.parent_path());
    SF_INFO info{};
    info.samplerate = frequency;
    info.channels = channels;
    info.format = format;
    SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
    // A failed ASSERT leaves only this function; the calling test goes on and then fails at
    // loading the clip as well.
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    // libsndfile's writef calls count frames, one value for each channel: 44100 stereo values are
    // 22050 frames.
    const auto frames = static_cast<sf_count_t>(samples.size() / channels);
    // A format joins the container and the sample encoding in one number; the mask leaves the
    // encoding, so the test holds for any container.
    if ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT) {
        // Floats in [-1, 1], as such files hold them (libsndfile writes shorts into them unscaled).
        std::vector<float> floats(samples.begin(), samples.end());
        // 16384 becomes 0.5 and -32768 becomes -1. Dividing by a power of two loses nothing for
        // 16-bit values, so the float file can be expected to give back the same samples.
        for (float& f : floats)
            f /= 32768.0f;
        sf_writef_float(sf, floats.data(), frames);
    } else {
        sf_writef_short(sf, samples.data(), frames);
    }
    // Closing completes the file, so it has to happen before a test loads the clip.
    sf_close(sf);
}

// The asset root is shared by the whole process. Each test gets a folder of its own as root, and
// the earlier root is put back afterwards so that later tests find their assets.
class AudioClipTest : public ::testing::Test {
protected:
    AudioClipTest() : mPreviousRoot(Application::AssetRoot()) {
        Application::AssetRoot(folder.Path().string());
    }
    // A destructor's body runs before the members are destroyed, so the root no longer names the
    // folder when that goes.
    ~AudioClipTest() override { Application::AssetRoot(mPreviousRoot); }

    TempFolder folder{"audio"};

private:
    std::string mPreviousRoot;
};

TEST_F(AudioClipTest, FilesOfEachFormatDecodeWithTheirLengthRateAndChannels) {
    struct Case {
        const char* name;
        int format;
        int frequency;
        int channels;
        // True where the decoded samples must equal the written ones exactly.
        bool lossless;
    };
    const Case cases[] = {
        {"sounds/beep.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, true},
        {"sounds/beep.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, true},
        {"sounds/beep.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 1, false},
        {"sounds/float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto samples = audiotest::ToneSamples(0.5, c.frequency, 440.0, 0.5, c.channels);
        WriteSoundFile(folder.Path() / c.name, c.format, c.frequency, c.channels, samples);
        std::string error;
        auto clip = AudioClip::Load(c.name, &error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->Name(), c.name);
        EXPECT_EQ(clip->Frequency(), c.frequency);
        EXPECT_EQ(clip->Channels(), c.channels);
        // The vector counts every channel, the clip counts frames. Half a second of stereo at
        // 44100 is 44100 values but 22050 samples, and 22050 / 44100 gives the length of 0.5.
        EXPECT_EQ(clip->Samples(), static_cast<int64_t>(samples.size()) / c.channels);
        EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
        if (c.lossless) {
            EXPECT_EQ(clip->Data(), samples);
        } else {
            // Vorbis is lossy: the same tone, about as loud.
            double a = 0, b = 0;
            // The root of b / a is the ratio of the two effective loudnesses, as the number of
            // samples cancels out. It may differ from 1 by 5 percent. The sums are doubles because
            // thousands of squared 16-bit values outgrow an int.
            for (size_t i = 0; i < samples.size(); ++i) {
                a += double(samples[i]) * samples[i];
                b += double(clip->Data()[i]) * clip->Data()[i];
            }
            EXPECT_NEAR(std::sqrt(b / a), 1.0, 0.05);
        }
    }
}

TEST_F(AudioClipTest, NameWithoutExtensionFindsTheFile) {
    WriteSoundFile(folder.Path() / "sounds/Lauf1.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1,
                   audiotest::ToneSamples(0.1, 48000, 440.0, 0.5, 1));
    auto clip = AudioClip::Load("sounds/Lauf1");
    ASSERT_NE(clip, nullptr);
    // 0.1 seconds at 48000 a second.
    EXPECT_EQ(clip->Samples(), 4800);
}

TEST_F(AudioClipTest, LiveClipIsSharedAndGoesWithItsLastHolder) {
    WriteSoundFile(folder.Path() / "sounds/chip.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1,
                   audiotest::ToneSamples(0.1, 48000, 440.0, 0.5, 1));
    auto first = AudioClip::Load("sounds/chip.wav");
    auto second = AudioClip::Load("sounds/chip.wav");
    EXPECT_EQ(first, second);
    // A weak pointer does not keep the clip alive. It expires once both holders let go, which
    // shows that the cache does not own its clips; the load after it has to read the file anew.
    std::weak_ptr<AudioClip> watch = first;
    first.reset();
    second.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_NE(AudioClip::Load("sounds/chip.wav"), nullptr);

    // No file has this name, so Load can only answer with the clip made in memory, which must
    // still be held at that moment.
    auto made = audiotest::Tone("generated/beep", 0.1);
    EXPECT_EQ(AudioClip::Load("generated/beep"), made);
}

TEST_F(AudioClipTest, MissingBrokenAndManyChannelFilesAreRefusedWithAReason) {
    std::string error;
    EXPECT_EQ(AudioClip::Load("sounds/missing.wav", &error), nullptr);
    EXPECT_EQ(error, "no sound clip 'sounds/missing.wav' under " + folder.Path().string());

    std::filesystem::create_directories(folder.Path() / "sounds");
    // The extension fits but the content does not. The reason comes from the decoder, so only the
    // part that names the clip is compared.
    std::ofstream(folder.Path() / "sounds/text.wav") << "not a sound";
    EXPECT_EQ(AudioClip::Load("sounds/text.wav", &error), nullptr);
    EXPECT_NE(error.find("sound clip 'sounds/text.wav'"), std::string::npos) << error;

    // Four channels are valid in a WAV file: the refusal comes from the rule for clips, not from a
    // file that cannot be read.
    WriteSoundFile(folder.Path() / "sounds/quad.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 4,
                   audiotest::ToneSamples(0.1, 48000, 440.0, 0.5, 4));
    EXPECT_EQ(AudioClip::Load("sounds/quad.wav", &error), nullptr);
    EXPECT_NE(error.find("only mono and stereo clips play"), std::string::npos) << error;

    // A name from a scene file stays below the asset folders, even where a sound lies beside them.
    const std::string outside = folder.Path().filename().string() + "-outside";
    WriteSoundFile(folder.Path().parent_path() / (outside + ".wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000,
                   1, audiotest::ToneSamples(0.1, 48000, 440.0, 0.5, 1));
    // Three ways out of the root: up at once, up from inside a folder, and an absolute path, which
    // replaces the root when joined to it with the path operator. The last two also leave out the
    // extension, so the search for one must not lead outside either.
    for (const std::string& name : {"../" + outside + ".wav", "sounds/../../" + outside,
                                    (folder.Path().parent_path() / outside).string()})
        EXPECT_EQ(AudioClip::Load(name, &error), nullptr) << name;
    // This file lies beside the test's folder, not in it, and is therefore removed by name.
    std::filesystem::remove(folder.Path().parent_path() / (outside + ".wav"));
}

TEST_F(AudioClipTest, SceneNamesItsClipsAndPlaysOnWaking) {
    WriteSoundFile(folder.Path() / "sounds/croupier.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1,
                   audiotest::ToneSamples(1.0, 48000, 440.0, 0.5, 1));
    audiotest::LoopbackEngine run;
    run.engine.LoadSceneFromText("demo", R"({"nodes": [{"name": "Speaker", "components": [
        {"type": "AudioSource", "Clip": "sounds/croupier.wav", "Volume": 0.5, "Loop": true,
         "RolloffMode": "LINEAR", "MinDistance": 3, "SpreadCurve": [[0, 1], [10, 0]]}]}]})");
    auto* source = run.engine.Find("/Speaker")->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->Clip(), nullptr);
    EXPECT_EQ(source->Clip()->Name(), "sounds/croupier.wav");
    // Nothing here calls Play: loading the scene woke the source, and that started it.
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->Loop());
    EXPECT_EQ(source->Volume(), 0.5f);
    EXPECT_EQ(source->RolloffMode(), AudioSource::AudioRolloffMode::LINEAR);
    // One frame is mixed so that the loudness can be measured. A source may claim to play and
    // still be silent; a level above zero shows that its sound reaches the output.
    run.Frames(1);
    EXPECT_GT(run.audio->LastFrameRms(), 0.0f);

    // A copy names the same clip and keeps the settings.
    Node* copy = Instantiate(*run.engine.Find("/Speaker"));
    auto* copied = copy->GetComponent<AudioSource>();
    // Equal pointers: the copy shares the decoded clip and does not load a second one.
    EXPECT_EQ(copied->Clip(), source->Clip());
    EXPECT_EQ(copied->MinDistance(), 3.0f);
    EXPECT_EQ(copied->GetCustomCurve(AudioSource::CurveType::SPREAD), (AudioSource::Curve{{0, 1}, {10, 0}}));
    EXPECT_TRUE(copied->IsPlaying());
}

TEST_F(AudioClipTest, SceneNamingAMissingClipDoesNotLoad) {
    audiotest::LoopbackEngine run;
    try {
        run.engine.LoadSceneFromText("demo", R"({"nodes": [{"name": "Speaker", "components": [
            {"type": "AudioSource", "Clip": "sounds/nope.wav"}]}]})");
        // Reached only if nothing was thrown. An exception of another type is not caught below and
        // fails the test too.
        FAIL() << "the scene loaded";
    } catch (const SceneError& e) {
        // The whole text is compared: it leads from the scene file through node, component and
        // field to the reason, which is worded as AudioClip::Load words it for a missing file.
        EXPECT_EQ(std::string(e.what()),
                  "'scenes/demo.json': node /Speaker: component AudioSource: field 'Clip': "
                  "no sound clip 'sounds/nope.wav' under " +
                      folder.Path().string());
    }
}

}  // namespace
