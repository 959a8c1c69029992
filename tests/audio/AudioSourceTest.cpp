// Sources on the loopback output: every frame mixes exactly 1/60 s (800 sample frames at
// 48000 Hz), so positions and ends land on exact frames, and the mix shows what was heard.
#include <gtest/gtest.h>

#include "audio/AudioTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

using audiotest::Tone;

namespace {

// The test framework builds a new fixture, and so a new engine and loopback, for every test. Mixed
// totals and play positions therefore start from zero each time.
class AudioSourceTest : public ::testing::Test, public audiotest::LoopbackEngine {
protected:
    // The component is added before it has a clip, so nothing starts here; the tests call Play
    // themselves. The scene keeps the node and its component, and the pointer returned owns
    // nothing.
    AudioSource* NewSource(const std::shared_ptr<AudioClip>& clip) {
        auto* source = scene.CreateNode("Speaker")->AddComponent<AudioSource>();
        source->Clip(clip);
        return source;
    }
    // Frames run until the source falls quiet, at most `limit`.
    int FramesWhilePlaying(AudioSource& source, int limit = 1000) {
        // The limit keeps a source that loops or never ends from hanging the test: the count comes
        // back as `limit` and the caller's comparison fails. A source that is already quiet gives
        // 0.
        int frames = 0;
        while (source.IsPlaying() && frames < limit) {
            engine.RunFrame();
            ++frames;
        }
        return frames;
    }
};

TEST_F(AudioSourceTest, EveryFrameMixesOneSixtiethOfASecond) {
    Frames(3);
    EXPECT_EQ(audio->MixedSampleFrames(), 3 * 800);
    // The mix is interleaved, so its size counts one value per channel for each of the 800 sample
    // frames.
    EXPECT_EQ(audio->LastFrameMix().size(), 800u * AudioService::kChannels);
    EXPECT_EQ(audio->LastFrameRms(), 0.0f);
}

TEST_F(AudioSourceTest, SoundOfOnePointTwoSecondsPlaysForSeventyTwoFramesAndIsHeard) {
    AudioSource* source = NewSource(Tone("tone", 1.2));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    engine.RunFrame();
    EXPECT_GT(audio->LastFrameRms(), 0.05f);
    // 1.2 s at 48000 Hz are 57600 sample frames, and 57600 / 800 = 72. The 1 is the frame already
    // run to measure the level.
    EXPECT_EQ(1 + FramesWhilePlaying(*source), 72);
    EXPECT_EQ(source->TimeSamples(), 0);
    // The 72nd frame still carried the end of the tone, so silence can only be measured one frame
    // later.
    engine.RunFrame();
    EXPECT_EQ(audio->LastFrameRms(), 0.0f);
}

TEST_F(AudioSourceTest, PlayPositionAdvancesWithTheMixAndThePitch) {
    AudioSource* source = NewSource(Tone("tone", 2.0));
    source->Play();
    Frames(10);
    EXPECT_EQ(source->TimeSamples(), 8000);
    // Pitch changes how fast the clip is read, not how much is mixed: ten frames still mix 8000
    // sample frames but use up 16000 of the clip. The sum, 24000, stays well inside its 96000.
    source->Pitch(2.0f);
    Frames(10);
    EXPECT_EQ(source->TimeSamples(), 8000 + 16000);
}

TEST_F(AudioSourceTest, PauseKeepsThePositionInSilenceAndPlayOrUnPauseGoOnFromThere) {
    AudioSource* source = NewSource(Tone("tone", 2.0));
    source->Play();
    Frames(5);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    // Five frames go by during the pause, yet the position stays at 5 * 800 = 4000.
    Frames(5);
    EXPECT_EQ(audio->LastFrameRms(), 0.0f);
    EXPECT_EQ(source->TimeSamples(), 4000);

    source->UnPause();
    Frames(5);
    EXPECT_EQ(source->TimeSamples(), 8000);
    source->Pause();
    // Play on a paused source resumes like UnPause, giving 8000 + 4000 = 12000. A restart would
    // read 4000 here.
    source->Play();
    Frames(5);
    EXPECT_EQ(source->TimeSamples(), 12000);
}

TEST_F(AudioSourceTest, StopGoesBackToTheStartAndPlayWhilePlayingRestarts) {
    AudioSource* source = NewSource(Tone("tone", 2.0));
    source->Play();
    Frames(5);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->TimeSamples(), 0);
    source->Play();
    Frames(5);
    EXPECT_EQ(source->TimeSamples(), 4000);
    // On a source that is playing, not paused, Play begins again: one frame later the position is
    // 800, not 4800.
    source->Play();
    Frames(1);
    EXPECT_EQ(source->TimeSamples(), 800);
}

TEST_F(AudioSourceTest, TimeSamplesSetWhileStoppedIsWhereTheNextPlayBegins) {
    AudioSource* source = NewSource(Tone("tone", 1.2));
    source->TimeSamples(56000);
    EXPECT_EQ(source->TimeSamples(), 56000);
    source->Play();
    // 1600 sample frames were left: two frames.
    EXPECT_EQ(FramesWhilePlaying(*source), 2);
    // Positions beyond the clip are held inside it.
    source->TimeSamples(1'000'000);
    // The last valid position is the clip's length less one, 57600 - 1; negative positions are
    // held at 0.
    EXPECT_EQ(source->TimeSamples(), 57599);
    source->TimeSamples(-5);
    EXPECT_EQ(source->TimeSamples(), 0);
}

TEST_F(AudioSourceTest, TimeSamplesSetWhilePlayingJumps) {
    AudioSource* source = NewSource(Tone("tone", 1.2));
    source->Play();
    Frames(1);
    // Exactly one frame's worth of the clip is left after the jump, so the source ends with the
    // next mix.
    source->TimeSamples(57600 - 800);
    EXPECT_EQ(FramesWhilePlaying(*source), 1);
}

TEST_F(AudioSourceTest, LoopingSoundWrapsAroundAndLoopOffLetsItEnd) {
    AudioSource* source = NewSource(Tone("tone", 1.2));
    source->Loop(true);
    source->Play();
    Frames(80);
    EXPECT_TRUE(source->IsPlaying());
    // 80 frames are 64000 sample frames: one whole pass of 57600, then 6400 into the second.
    EXPECT_EQ(source->TimeSamples(), 80 * 800 - 57600);
    source->Loop(false);
    // The rest of the current pass: 57600 - 6400 sample frames.
    EXPECT_EQ(FramesWhilePlaying(*source), 64);
}

TEST_F(AudioSourceTest, OneShotsOverlapTheClipAndEachOtherAndEndByThemselves) {
    AudioSource* source = NewSource(Tone("long", 2.0));
    // Another pitch than the clip's, so that the shots add to it as power does (both shots
    // together are one tone of twice the amplitude): sqrt(1 + 4) = 2.24 times as loud.
    auto shot = Tone("shot", 0.5, 48000, 660.0);
    source->Play();
    Frames(2);
    // The level of the clip by itself, as the measure for the mix with the shots below.
    const float alone = audio->LastFrameRms();
    source->PlayOneShot(shot);
    source->PlayOneShot(shot);
    Frames(2);
    EXPECT_NEAR(audio->LastFrameRms(), 2.24f * alone, 0.1f * alone);
    // The position follows the clip alone: four frames of it, whatever the shots add.
    EXPECT_EQ(source->TimeSamples(), 4 * 800);
    source->Stop();
    // Stop ends the shots too. They had played 2 of their 30 frames, and one still sounding would
    // keep IsPlaying true.
    EXPECT_FALSE(source->IsPlaying());
    // A one-shot alone keeps the source playing until it ends, and never loops.
    source->Loop(true);
    source->PlayOneShot(shot);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(FramesWhilePlaying(*source), 30);
}

TEST_F(AudioSourceTest, VolumeAndMuteScaleWhatIsHeard) {
    AudioSource* source = NewSource(Tone("tone", 2.0));
    // Looping rules out the clip's end as a cause of silence while levels are compared.
    source->Loop(true);
    source->Play();
    Frames(2);
    const float full = audio->LastFrameRms();
    struct Case {
        float volume;
        // Also the value the getter must return, since volumes are clamped to 0 ... 1 when set: 2
        // reads back as 1, and -1 as 0.
        float expected;  // of the full level
    };
    for (const Case c :
         {Case{0.5f, 0.5f}, Case{0.25f, 0.25f}, Case{0.0f, 0.0f}, Case{2.0f, 1.0f}, Case{-1.0f, 0.0f}}) {
        source->Volume(c.volume);
        // Gain changes glide over a few samples: measure the frame after.
        Frames(2);
        EXPECT_NEAR(audio->LastFrameRms(), c.expected * full, 0.02f * full) << "volume " << c.volume;
        EXPECT_EQ(source->Volume(), c.expected) << "volume " << c.volume;
    }
    // The last case left the volume at 0. Back at full, the silence below can only come from Mute,
    // which leaves the source playing.
    source->Volume(1.0f);
    source->Mute(true);
    Frames(2);
    EXPECT_EQ(audio->LastFrameRms(), 0.0f);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, AnotherClipStopsTheSource) {
    AudioSource* source = NewSource(Tone("first", 2.0));
    source->Play();
    Frames(2);
    source->Clip(Tone("second", 1.0));
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    // The second clip plays from its start: 48000 / 800 = 60 frames. Had the old position of 1600
    // been kept, it would be 58.
    EXPECT_EQ(FramesWhilePlaying(*source), 60);
}

TEST_F(AudioSourceTest, DisablingStopsAndEnablingPlaysAgainWhenPlayOnAwake) {
    AudioSource* source = NewSource(Tone("tone", 2.0));
    source->Play();
    Frames(2);
    source->Enabled(false);
    EXPECT_FALSE(source->IsPlaying());
    // No Play call follows: enabling starts the sound by itself, from the beginning. The test
    // never sets play-on-awake, so it relies on that being the default.
    source->Enabled(true);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->TimeSamples(), 0);
    source->GetNode().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    LogCapture log;
    // The node is still inactive, so Play is refused with a warning instead of being kept for
    // later.
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(
        log.Contains("AudioSource on /Speaker: cannot play while disabled or inactive", LogLevel::WARNING));
}

TEST_F(AudioSourceTest, SourceWithoutClipOrWithoutServiceStaysSilent) {
    AudioSource* empty = NewSource(nullptr);
    empty->Play();
    EXPECT_FALSE(empty->IsPlaying());

    // A second engine that gets no AudioService. The source must still keep its volume and
    // position itself, though it cannot play.
    Engine quiet;
    auto* source = quiet.NewScene("no audio").CreateNode("Speaker")->AddComponent<AudioSource>();
    source->Clip(Tone("tone", 1.0));
    source->Volume(0.5f);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Volume(), 0.5f);
    source->TimeSamples(100);
    EXPECT_EQ(source->TimeSamples(), 100);
}

TEST_F(AudioSourceTest, StereoClipsAndOtherRatesPlayForTheirLength) {
    AudioSource* stereo = NewSource(Tone("stereo", 0.5, 48000, 440.0, 0.5, 2));
    stereo->Play();
    // Length counts sample frames, not samples: 0.5 s is 24000 of them in stereo as in mono, so 30
    // frames.
    EXPECT_EQ(FramesWhilePlaying(*stereo), 30);
    // 22050 Hz: resampled, so the end may fall a rounding away from the 30th frame.
    AudioSource* low = NewSource(Tone("low", 0.5, 22050));
    low->Play();
    EXPECT_NEAR(FramesWhilePlaying(*low), 30, 1);
}

}  // namespace
