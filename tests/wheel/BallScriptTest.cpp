// The ball's number and its sounds, with the contacts of a spin made by hand: the pocket floor
// the ball struck last is its number, at once; half a second after it has left that floor
// without striking another the number is -1 again. The sounds follow the ball's speed.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "WheelTestSupport.h"

namespace {

using wheeltest::WheelTest;

class BallScriptTest : public ::testing::Test, public WheelTest {
protected:
    BallScriptTest() {
        MakeWheel();
        MakeBall();
        MakeSounds();
        Frames(1);
        ballScript->Init();
        // Init launched it; the tests set the speeds they need.
        BallSpeed2(0.0f);
    }

    Collider& Floor(int index) { return *Pocket("ColliderG" + std::to_string(index)); }
    Collider& Fret(int index) { return *Pocket("ColliderLR" + std::to_string(index)); }
    Collider& Entry(int index) { return *Pocket("TriggerG" + std::to_string(index)); }
    static bool Playing(std::string_view name) { return SoundsScript::IsPlaying(name); }
    void UntilQuiet() {
        for (int i = 0; i < 600 && SoundsScript::IsPlaying(); ++i)
            Frames(1);
    }
};

// ---- the number -----------------------------------------------------------------------------

TEST_F(BallScriptTest, ABallFromPocketToPocketReportsEachNewPocketAtOnce) {
    EXPECT_EQ(ballScript->NewNumber(), -1);
    Enter(Floor(9));
    EXPECT_EQ(ballScript->NewNumber(), 0);
    Exit(Floor(9));
    Enter(Floor(10));
    EXPECT_EQ(ballScript->NewNumber(), 26);
    Exit(Floor(10));
    Enter(Floor(11));
    EXPECT_EQ(ballScript->NewNumber(), 3);
    // Striking the next floor cancelled the clearing the last one started.
    Seconds(1.0);
    EXPECT_EQ(ballScript->NewNumber(), 3);
}

TEST_F(BallScriptTest, LeavingAPocketWithoutEnteringAnotherGivesMinusOneAfterHalfASecond) {
    Enter(Floor(0));
    Exit(Floor(0));
    Seconds(0.4);
    EXPECT_EQ(ballScript->NewNumber(), 34);
    Seconds(0.2);
    EXPECT_EQ(ballScript->NewNumber(), -1);
    // The same pocket again counts as new.
    Enter(Floor(0));
    EXPECT_EQ(ballScript->NewNumber(), 34);
}

TEST_F(BallScriptTest, ABounceBackIntoTheSamePocketKeepsItsNumber) {
    Enter(Floor(36));
    Exit(Floor(36));
    Seconds(0.3);
    Enter(Floor(36));
    Seconds(1.0);
    EXPECT_EQ(ballScript->NewNumber(), 6);
}

TEST_F(BallScriptTest, LeavingAFloorThatIsNotTheNumberStartsNoClearing) {
    Enter(Floor(1));
    Enter(Floor(2));
    Exit(Floor(1));
    Seconds(1.0);
    EXPECT_EQ(ballScript->NewNumber(), 25);
}

TEST_F(BallScriptTest, AContactWithSeveralPointsTakesTheFirstFloorAmongThem) {
    Collider& wall = *Pocket("ColliderT4");
    EnterMany({&wall, &Floor(4), &Floor(5)}, wall);
    EXPECT_EQ(ballScript->NewNumber(), 21);
}

TEST_F(BallScriptTest, InitForgetsTheNumber) {
    Enter(Floor(9));
    ballScript->Init();
    EXPECT_EQ(ballScript->NewNumber(), -1);
    // The pocket of the last spin is new again.
    Enter(Floor(9));
    EXPECT_EQ(ballScript->NewNumber(), 0);
}

// ---- sounds chosen by speed -------------------------------------------------------------------

struct SoundCase {
    std::string_view (*choose)(float);
    float speed2;
    const char* sound;
};

TEST(BallSoundChoiceTest, EachSoundCoversTheSquaredSpeedsAboveItsStep) {
    const SoundCase cases[] = {
        {&BallScript::PocketSound, 160001, "Fach2"},  {&BallScript::PocketSound, 160000, "Fach5"},
        {&BallScript::PocketSound, 135001, "Fach5"},  {&BallScript::PocketSound, 135000, "Fach4"},
        {&BallScript::PocketSound, 105001, "Fach4"},  {&BallScript::PocketSound, 105000, "Fach1"},
        {&BallScript::PocketSound, 80001, "Fach1"},   {&BallScript::PocketSound, 80000, "Fach3"},
        {&BallScript::PocketSound, 0, "Fach3"},       {&BallScript::BumperSound, 80001, "Bumper2"},
        {&BallScript::BumperSound, 80000, "Bumper1"}, {&BallScript::BumperSound, 70000, "Bumper3"},
        {&BallScript::BumperSound, 50001, "Bumper3"}, {&BallScript::BumperSound, 50000, "Bumper5"},
        {&BallScript::RunSound, 1286001, "Lauf1"},    {&BallScript::RunSound, 1286000, "Lauf2"},
        {&BallScript::RunSound, 1021000, "Lauf4"},    {&BallScript::RunSound, 756001, "Lauf4"},
        {&BallScript::RunSound, 756000, "Lauf3"},     {&BallScript::EdgeSound, 70001, "Edge"},
        {&BallScript::EdgeSound, 70000, "Edge2"},
    };
    for (const SoundCase& c : cases)
        EXPECT_EQ(c.choose(c.speed2), c.sound) << c.speed2;
}

// ---- sounds of the running, falling and bouncing ball -----------------------------------------

TEST_F(BallScriptTest, ThePocketSoundFollowsTheSpeedAsTheBallFallsThroughTheEntryZone) {
    BallSpeed2(120000);
    ballScript->OnTriggerEnter(Entry(3));
    EXPECT_TRUE(Playing("Fach4"));
}

TEST_F(BallScriptTest, TheSameEntryZoneTwiceInARowPlaysNoSecondPocketSound) {
    BallSpeed2(200000);
    ballScript->OnTriggerEnter(Entry(3));
    UntilQuiet();
    ballScript->OnTriggerEnter(Entry(3));
    EXPECT_FALSE(Playing("Fach2"));
    ballScript->OnTriggerEnter(Entry(4));
    EXPECT_TRUE(Playing("Fach2"));
}

TEST_F(BallScriptTest, APocketSoundStillPlayingBlocksEveryNewOne) {
    BallSpeed2(200000);
    ballScript->OnTriggerEnter(Entry(3));
    BallSpeed2(1000);
    ballScript->OnTriggerEnter(Entry(4));
    EXPECT_TRUE(Playing("Fach2"));
    EXPECT_FALSE(Playing("Fach3"));
    // The blocked zone was not taken as the last one: once quiet it sounds.
    UntilQuiet();
    ballScript->OnTriggerEnter(Entry(4));
    EXPECT_TRUE(Playing("Fach3"));
}

TEST_F(BallScriptTest, TheRunSoundIsChosenAtTheFirstTrackContactAndKeptForTheSpin) {
    Collider& track = *MakeStatic("tankTrack");
    Collider& rim = *MakeStatic("tankRim");
    BallSpeed2(1100000);
    Enter(track);
    EXPECT_TRUE(Playing("Lauf2"));
    Exit(track);
    EXPECT_FALSE(Playing("Lauf2"));
    BallSpeed2(2000000);
    Enter(rim);
    EXPECT_TRUE(Playing("Lauf2"));
    EXPECT_FALSE(Playing("Lauf1"));
    // The next spin stops it and chooses again.
    ballScript->Init();
    EXPECT_FALSE(Playing("Lauf2"));
    BallSpeed2(600000);
    Enter(track);
    EXPECT_TRUE(Playing("Lauf3"));
}

TEST_F(BallScriptTest, ADiamondSoundsByTheSpeedOfTheStrike) {
    Collider& diamond = *MakeStatic("diamond0");
    BallSpeed2(75000);
    Enter(diamond);
    EXPECT_TRUE(Playing("Bumper1"));
    // Other obstacles make no sound.
    UntilQuiet();
    Enter(*MakeStatic("Collider3"));
    EXPECT_FALSE(SoundsScript::IsPlaying());
}

TEST_F(BallScriptTest, AFretStruckHardSoundsOnceUntilAnotherFretSounds) {
    BallSpeed2(90000);
    Enter(Fret(5));
    EXPECT_TRUE(Playing("Edge"));
    UntilQuiet();
    Enter(Fret(5));
    EXPECT_FALSE(Playing("Edge"));
    BallSpeed2(40000);
    Enter(Fret(6));
    EXPECT_TRUE(Playing("Edge2"));
}

TEST_F(BallScriptTest, AFretMerelyTouchedMakesNoSound) {
    // The ball moves with the wheel's material under it: nothing strikes.
    BallSpeed2(10);
    Enter(Fret(5));
    EXPECT_FALSE(SoundsScript::IsPlaying());
}

TEST_F(BallScriptTest, TheDomeSoundsOnceAPocketWhenStruckFromAbove) {
    Collider& dome = *MakeStatic("wheelDome");
    BallSpeed2(200000);
    ballScript->OnTriggerEnter(Entry(7));
    ASSERT_TRUE(Playing("Fach2"));
    // High above the pockets, over the wheel's axis, and still.
    BallSpeed2(0);
    ball->Position({0, 0, -30});
    Enter(dome);
    EXPECT_TRUE(Playing("MittenDom1"));
    EXPECT_FALSE(Playing("Fach2"));
    UntilQuiet();
    Enter(dome);
    EXPECT_FALSE(Playing("MittenDom1"));
    // A new pocket lets the dome sound again; low on the dome it stays quiet.
    Enter(Floor(7));
    ball->Position({0, 0, -10});
    Enter(dome);
    EXPECT_FALSE(Playing("MittenDom1"));
    ball->Position({0, 0, -30});
    Enter(dome);
    EXPECT_TRUE(Playing("MittenDom1"));
}

TEST_F(BallScriptTest, TheDebugLogTellsTheLaunchSpeedAndTheSpeedAtTheFirstTrackContact) {
    const wheeltest::DebugLogOn debugLog;
    log.Clear();
    ballScript->Init();
    EXPECT_TRUE(log.Contains("BallForce: -", LogLevel::INFO));
    BallSpeed2(1000000);
    Enter(*MakeStatic("tankTrack"));
    EXPECT_TRUE(log.Contains("BallVel: 1e+06", LogLevel::INFO));
}

}  // namespace
