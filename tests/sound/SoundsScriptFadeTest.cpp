// Fades, cross-fades, the master volume, and pausing and resuming everything.
//
// Fades step every 0.064 s of real time. At 60 frames a second a wait of 0.064 s ends on the
// fourth frame (3 frames are 0.05 s, 4 are 0.0667 s), so after the first step, which is taken
// in the call itself, one step follows every 4 frames.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "sound/SoundsTestSupport.h"

namespace {

constexpr int kFramesPerStep = 4;

class SoundsScriptFadeTest : public ::testing::Test, public soundtest::SoundsTest {
protected:
    SoundsScript* manager = AddManager("Sounds", [this](SoundsScript& s) {
        s.Name = "German";
        s.Sounds = {Sound("Background", background), Sound("RienNeVaPlus", rien), Sound("ychip0", chip),
                    Sound("Lauf1", soundtest::Tone("test/Lauf1", 2.0))};
    });

    float VolumeOf(std::string_view sndName) { return SoundsScript::GetAudioSource(sndName)->Volume(); }
};

TEST_F(SoundsScriptFadeTest, FadeOutLowersStepByStepThenStopsAndRestoresTheVolume) {
    // Game time stands still: fades run on real time all the same.
    Time::TimeScale(0.0f);
    SoundsScript::Play("Background", true);
    Frames(1);
    const float step = 1.0f * 0.064f / 4.5f;
    SoundsScript::Stop("Background", 4.5f);
    EXPECT_TRUE(SoundsScript::IsFading("Background"));
    EXPECT_TRUE(SoundsScript::IsFading());
    float expected = 1.0f - step;
    EXPECT_FLOAT_EQ(VolumeOf("Background"), expected);
    // 4.5 / 0.064 = 70.3: the 71st step reaches 0, and the step after it stops the sound.
    int frames = 0;
    while (SoundsScript::IsPlaying("Background") && frames < 1000) {
        engine.RunFrame();
        ++frames;
        if (frames % kFramesPerStep == 0) expected = std::max(expected - step, 0.0f);
        if (SoundsScript::IsPlaying("Background")) {
            ASSERT_FLOAT_EQ(VolumeOf("Background"), expected) << "after " << frames << " frames";
        }
    }
    EXPECT_EQ(frames, 71 * kFramesPerStep);
    EXPECT_FALSE(SoundsScript::IsFading("Background"));
    EXPECT_EQ(VolumeOf("Background"), 1.0f);
}

TEST_F(SoundsScriptFadeTest, CrossFadeMovesTheLevelAndANewerFadeTakesOver) {
    SoundsScript::Play("Background", true);
    SoundsScript::SetVolume("Background", 0.2f, 0.6f);
    const float down = 0.8f * 0.064f / 0.6f;
    // (1 - 0.2) / down = 9.4: the 10th step reaches 0.2, 36 frames after the call.
    Frames(9 * kFramesPerStep - 1);
    EXPECT_TRUE(SoundsScript::IsFading("Background"));
    Frames(1);
    EXPECT_FALSE(SoundsScript::IsFading("Background"));
    EXPECT_FLOAT_EQ(VolumeOf("Background"), 0.2f);
    EXPECT_TRUE(SoundsScript::IsPlaying("Background"));
    EXPECT_FLOAT_EQ(SoundsScript::GetVolume("Background"), 0.2f);

    // Back up, then down again, and up before the way down is over.
    SoundsScript::SetVolume("Background", 1.0f, 0.6f);
    Frames(10 * kFramesPerStep);
    EXPECT_EQ(VolumeOf("Background"), 1.0f);
    SoundsScript::SetVolume("Background", 0.2f, 0.6f);
    Frames(2 * kFramesPerStep);
    const float from = VolumeOf("Background");
    EXPECT_FLOAT_EQ(from, 1.0f - 3 * down);
    SoundsScript::SetVolume("Background", 1.0f, 0.7f);
    const float up = (1.0f - from) * 0.064f / 0.7f;
    Frames(kFramesPerStep);
    // Two steps up, and none down: the first fade ended when it saw the newer one.
    EXPECT_FLOAT_EQ(VolumeOf("Background"), from + 2 * up);
    const int steps = static_cast<int>(std::ceil((1.0f - from) / up - 1e-4f));
    Frames((steps - 2) * kFramesPerStep);
    EXPECT_FALSE(SoundsScript::IsFading("Background"));
    EXPECT_EQ(VolumeOf("Background"), 1.0f);
    EXPECT_TRUE(SoundsScript::IsPlaying("Background"));
}

TEST_F(SoundsScriptFadeTest, FadeInStartsSilentAndReachesTheSoundsVolume) {
    SoundsScript::Play("Background", false, true, 0.5f);
    // 0.064 / 0.5 = 0.128 a step: the 8th step reaches full volume, 28 frames after the call.
    EXPECT_FLOAT_EQ(VolumeOf("Background"), 0.128f);
    Frames(7 * kFramesPerStep - 1);
    EXPECT_TRUE(SoundsScript::IsFading("Background"));
    Frames(1);
    EXPECT_FALSE(SoundsScript::IsFading("Background"));
    EXPECT_EQ(VolumeOf("Background"), 1.0f);
}

TEST_F(SoundsScriptFadeTest, PlayingOrStoppingWithoutAFadeEndsTheRunningOne) {
    SoundsScript::Play("Background", false, true, 2.0f);
    Frames(8);
    SoundsScript::Play("Background", true);
    EXPECT_FALSE(SoundsScript::IsFading("Background"));
    EXPECT_EQ(VolumeOf("Background"), 1.0f);
    Frames(8);
    EXPECT_EQ(VolumeOf("Background"), 1.0f);

    SoundsScript::Stop("Background", 2.0f);
    Frames(8);
    SoundsScript::Stop("Background");
    EXPECT_FALSE(SoundsScript::IsFading("Background"));
    SoundsScript::Play("Background", true);
    Frames(8 * kFramesPerStep);
    EXPECT_TRUE(SoundsScript::IsPlaying("Background"));
}

TEST_F(SoundsScriptFadeTest, DeactivatingTheManagerEndsItsFades) {
    SoundsScript::Play("Background", false, true, 1.0f);
    Frames(kFramesPerStep);
    manager->GetNode().SetActive(false);
    EXPECT_FALSE(SoundsScript::IsFading());
    manager->GetNode().SetActive(true);
    SoundsScript::Play("Background", false, true, 0.5f);
    EXPECT_FLOAT_EQ(VolumeOf("Background"), 0.128f);  // from silence again
}

TEST_F(SoundsScriptFadeTest, PauseWithAFadeEndsPausedAtItsPosition) {
    SoundsScript::Play("Lauf1");
    SoundsScript::Pause("Lauf1", 0.25f);
    // 0.25 / 0.064 = 3.9: the 4th step reaches 0, the 5th pauses.
    Frames(4 * kFramesPerStep);
    EXPECT_FALSE(SoundsScript::IsPlaying("Lauf1"));
    AudioSource* source = SoundsScript::GetAudioSource("Lauf1");
    EXPECT_TRUE(source->IsPaused());
    // Paused in the task phase of the 16th frame, before that frame was mixed.
    EXPECT_EQ(source->TimeSamples(), 15 * 800);
    EXPECT_EQ(source->Volume(), 1.0f);
}

TEST_F(SoundsScriptFadeTest, PauseAllThenResumeAllBringsBackExactlyWhatWasPlaying) {
    SoundsScript::Play("Background", true);
    SoundsScript::Play("RienNeVaPlus");
    SoundsScript::Play("Lauf1");
    Frames(6);
    SoundsScript::Stop("Lauf1", 1.0f);  // on its way out: not to be resumed
    SoundsScript::PauseAll();
    EXPECT_FALSE(SoundsScript::IsPlaying());
    Frames(10);
    EXPECT_EQ(audio->LastFrameRms(), 0.0f);
    SoundsScript::Stop("RienNeVaPlus");  // stopped in between: resumed all the same, from the start

    SoundsScript::ResumeAll(0.5f);
    EXPECT_EQ(SoundsScript::GetSndsPlaying(), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(SoundsScript::IsLoop("Background"));
    EXPECT_EQ(SoundsScript::GetAudioSource("Background")->TimeSamples(), 6 * 800);
    EXPECT_EQ(SoundsScript::GetAudioSource("RienNeVaPlus")->TimeSamples(), 0);
    EXPECT_FLOAT_EQ(VolumeOf("Background"), 0.128f);
    Frames(7 * kFramesPerStep);
    EXPECT_FALSE(SoundsScript::IsFading());
    EXPECT_EQ(VolumeOf("Background"), 1.0f);
    EXPECT_EQ(VolumeOf("RienNeVaPlus"), 1.0f);

    // The list is used up.
    SoundsScript::PauseAll();
    SoundsScript::ResumeAll();
    SoundsScript::ResumeAll();
    EXPECT_EQ(SoundsScript::GetSndsPlaying(), (std::vector<int32_t>{0, 1}));
}

TEST_F(SoundsScriptFadeTest, PauseAllWithAFadeRemembersTheSoundsAndPausesThemQuietly) {
    SoundsScript::Play("Background", true);
    Frames(2);
    SoundsScript::PauseAll(0.2f);
    EXPECT_TRUE(SoundsScript::IsFading("Background"));
    Frames(4 * kFramesPerStep);
    EXPECT_FALSE(SoundsScript::IsPlaying());
    SoundsScript::ResumeAll();
    EXPECT_TRUE(SoundsScript::IsPlaying("Background"));
    EXPECT_EQ(VolumeOf("Background"), 1.0f);
}

TEST_F(SoundsScriptFadeTest, EffectiveVolumeIsMasterTimesLocal) {
    struct Case {
        float master;
        float local;
        float source;
    };
    for (const Case c :
         {Case{0.5f, 0.8f, 0.4f}, Case{1.0f, 0.25f, 0.25f}, Case{0.0f, 0.8f, 0.0f}, Case{0.5f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "master " << c.master << ", local " << c.local);
        SoundsScript::MasterVolume(c.master);
        SoundsScript::Play("Background", true);
        SoundsScript::SetVolume("Background", c.local);
        EXPECT_FLOAT_EQ(VolumeOf("Background"), c.source);
        EXPECT_FLOAT_EQ(SoundsScript::GetVolume("Background"), c.local);
        EXPECT_FLOAT_EQ(SoundsScript::MasterVolume(), c.master);
    }
}

TEST_F(SoundsScriptFadeTest, MasterVolumeReachesEverySoundThatHasASource) {
    SoundsScript::Play("Background", true);
    SoundsScript::Play("Lauf1");
    SoundsScript::SetVolume("Lauf1", 0.5f);
    SoundsScript::SetMasterVolume(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(VolumeOf("Background"), 0.5f);
    EXPECT_FLOAT_EQ(VolumeOf("Lauf1"), 0.25f);
    // Heard at that level.
    Frames(3);
    const float half = audio->LastFrameRms();
    SoundsScript::MasterVolume(1.0f);
    Frames(3);
    EXPECT_NEAR(audio->LastFrameRms(), 2.0f * half, 0.05f * half);
    // With a cross-fade the level glides there.
    SoundsScript::SetMasterVolume(0.5f, 0.32f);
    EXPECT_TRUE(SoundsScript::IsFading("Background"));
    Frames(5 * kFramesPerStep);
    EXPECT_FALSE(SoundsScript::IsFading());
    EXPECT_FLOAT_EQ(VolumeOf("Background"), 0.5f);
    EXPECT_FLOAT_EQ(VolumeOf("Lauf1"), 0.25f);
    // A sound without a source yet takes the master volume when it first plays.
    SoundsScript::Play("RienNeVaPlus");
    EXPECT_FLOAT_EQ(VolumeOf("RienNeVaPlus"), 0.5f);
}

}  // namespace
