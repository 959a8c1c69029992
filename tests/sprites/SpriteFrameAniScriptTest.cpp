// Frame animations: how a tick steps the sprite's frame (wrapping, ping-pong, steps to play,
// dropped frames, pause frames), sequences and chains of animations, and timing on the
// engine's virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "SpriteTestScene.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "sprites/FrameAniContainerScript.h"
#include "sprites/SpriteFrameAniScript.h"

namespace {

using Status = SpriteFrameAniScript::EnumFrameAniStatus;

// The receiver of "OnFrameAni": what the animation said at each step.
class AniListener : public Component {
public:
    // Both lists grow by one entry per message, so the same index in each belongs to the same
    // step.
    std::vector<bool> playing;
    std::vector<int> frames;
    // The state is read while the message is being delivered, so `playing` shows whether the
    // animation had already stopped when it sent it.
    void OnFrameAni(SpriteFrameAniScript* ani) {
        playing.push_back(ani->IsPlaying());
        frames.push_back(ani->DestSpriteScript->FrameNr);
    }
    const MessageMap& Messages() const override {
        // The map is built once and starts from the base class's messages, so those keep working
        // beside the handler added here.
        static const MessageMap map =
            MessageMap(Component::Messages()).On("OnFrameAni", &AniListener::OnFrameAni);
        return map;
    }
};

// Most tests drive the animation by hand: RunFrom puts it on a known frame and Tick hands it one
// frame time, so the steps do not depend on the engine's clock. The tests at the end run engine
// frames instead.
class FrameAniTest : public SpriteTestScene {
protected:
    FrameAniTest() {
        // A strip of 30 frames of 16x16.
        atlas = MakeAtlas("Atlas", {Region("Strip", 480, 16), Region("Pair", 32, 16)}, 512);
        sprite = MakeSprite("Light", atlas, "Strip", [](SpriteScript& s) {
            s.Xframes = 30;
            s.NrOfFrames = 30;
        });
        ani = sprite->GetNode().AddComponent<SpriteFrameAniScript>();
        ani->TimePerFrame = 0.1f;
        ani->BeginFrameNr = 0;
        ani->EndFrameNr = 9;
        // 0 sets no limit on the steps, so the animation goes round 0..9 until it is stopped.
        ani->NrOfFramesToPlay = 0;
    }

    // Runs from `frame`; each Tick is one tick that is due.
    void RunFrom(int frame) {
        // Init can put a frame of its own on the sprite, so the start frame is set after it and
        // before Run.
        ani->Init();
        sprite->FrameNr = frame;
        ani->Run();
    }
    void Tick(float late = 0.0f) { ani->FrameAnimation(ani->TimePerFrame + late); }

    TexAtlasScript* atlas = nullptr;
    SpriteScript* sprite = nullptr;
    SpriteFrameAniScript* ani = nullptr;
};

// With frames 0..3 a plain run goes from 3 to 0, or backwards from 0 to 3. Ping-pong turns instead
// and does not show the end frame twice: 3 is followed by 2, and 0 by 1.
TEST_F(FrameAniTest, EndsWrapAroundOrTurnInPingPong) {
    struct Case {
        const char* what;
        bool pingPong, backwards;
        int from, to;
        bool backwardsAfter;
    };
    const Case cases[] = {
        {"forwards past the end wraps to the begin", false, false, 3, 0, false},
        {"ping-pong turns at the end", true, false, 3, 2, true},
        {"ping-pong turns back at the begin", true, true, 0, 1, false},
        {"backwards past the begin wraps to the end", false, true, 0, 3, true},
    };
    for (const Case& k : cases) {
        ani->EndFrameNr = 3;
        ani->PingPongFrameAniModeFlag = k.pingPong;
        // Ping-pong flips this flag itself when it turns, so each case has to set it again.
        ani->DecFrameNrFlag = k.backwards;
        // NrOfFramesToPlay is 0, so the case before is still running and has to be ended first.
        ani->Stop();
        RunFrom(k.from);
        Tick();
        EXPECT_EQ(sprite->FrameNr, k.to) << k.what;
        EXPECT_EQ(ani->DecFrameNrFlag, k.backwardsAfter) << k.what;
    }
}

// The starting frame is not counted: four steps from 0 show 1 to 4. The last message goes out
// after the status has changed, so a receiver can recognise the end by IsPlaying() being false.
TEST_F(FrameAniTest, StepsToPlayEndTheAnimationOnTheLastOneWithAMessage) {
    auto* listener = NewNode("Camera")->AddComponent<AniListener>();
    ani->OnFrameAni = Ref<Node>(&listener->GetNode());
    ani->NrOfFramesToPlay = 4;
    RunFrom(0);
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_EQ(listener->frames, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(listener->playing, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(ani->Status(), Status::FRAMEANI_STOPPED);
    EXPECT_EQ(ani->ElapsedFramesCount(), 4);
    // A tick after the end must neither step nor send another message.
    Tick();
    EXPECT_EQ(listener->frames.size(), 4u);
}

// The fourth step no longer ends the run. A fifth tick does, without moving the frame, and it
// sends one more message; that is why 4 appears twice.
TEST_F(FrameAniTest, LastFrameWaitShowsTheLastFrameForAFrameTimeBeforeStopping) {
    auto* listener = NewNode("Camera")->AddComponent<AniListener>();
    ani->OnFrameAni = Ref<Node>(&listener->GetNode());
    ani->NrOfFramesToPlay = 4;
    ani->LastFrameWaitFlag = true;
    RunFrom(0);
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_TRUE(ani->IsPlaying());
    Tick();
    EXPECT_EQ(ani->Status(), Status::FRAMEANI_STOPPED);
    EXPECT_EQ(listener->frames, (std::vector<int>{1, 2, 3, 4, 4}));
    EXPECT_EQ(listener->playing.back(), false);
}

TEST_F(FrameAniTest, LateTickDropsFramesAndExactTimingCarriesTheLatenessOver) {
    struct Case {
        const char* what;
        bool drop, exact;
        int frameAfterLateTick;
        bool stepAfter49ms;
    };
    const Case cases[] = {
        {"without dropping one step", false, false, 1, false},
        {"dropping: one step and one per whole frame time late", true, false, 4, false},
        {"dropping with exact timing: the next step is 0.05 s away", true, true, 4, false},
    };
    for (const Case& k : cases) {
        ani->DropFrameFlag = k.drop;
        ani->ExactTimingFlag = k.exact;
        ani->Stop();
        RunFrom(0);
        // 0.35 s late: the counter stands at -0.35 after the subtraction.
        Tick(0.35f);
        EXPECT_EQ(sprite->FrameNr, k.frameAfterLateTick) << k.what;
        ani->FrameAnimation(0.049f);
        EXPECT_EQ(sprite->FrameNr, k.frameAfterLateTick) << k.what;
        // Exact timing is due at 0.05 s and gets 0.049 + 0.002 = 0.051; the others are due at 0.1
        // s and get 0.101. The millisecond on either side keeps float rounding from deciding the
        // result.
        ani->FrameAnimation(k.exact ? 0.002f : 0.052f);
        EXPECT_EQ(sprite->FrameNr, k.frameAfterLateTick + 1) << k.what;
    }
}

// Four steps from 3 would land on 7. The jump passes frame 5, so it must end there, paused and not
// stopped.
TEST_F(FrameAniTest, PauseFrameStopsAJumpOverIt) {
    ani->DropFrameFlag = true;
    ani->PauseFrameNr = 5;
    RunFrom(3);
    Tick(0.35f);
    EXPECT_EQ(sprite->FrameNr, 5);
    EXPECT_EQ(ani->Status(), Status::FRAMEANI_PAUSED);

    // No frame has the number -10, so nothing pauses: 20 ticks from 3 wrap round and pass frame 5
    // more than once.
    ani->PauseFrameNr = -10;
    ani->Stop();
    RunFrom(3);
    for (int i = 0; i < 20; ++i)
        Tick();
    EXPECT_TRUE(ani->IsPlaying());
}

TEST_F(FrameAniTest, FrameOutsideTheSpritesFramesHidesIt) {
    sprite->TextureName = "Pair";
    sprite->Xframes = 2;
    sprite->NrOfFrames = 2;
    sprite->Apply();
    ani->Init();
    // The pair has frames 0 and 1. Frame 2 is still stored on the sprite but hides it, and a frame
    // within range shows it again.
    ani->SetDestSprite(2);
    EXPECT_FALSE(sprite->Visible());
    EXPECT_EQ(sprite->FrameNr, 2);
    ani->SetDestSprite(1);
    EXPECT_TRUE(sprite->Visible());
}

TEST_F(FrameAniTest, SequencePositionsCountEntriesOrTheirFrames) {
    ani->EnableAniSequenceFlag = true;
    ani->AniSequence.resize(3);
    // Counting frames, the entries cover positions 0-2, 3-4 and 5-8. Position 4 is thus one into
    // the second entry: 10 + 1 = 11. Position 20 lies past the end and gives 20 + 4 = 24.
    const int covers[3] = {3, 2, 4};
    for (int i = 0; i < 3; ++i) {
        ani->AniSequence[i].NrOfFramesToPlay = covers[i];
        ani->AniSequence[i].FrameNr = 10 * i;
    }
    ani->Init();
    struct Case {
        const char* what;
        bool countFrames;
        int position, frame, curFrame;
    };
    const Case cases[] = {
        {"counting frames: 4 is the second entry, its frame 1", true, 4, 11, 4},
        {"counting frames: past the end, one past the last entry's frames", true, 20, 24, 20},
        {"counting entries: 1 is the second entry", false, 1, 10, 1},
        {"counting entries: past the end is the last entry", false, 7, 20, 2},
    };
    for (const Case& k : cases) {
        ani->EnableAniSequenceNrOfFramesToPlayFlag = k.countFrames;
        ani->SetDestSprite(k.position);
        EXPECT_EQ(sprite->FrameNr, k.frame) << k.what;
        // Counting entries, a position past the end is pulled back to the last index, 2; counting
        // frames, it is kept as given.
        EXPECT_EQ(ani->CurFrame(), k.curFrame) << k.what;
    }
}

TEST_F(FrameAniTest, SequenceEntrySwitchesGridMaterialOffsetAndTime) {
    TexAtlasScript* other = MakeAtlas("Other", {Region("Glow", 64, 64)});
    // A second material is needed for AtlasMaterialNr 1 to name an existing one.
    other->AtlasMaterials.push_back(other->AtlasMaterials[0]);
    ani->EnableAniSequenceFlag = true;
    ani->AniSequence.resize(1);
    auto& e = ani->AniSequence[0];
    e.AtlasTex.TextureAtlas = Ref<TexAtlasScript>(other);
    e.AtlasTex.TextureName = "Glow";
    e.Xframes = 2;
    e.Yframes = 2;
    e.AtlasMaterialNr = 1;
    e.EnableFrameOffset = true;
    e.FrameOffset = 1;
    e.TimePerFrame = 0.5f;
    ani->Init();
    ani->SetDestSprite(0);
    EXPECT_EQ(sprite->GetCurrentTextureAtlas(), other);
    // Neither value is set directly: the 2 x 2 grid gives 4 frames, and the 64-wide region gives
    // cells of 32.
    EXPECT_EQ(sprite->NrOfFrames, 4);
    EXPECT_EQ(sprite->Width, 32.0f);
    EXPECT_EQ(sprite->AtlasMaterialNr, 1);
    EXPECT_EQ(sprite->FrameOffset, 1);
    // The entry's time replaces the 0.1 s set by the fixture.
    EXPECT_EQ(ani->TimePerFrame, 0.5f);
}

TEST_F(FrameAniTest, ChainedAnimationHandsOverAndRewindReturnsToTheFirst) {
    auto* library = NewNode("Library")->AddComponent<FrameAniContainerScript>();
    FrameAniContainerScript::AniProperties blink;
    blink.Name = "Blink";
    blink.EnableAniSequenceFlag = true;
    blink.BeginFrameNr = 0;
    blink.EndFrameNr = 0;
    blink.NrOfFramesToPlay = 0;
    blink.TimePerFrame = 0.1f;
    blink.AniSequence.resize(1);
    blink.AniSequence[0].FrameNr = 2;
    blink.AniSequence[0].NextFrameAniName = "Glow";
    FrameAniContainerScript::AniProperties glow = blink;
    glow.Name = "Glow";
    glow.EndFrameNr = 2;
    // Fresh entries also drop the link copied from Blink, which would otherwise make Glow hand
    // over to itself.
    glow.AniSequence.assign(3, {});
    for (int i = 0; i < 3; ++i)
        glow.AniSequence[i].FrameNr = 5 + i;
    library->Animations = {blink, glow};

    ani->FrameAniContainer = Ref<FrameAniContainerScript>(library);
    ani->FrameAniName = "Blink";
    ani->Init();
    // Init alone already shows the first entry, before Run.
    EXPECT_EQ(sprite->FrameNr, 2);
    ani->Run();
    std::vector<int> shown;
    for (int i = 0; i < 5; ++i) {
        Tick();
        shown.push_back(sprite->FrameNr);
    }
    // The first tick leaves Blink's single entry and shows Glow's first one straight away. Glow
    // has no step limit, so after 7 it wraps to 5.
    EXPECT_EQ(shown, (std::vector<int>{5, 6, 7, 5, 6}));
    EXPECT_EQ(ani->FrameAniName, "Glow");

    // The handover overwrote FrameAniName, so rewinding relies on the component remembering the
    // name it began with.
    ani->StopAndRewind();
    EXPECT_EQ(ani->FrameAniName, "Blink");
    EXPECT_EQ(sprite->FrameNr, 2);
    EXPECT_EQ(ani->Status(), Status::FRAMEANI_STOPPED);
}

TEST_F(FrameAniTest, DuplicateNamesInALibraryKeepTheFirstAndAreReportedOnce) {
    auto* library = NewNode("Library")->AddComponent<FrameAniContainerScript>();
    FrameAniContainerScript::AniProperties a;
    a.Name = "Blink";
    a.EndFrameNr = 3;
    FrameAniContainerScript::AniProperties b = a;
    b.EndFrameNr = 7;
    // Two entries repeat the name and Apply runs twice, yet one warning is expected in total.
    library->Animations = {a, b, b};
    LogCapture log;
    library->Apply();
    library->Apply();
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1u);
    EXPECT_TRUE(log.Contains("AnimationName: Blink   already exists!", LogLevel::WARNING));
    EXPECT_EQ(library->GetPropertiesByName("Blink")->EndFrameNr, 3);
    EXPECT_EQ(library->GetPropertiesByName("Glow"), nullptr);
}

TEST_F(FrameAniTest, RunInAFrameStepsOnlyInALaterOne) {
    // A frame time far below one engine frame makes a step due at once, so the frame rule alone
    // holds it back. Neither the second Run nor SubUpdate within the same engine frame may step.
    ani->TimePerFrame = 0.001f;
    engine.RunFrame();
    ani->Run();
    ani->Run();
    ani->SubUpdate();
    EXPECT_EQ(sprite->FrameNr, 0);
    engine.RunFrame();
    // About 16 frame times fit into one engine frame, yet a single step is taken.
    EXPECT_EQ(sprite->FrameNr, 1);
}

TEST_F(FrameAniTest, OnTheVirtualClockStepsComeEveryTimePerFrameOfGameTime) {
    struct Case {
        const char* what;
        float timeScale;
        bool realTime;
        int frame;
    };
    const Case cases[] = {
        {"0.25 s a frame: two steps in 34 ticks of 1/60 s", 1.0f, false, 2},
        {"game time stopped", 0.0f, false, 0},
        {"real time runs on when game time stops", 0.0f, true, 2},
    };
    for (const Case& k : cases) {
        Engine own;
        own.AddService(std::make_unique<Renderer>());
        Time::TimeScale(k.timeScale);
        TexAtlasScript* a = own.ActiveScene().CreateNode("Atlas")->AddComponent<TexAtlasScript>();
        a->Atlas = {Region("Strip", 160, 16)};
        Node* n = own.ActiveScene().CreateNode("Light");
        auto* s = n->AddComponent<SpriteScript>();
        s->TextureAtlas = Ref<TexAtlasScript>(a);
        s->TextureName = "Strip";
        s->Xframes = 10;
        s->NrOfFrames = 10;
        auto* x = n->AddComponent<SpriteFrameAniScript>();
        x->RunAtStartFlag = true;
        x->TimePerFrame = 0.25f;
        x->EndFrameNr = 9;
        x->NrOfFramesToPlay = 0;
        x->IgnoreTimeScaleFlag = k.realTime;
        // The first frame starts the animation and 34 remain to time it: 34 / 60 is about 0.57 s,
        // enough for the steps at 0.25 s and 0.5 s but not for the one at 0.75 s.
        own.Run(35);
        EXPECT_EQ(s->FrameNr, k.frame) << k.what;
    }
}

}  // namespace
