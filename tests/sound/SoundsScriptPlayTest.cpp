// Playing, pausing and stopping sounds by name and number through the active manager. The
// loopback output mixes 1/60 s a frame, so a clip of 1.2 s plays for exactly 72 frames.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "sound/SoundsTestSupport.h"

namespace {

// Drives one manager with three sounds through the static calls and measures the outcome in frames
// and sample positions. A test starts a sound, runs frames, and compares how many pass until it
// ends with the clip's length, at 60 frames a second and 800 samples a frame. Sources appear on
// the manager's node on demand, so counting them shows which calls create one.
class SoundsScriptPlayTest : public ::testing::Test, public soundtest::SoundsTest {
protected:
    SoundsScript* manager = AddManager("Sounds", [this](SoundsScript& s) {
        s.Name = "German";
        s.Language = SystemLanguage::German;
        s.Sounds = {Sound("Background", background), Sound("RienNeVaPlus", rien), Sound("ychip0", chip)};
    });

    // Counts the frames from now until the sound ends. The limit keeps a sound that does not end
    // from hanging the test; a result equal to the limit then fails the comparison.
    int FramesWhilePlaying(std::string_view sndName, int limit = 1000) {
        int frames = 0;
        while (SoundsScript::IsPlaying(sndName) && frames < limit) {
            engine.RunFrame();
            ++frames;
        }
        return frames;
    }
};

TEST_F(SoundsScriptPlayTest, SoundPlaysForTheLengthOfItsClipAndIsHeard) {
    EXPECT_EQ(SoundsScript::GetSndNr("RienNeVaPlus"), 1);
    EXPECT_FLOAT_EQ(SoundsScript::GetClipLength("RienNeVaPlus"), 1.2f);
    SoundsScript::Play("RienNeVaPlus");
    EXPECT_TRUE(SoundsScript::IsPlaying("RienNeVaPlus"));
    EXPECT_TRUE(SoundsScript::IsPlaying());
    EXPECT_EQ(SoundsScript::GetSndsPlaying(), (std::vector<int32_t>{1}));
    engine.RunFrame();
    EXPECT_GT(audio->LastFrameRms(), 0.05f);
    // One frame was already run to measure the level, so it is added to the count: 1 + 71 = 72.
    EXPECT_EQ(1 + FramesWhilePlaying("RienNeVaPlus"), 72);
    EXPECT_FALSE(SoundsScript::IsPlaying());
    // The manager made the source on its own node, once.
    EXPECT_EQ(manager->GetNode().GetComponents<AudioSource>().size(), 1u);
}

TEST_F(SoundsScriptPlayTest, NamesNotInTheTableAndNumbersOutOfRangeAreIgnored) {
    EXPECT_EQ(SoundsScript::GetSndNr("Nope"), -1);
    SoundsScript::Play("Nope");
    SoundsScript::Play(99);
    SoundsScript::Play(-1, true);
    SoundsScript::Stop("Nope", 1.0f);
    SoundsScript::SetVolume("Nope", 0.5f);
    // A manager is active, so the answer is an empty list and not nullopt.
    EXPECT_EQ(SoundsScript::GetSndsPlaying(), std::vector<int32_t>{});
    EXPECT_TRUE(manager->GetNode().GetComponents<AudioSource>().empty());
    EXPECT_EQ(SoundsScript::GetNameBySndNr(99), "");
    EXPECT_EQ(SoundsScript::GetClipLength(99), 0.0f);
    EXPECT_EQ(SoundsScript::GetVolume("Nope"), 0.0f);
    EXPECT_EQ(SoundsScript::GetAudioSource("Nope"), nullptr);
    // Play ignores the number 99, but asking for its source throws; an unknown name gives null
    // instead.
    EXPECT_THROW(SoundsScript::GetAudioSource(99), std::out_of_range);
}

TEST_F(SoundsScriptPlayTest, QueriesDoNotMakeSourcesButPlayingPitchAndAskingDo) {
    EXPECT_FALSE(SoundsScript::IsPlaying("Background"));
    EXPECT_FALSE(SoundsScript::IsFading("Background"));
    // Reads 0 as long as the sound has no source, and 1 at the end of the test once it has one.
    EXPECT_EQ(SoundsScript::GetVolume("Background"), 0.0f);
    SoundsScript::Stop("Background");
    SoundsScript::Pause("Background");
    EXPECT_TRUE(manager->GetNode().GetComponents<AudioSource>().empty());
    SoundsScript::SetPitch("Background", 1.5f);
    EXPECT_EQ(manager->GetNode().GetComponents<AudioSource>().size(), 1u);
    // Pitch without a name reaches all three sounds. "Background" already has its source, so two
    // are added.
    SoundsScript::SetPitch(0.5f);
    EXPECT_EQ(manager->GetNode().GetComponents<AudioSource>().size(), 3u);
    EXPECT_EQ(SoundsScript::GetAudioSource("RienNeVaPlus")->Pitch(), 0.5f);
    EXPECT_EQ(SoundsScript::GetVolume("Background"), 1.0f);
}

TEST_F(SoundsScriptPlayTest, PausedSoundContinuesWherePausedAndStoppedOneStartsAgain) {
    SoundsScript::Play("RienNeVaPlus");
    AudioSource* source = SoundsScript::GetAudioSource("RienNeVaPlus");
    Frames(30);
    SoundsScript::Pause("RienNeVaPlus");
    Frames(10);
    EXPECT_FALSE(SoundsScript::IsPlaying("RienNeVaPlus"));
    // The ten paused frames do not move the position: it stays at 30 * 800 = 24000 samples,
    // leaving 72 - 30 = 42 frames to play.
    EXPECT_EQ(source->TimeSamples(), 30 * 800);
    SoundsScript::Play("RienNeVaPlus");
    EXPECT_EQ(FramesWhilePlaying("RienNeVaPlus"), 72 - 30);

    SoundsScript::Play("RienNeVaPlus");
    Frames(30);
    SoundsScript::Pause("RienNeVaPlus");
    // Stopping a paused sound rewinds it, so the next Play runs the full 72 frames and not the
    // remaining 42.
    SoundsScript::Stop("RienNeVaPlus");
    EXPECT_EQ(source->TimeSamples(), 0);
    SoundsScript::Play("RienNeVaPlus");
    EXPECT_EQ(FramesWhilePlaying("RienNeVaPlus"), 72);
}

TEST_F(SoundsScriptPlayTest, PlayingAPlayingSoundStartsItAgain) {
    SoundsScript::Play(1);
    Frames(30);
    SoundsScript::Play(1);
    // A Play that left the running sound alone would give 42 here.
    EXPECT_EQ(FramesWhilePlaying("RienNeVaPlus"), 72);
}

TEST_F(SoundsScriptPlayTest, LoopedSoundGoesOnUntilStopped) {
    SoundsScript::Play("Background", true);
    EXPECT_TRUE(SoundsScript::IsLoop("Background"));
    Frames(200);
    EXPECT_TRUE(SoundsScript::IsPlaying("Background"));
    SoundsScript::Stop("Background");
    EXPECT_FALSE(SoundsScript::IsPlaying("Background"));
    // Playing without the loop argument clears the loop left by the earlier call.
    SoundsScript::Play("Background");
    EXPECT_FALSE(SoundsScript::IsLoop("Background"));
}

TEST_F(SoundsScriptPlayTest, PlayOnceOverlapsAndEachEndsByItself) {
    // In this longer form the second argument asks for a single overlapping play, not for a loop
    // as in the two-argument form.
    SoundsScript::Play("ychip0", true, false, 0.0f);
    Frames(3);
    SoundsScript::Play("ychip0", true, false, 0.0f);
    EXPECT_TRUE(SoundsScript::IsPlaying("ychip0"));
    // 0.1 s a chip: the second ends 6 frames after it began.
    EXPECT_EQ(FramesWhilePlaying("ychip0"), 6);
}

// At pitch 2 the 1.2 s clip takes 0.6 s, which is 36 frames.
TEST_F(SoundsScriptPlayTest, PitchChangesHowLongASoundTakes) {
    SoundsScript::SetPitch("RienNeVaPlus", 2.0f);
    SoundsScript::Play("RienNeVaPlus");
    EXPECT_EQ(FramesWhilePlaying("RienNeVaPlus"), 36);
}

TEST_F(SoundsScriptPlayTest, AddedClipIsReachedByItsNumberOnly) {
    const int32_t n = SoundsScript::AddSndClip("Fach1", soundtest::Tone("test/Fach1", 0.5));
    // The table holds numbers 0 to 2, so the added clip gets 3.
    EXPECT_EQ(n, 3);
    EXPECT_EQ(SoundsScript::GetSndNr("Fach1"), -1);
    EXPECT_EQ(SoundsScript::GetNameBySndNr(n), "Fach1");
    SoundsScript::Play(n);
    EXPECT_TRUE(SoundsScript::IsPlaying(n));
    // 0.5 s is exactly 30 frames.
    Frames(30);
    EXPECT_FALSE(SoundsScript::IsPlaying(n));
}

}  // namespace
