// Digit displays: which frame each place shows, hidden and blank places, proportional
// spacing, alignment, and counting on the engine's virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "SpriteTestScene.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "sprites/SpriteDigitsScript.h"

namespace {

using X = SpriteDigitsScript::Xalignments;

// The tests build a digits object over child sprites, give it a value and read the result back
// from the sprites, so they check what is displayed as well as what Value() answers. A test moves
// the clock by running engine frames, which lets it catch a count between two steps. Digits() is
// keyed by place value (1, 10, 100) in rising order, so the helpers below list the ones place
// first.
class DigitsTest : public SpriteTestScene {
protected:
    DigitsTest() {
        TexAtlasScript::TexProperties ten = Region("Ten", 240, 32);
        ten.FramesEnabledFlag = true;
        ten.Xframes = 10;
        ten.Yframes = 1;
        ten.NrOfFramesEnabledFlag = true;
        ten.NrOfFrames = 10;
        // 264 / 11 gives the same 24-wide cell as 240 / 10, so either strip fits the 24-unit
        // spacing used in MakeDigits. The extra frame is there for blank places.
        TexAtlasScript::TexProperties eleven = Region("Eleven", 264, 32, 0, 32);
        eleven.FramesEnabledFlag = true;
        eleven.Xframes = 11;
        eleven.Yframes = 1;
        eleven.NrOfFramesEnabledFlag = true;
        eleven.NrOfFrames = 11;
        atlas = MakeAtlas("Atlas", {ten, eleven}, 512);
    }

    // A digits object with `places` places 24 units apart, the ones place at the object's
    // origin and the higher places to its left; `setUp` sets the fields before it wakes.
    template <class F>
    SpriteDigitsScript* MakeDigits(int places, const char* region, F setUp) {
        Node* node = NewNode("Digits");
        // The object stays inactive until its children and fields are in place, because the
        // component has its list of places as soon as it is activated.
        node->SetActive(false);
        for (int k = 0; k < places; ++k) {
            // The child's name is the power of ten it stands for: "0" is the ones place, "2" the
            // hundreds place at x = -48.
            Node* child = engine.ActiveScene().CreateNode(std::to_string(k), node);
            child->LocalPosition({-24.0f * k, 0.0f, 0.0f});
            auto* sprite = child->AddComponent<SpriteScript>();
            sprite->TextureAtlas = Ref<TexAtlasScript>(atlas);
            sprite->TextureName = region;
        }
        auto* digits = node->AddComponent<SpriteDigitsScript>();
        setUp(*digits);
        node->SetActive(true);
        engine.RunFrame();  // Start, as after a scene load
        return digits;
    }
    SpriteDigitsScript* MakeDigits(int places, const char* region) {
        return MakeDigits(places, region, [](SpriteDigitsScript&) {});
    }

    // Hidden places are listed too, with whatever frame they hold, so the result has one entry per
    // place.
    static std::vector<int> Frames(const SpriteDigitsScript& d) {
        std::vector<int> frames;
        for (const auto& [place, digit] : d.Digits())
            frames.push_back(digit.Sprite()->FrameNr);
        return frames;
    }
    static std::vector<bool> Shown(const SpriteDigitsScript& d) {
        std::vector<bool> shown;
        for (const auto& [place, digit] : d.Digits())
            shown.push_back(digit.Sprite()->Visible());
        return shown;
    }
    // The number the visible places show (frames counted 0..9 upwards).
    static int64_t Shows(const SpriteDigitsScript& d) {
        // Frame 10, the blank of the eleven-frame strip, adds nothing: frames {5, 0, 3, 10} give 5
        // + 0 + 300 = 305. The sum has no sign and holds only where frame and digit are equal, so
        // not for a descending or blank-first strip.
        int64_t value = 0;
        for (const auto& [place, digit] : d.Digits())
            if (digit.Sprite()->Visible() && digit.Sprite()->FrameNr < 10)
                value += place * digit.Sprite()->FrameNr;
        return value;
    }

    // Runs frames until the count ends (at most `limit` frames); answers the frames run.
    int RunCount(const SpriteDigitsScript& d, int limit = 10000) {
        int frames = 0;
        // The flag is tested before each frame, so a count that has already ended answers 0. A
        // count that never ends answers `limit` instead of hanging the test.
        while (d.IsAnimatingFlag() && frames < limit) {
            engine.RunFrame();
            ++frames;
        }
        return frames;
    }

    TexAtlasScript* atlas = nullptr;
};

// With eleven frames an unused place stays visible on the blank frame and still counts as visible;
// with ten there is no blank, so its sprite is hidden and left on frame 0. ShowMinDigits decides
// how many leading zeros survive: 7 with a minimum of 3 shows 007, and 0 with a minimum of 0 shows
// nothing.
TEST_F(DigitsTest, LeadingPlacesAreBlankOnElevenFramesAndHiddenOnTen) {
    struct Case {
        const char* region;
        int64_t value;
        int showMinDigits;
        std::vector<int> frames;  // ones place first
        std::vector<bool> shown;
        int visible;
    };
    const Case cases[] = {
        {"Eleven", 305, 1, {5, 0, 3, 10}, {true, true, true, true}, 4},
        {"Ten", 305, 1, {5, 0, 3, 0}, {true, true, true, false}, 3},
        {"Ten", 0, 0, {0, 0, 0, 0}, {false, false, false, false}, 0},
        {"Ten", 0, 1, {0, 0, 0, 0}, {true, false, false, false}, 1},
        {"Ten", 7, 3, {7, 0, 0, 0}, {true, true, true, false}, 3},
        {"Eleven", -42, 1, {2, 4, 10, 10}, {true, true, true, true}, 4},
    };
    for (const Case& c : cases) {
        SpriteDigitsScript* d = MakeDigits(4, c.region, [&](SpriteDigitsScript& s) {
            s.HideUnusedDigitsFlag = true;
            s.ShowMinDigits = c.showMinDigits;
        });
        d->Value(c.value);
        EXPECT_EQ(Frames(*d), c.frames) << c.region << " " << c.value;
        EXPECT_EQ(Shown(*d), c.shown) << c.region << " " << c.value;
        EXPECT_EQ(d->NrOfVisibleDigits(), c.visible) << c.region << " " << c.value;
        // The display drops the sign, so -42 shows as 42, but the value itself keeps it.
        EXPECT_EQ(d->Value(), c.value);
    }
}

// Descending order puts digit 3 on frame 9 - 3 = 6, and a blank at the front moves each digit up
// by one: 3 becomes 4 and 6 becomes 7. FrameNrToDigit has to undo the same mapping.
TEST_F(DigitsTest, FrameOrderFollowsTheFlags) {
    struct Case {
        bool descending, blankFirst;
        int frameOfThree;
    };
    for (const Case c :
         {Case{false, false, 3}, Case{false, true, 4}, Case{true, false, 6}, Case{true, true, 7}}) {
        SpriteDigitsScript* d = MakeDigits(1, "Eleven", [&](SpriteDigitsScript& s) {
            s.DescendingOrderFlag = c.descending;
            s.UnusedDigitFirstFrameFlag = c.blankFirst;
        });
        d->Value(3);
        EXPECT_EQ(Frames(*d)[0], c.frameOfThree);
        EXPECT_EQ(d->FrameNrToDigit(c.frameOfThree), 3);
    }
}

TEST_F(DigitsTest, BlankFrameIsTheFirstWhenTheFlagSaysSo) {
    SpriteDigitsScript* d = MakeDigits(3, "Eleven", [](SpriteDigitsScript& s) {
        s.HideUnusedDigitsFlag = true;
        s.UnusedDigitFirstFrameFlag = true;
        s.ShowMinDigits = 1;
    });
    d->Value(9);
    // With the blank on frame 0, digit 9 moves to frame 10. The two unused places show frame 0,
    // which is the blank here and not a zero; a zero would be frame 1.
    EXPECT_EQ(Frames(*d), (std::vector<int>{10, 0, 0}));
}

TEST_F(DigitsTest, FrameOffsetSelectsAnotherDigitSetOnEverySprite) {
    SpriteDigitsScript* d = MakeDigits(2, "Eleven", [](SpriteDigitsScript& s) { s.DefaultFrameOffset = 2; });
    for (const auto& [place, digit] : d->Digits())
        EXPECT_EQ(digit.Sprite()->FrameOffset, 2);
    d->SetFrameOffset(5);
    // The second call checks that the offset is set and not added: it stays 5.
    d->SetFrameOffset(5);
    for (const auto& [place, digit] : d->Digits())
        EXPECT_EQ(digit.Sprite()->FrameOffset, 5);
}

// 10^18 is the largest power of ten that an int64_t holds, so "19" cannot be a place value. Places
// may have gaps: "1" has no sprite, yet "2" still becomes the hundreds place.
TEST_F(DigitsTest, OnlyChildrenNamedZeroToEighteenWithSpritesArePlaces) {
    Node* node = NewNode("Digits");
    node->SetActive(false);
    for (const char* name : {"0", "2", "19", "-1", "x", "02"}) {
        auto* sprite = engine.ActiveScene().CreateNode(name, node)->AddComponent<SpriteScript>();
        sprite->TextureAtlas = Ref<TexAtlasScript>(atlas);
        sprite->TextureName = "Ten";
    }
    engine.ActiveScene().CreateNode("1", node);  // no sprite
    auto* d = node->AddComponent<SpriteDigitsScript>();
    node->SetActive(true);
    // No frame has run yet, so this also checks that the places are known right after activation.
    std::vector<int64_t> places;
    for (const auto& [place, digit] : d->Digits())
        places.push_back(place);
    // "02" reads as place 2 again and is skipped as a duplicate.
    EXPECT_EQ(places, (std::vector<int64_t>{1, 100}));
}

TEST_F(DigitsTest, WithoutDigitChildrenTheValueIsStillKept) {
    auto* d = NewNode("Credits")->AddComponent<SpriteDigitsScript>();
    d->Value(10000);
    EXPECT_EQ(d->Value(), 10000);
    // An animated change has no place to count on here, so it must arrive at once and leave no
    // count running.
    d->SetValue(9990, true);
    EXPECT_EQ(d->Value(), 9990);
    EXPECT_FALSE(d->IsAnimatingFlag());
}

TEST_F(DigitsTest, NarrowDigitsMoveTowardsTheOnesPlace) {
    SpriteDigitsScript* d = MakeDigits(3, "Ten", [](SpriteDigitsScript& s) {
        s._ProportionalFontFlag = true;
        s.DigitOneWidth = 0.5f;
    });
    auto xs = [&] {
        std::vector<float> x;
        for (const auto& [place, digit] : d->Digits())
            x.push_back(digit.Sprite()->GetNode().LocalPosition().x);
        return x;
    };
    d->Value(111);
    // Each 1 frees half a cell; neighbours close up by half of each one's freed width.
    EXPECT_EQ(xs(), (std::vector<float>{0.0f, -12.0f, -24.0f}));
    // The 0 keeps its full cell. The ones digit gives up 6 units, so the tens move from -24 to
    // -18; the hundreds gain that 6 and 6 of their own, from -48 to -36.
    d->Value(101);
    EXPECT_EQ(xs(), (std::vector<float>{0.0f, -18.0f, -36.0f}));
    // Full-width digits return to their first positions, so the shifts are worked out from the
    // original layout and do not pile up from value to value.
    d->Value(888);
    EXPECT_EQ(xs(), (std::vector<float>{0.0f, -24.0f, -48.0f}));
}

TEST_F(DigitsTest, WidthListAndOffsetsShiftTheGlyphs) {
    SpriteDigitsScript* d = MakeDigits(2, "Ten", [](SpriteDigitsScript& s) {
        s._ProportionalFontFlag = true;
        // Both lists are indexed by digit, so just the 7 is half as wide and shifted in its cell.
        s._DigitWidthList = {1, 1, 1, 1, 1, 1, 1, 0.5f, 1, 1};
        s._DigitOffsetList = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
    });
    d->Value(77);
    // The ones 7 sits at the right of its cell: nothing freed towards the tens; the tens 7,
    // shifted right as well, moves a whole freed half cell.
    EXPECT_FLOAT_EQ(d->Digits().at(10).Sprite()->GetNode().LocalPosition().x, -24.0f + 12.0f);
    EXPECT_EQ(d->GetDigitWidth(1), 1.0f);
    // A digit beyond the end of the list gets offset 0.
    EXPECT_EQ(d->GetDigitOffset(12), 0.0f);
}

// The object moves so that the chosen edge lands on x = 0: the right edge at 12 needs -12, the
// left edge at -60 needs 60, and the middle at -24 needs 24.
TEST_F(DigitsTest, AlignmentPutsTheChosenEdgeOnTheObjectsPlaceAndUndoesTheLastShift) {
    struct Case {
        X align;
        float x;  // the object's x after showing 305 with the thousands hidden
    };
    // The visible places span -60 .. 12 (cells of 24 centred on 0, -24, -48).
    for (const Case c : {Case{X::ALIGN_RIGHT, -12.0f}, Case{X::ALIGN_LEFT, 60.0f},
                         Case{X::ALIGN_CENTER, 24.0f}, Case{X::ALIGN_NONE, 0.0f}}) {
        SpriteDigitsScript* d = MakeDigits(4, "Ten", [&](SpriteDigitsScript& s) {
            s.HideUnusedDigitsFlag = true;
            s.ShowMinDigits = 1;
            s.Xalign = c.align;
        });
        d->Value(305);
        // Applying again without a change must not shift the object a second time.
        d->Apply();
        EXPECT_FLOAT_EQ(d->GetNode().LocalPosition().x, c.x) << static_cast<int>(c.align);
        // Showing 5 leaves one visible cell and so another width. Back at 305 the object must
        // stand where it was, which fails if the shift made for 5 is not taken back first.
        d->Value(5);
        d->Value(305);
        EXPECT_FLOAT_EQ(d->GetNode().LocalPosition().x, c.x) << static_cast<int>(c.align);
    }
}

TEST_F(DigitsTest, TopAlignmentHangsTheDigitsBelowTheObjectsPlace) {
    SpriteDigitsScript* d = MakeDigits(
        2, "Ten", [](SpriteDigitsScript& s) { s.Yalign = SpriteDigitsScript::Yalignments::ALIGN_TOP; });
    d->Value(12);
    // The cells are 32 high and centred on the object, so hanging them below its place moves it
    // down by 32 / 2 = 16.
    EXPECT_FLOAT_EQ(d->GetNode().LocalPosition().y, -16.0f);
    d->Yalign = SpriteDigitsScript::Yalignments::ALIGN_NONE;
    // Changing the field takes effect with Apply, which must also remove the earlier shift of -16.
    d->Apply();
    EXPECT_FLOAT_EQ(d->GetNode().LocalPosition().y, 0.0f);
}

// Step is negative although the count goes up, so its size matters and its sign does not. With a
// MaxTime of 3 s the step grows to trunc(0.1 x 1000 / 3) + 1 = 34, so that the count fits the
// time.
TEST_F(DigitsTest, CountingTakesVisibleStepsOnTheVirtualClock) {
    struct Case {
        float maxTime;
        float duration;
        int64_t firstStep;
    };
    for (const Case c : {Case{0.0f, 15.0f, 10}, Case{3.0f, 3.0f, 34}}) {
        SpriteDigitsScript* d = MakeDigits(4, "Ten", [&](SpriteDigitsScript& s) {
            s.Step = -10;
            s.TimePerFrame = 0.1f;
            s.MaxTime = c.maxTime;
            s.DropFrameFlag = false;
        });
        d->SetValue(1000, true);
        // Value() answers the target at once, while the sprites are still on their way to it.
        EXPECT_EQ(d->Value(), 1000);
        // SetValue has already taken the first step. This frame is shorter than TimePerFrame, so
        // the display must still stand on that step.
        engine.RunFrame();
        EXPECT_TRUE(d->IsAnimatingFlag());
        EXPECT_FLOAT_EQ(d->AnimationDuration(), c.duration);
        EXPECT_EQ(Shows(*d), c.firstStep);
        int64_t last = Shows(*d);
        while (d->IsAnimatingFlag()) {
            engine.RunFrame();
            const int64_t now = Shows(*d);
            EXPECT_GE(now, last);
            // The last step has to be cut short: 29 steps of 34 reach 986, and a full thirtieth
            // would show 1020.
            EXPECT_LE(now, 1000);
            last = now;
        }
        EXPECT_EQ(Shows(*d), 1000);
        EXPECT_EQ(d->Value(), 1000);
    }
}

TEST_F(DigitsTest, DroppedFramesTakeBiggerSteps) {
    SpriteDigitsScript* d = MakeDigits(3, "Ten", [](SpriteDigitsScript& s) { s.TimePerFrame = 0.01f; });
    engine.RunFrame();
    d->SetValue(100, true);
    // A frame of 1/60 s holds one whole step of 0.01 s and a part of the next: two steps.
    EXPECT_EQ(Shows(*d), 2);
    d->DropFrameFlag = false;
    d->SetValue(0, true);
    // The count down starts from the old target 100, not from the 2 on display, and without
    // dropped frames it takes a single step to 99.
    EXPECT_EQ(Shows(*d), 99);
}

TEST_F(DigitsTest, SettingTheTargetAgainWhileCountingChangesNothingButWithoutAnimationItArrives) {
    SpriteDigitsScript* d = MakeDigits(3, "Ten", [](SpriteDigitsScript& s) { s.AnimationFlag = true; });
    d->Value(500);
    engine.RunFrame();
    const int64_t midway = Shows(*d);
    // Were this taken as a new count, it would start from its own target and end at once. The
    // running count must go on instead.
    d->Value(500);
    for (int i = 0; i < 12; ++i)
        engine.RunFrame();
    EXPECT_TRUE(d->IsAnimatingFlag());
    EXPECT_GT(Shows(*d), midway);
    // SetValue chooses animation per call, whatever AnimationFlag says. The value is the same as
    // before, yet the call must still finish the running count.
    d->SetValue(500, false);
    EXPECT_FALSE(d->IsAnimatingFlag());
    EXPECT_EQ(Shows(*d), 500);
}

TEST_F(DigitsTest, ASecondCountStartsFromTheFirstOnesTarget) {
    SpriteDigitsScript* d = MakeDigits(3, "Ten", [](SpriteDigitsScript& s) {
        s.AnimationFlag = true;
        s.Step = 100;
    });
    d->Value(500);
    engine.RunFrame();
    EXPECT_EQ(Shows(*d), 100);
    // The new count's first step goes from 500, not from the 100 on display.
    d->Value(300);
    EXPECT_EQ(Shows(*d), 400);
    // The direction follows from the two targets: 500 to 300 counts down, although the display had
    // been counting up.
    RunCount(*d);
    EXPECT_EQ(Shows(*d), 300);
}

TEST_F(DigitsTest, DisablingEndsTheCountOnItsTarget) {
    SpriteDigitsScript* d = MakeDigits(3, "Ten", [](SpriteDigitsScript& s) { s.AnimationFlag = true; });
    d->Value(900);
    engine.RunFrame();
    // No frame runs after this, so the jump to the target has to happen within the call.
    d->Enabled(false);
    EXPECT_FALSE(d->IsAnimatingFlag());
    EXPECT_EQ(Shows(*d), 900);
}

TEST_F(DigitsTest, DeactivatingTheObjectEndsTheCountOnItsTarget) {
    SpriteDigitsScript* d = MakeDigits(3, "Ten", [](SpriteDigitsScript& s) { s.AnimationFlag = true; });
    d->Value(900);
    engine.RunFrame();
    // Deactivating the node must end the count just as disabling the component does, again without
    // another frame.
    d->GetNode().SetActive(false);
    EXPECT_FALSE(d->IsAnimatingFlag());
    EXPECT_EQ(Shows(*d), 900);
    // Inactive, a new value shows at once.
    d->Value(250);
    EXPECT_EQ(Shows(*d), 250);
}

// A zero step makes no progress and a zero TimePerFrame gives no pace, so neither can drive a
// count. Each combination must end within one frame on the target instead of running on or
// dividing by zero.
TEST_F(DigitsTest, ACountWithoutStepsOrTimeArrivesAtOnce) {
    struct Case {
        int step;
        float timePerFrame;
    };
    for (const Case c : {Case{0, 0.1f}, Case{5, 0.0f}, Case{0, 0.0f}}) {
        SpriteDigitsScript* d = MakeDigits(3, "Ten", [&](SpriteDigitsScript& s) {
            s.AnimationFlag = true;
            s.Step = c.step;
            s.TimePerFrame = c.timePerFrame;
        });
        d->Value(777);
        EXPECT_LE(RunCount(*d, 5), 1) << c.step << " " << c.timePerFrame;
        EXPECT_FALSE(d->IsAnimatingFlag());
        EXPECT_EQ(Shows(*d), 777);
    }
}

// MaxTime supplies the step that Step leaves out. The + 1 makes the count fit: nine steps of 11
// reach 99 and the tenth lands on 100, ten steps of 0.1 s within the 1 s allowed.
TEST_F(DigitsTest, AStepOfZeroWithAMaxTimeCountsWithTheStepTheTimeAllows) {
    SpriteDigitsScript* d = MakeDigits(3, "Ten", [](SpriteDigitsScript& s) {
        s.AnimationFlag = true;
        s.Step = 0;
        s.MaxTime = 1.0f;
        s.DropFrameFlag = false;
    });
    d->Value(100);
    engine.RunFrame();
    EXPECT_TRUE(d->IsAnimatingFlag());
    EXPECT_EQ(Shows(*d), 11);  // trunc(0.1 x 100 / 1) + 1
    RunCount(*d);
    EXPECT_EQ(Shows(*d), 100);
}

TEST_F(DigitsTest, CountingInRealTimeGoesOnWhileGameTimeStands) {
    SpriteDigitsScript* d = MakeDigits(3, "Ten", [](SpriteDigitsScript& s) {
        s.AnimationFlag = true;
        s.IgnoreTimeScaleFlag = true;
        s.Step = 10;
    });
    Time::TimeScale(0.0f);
    d->Value(100);
    // Reaching 200 frames would mean the count stood still with game time. EXPECT, unlike ASSERT,
    // goes on after a failure, so the time scale below is restored either way.
    EXPECT_LT(RunCount(*d, 200), 200);
    EXPECT_EQ(Shows(*d), 100);
    // The time scale is static and would carry over into later tests.
    Time::TimeScale(1.0f);
}

// MakeDigits is not used because it runs the first frame itself, and this count has to begin
// before that frame.
TEST_F(DigitsTest, ACountStartedBeforeTheFirstFrameKeepsItsDisplayAtStart) {
    Node* node = NewNode("Digits");
    auto* sprite = engine.ActiveScene().CreateNode("0", node)->AddComponent<SpriteScript>();
    sprite->TextureAtlas = Ref<TexAtlasScript>(atlas);
    sprite->TextureName = "Ten";
    sprite->Apply();
    auto* d = node->AddComponent<SpriteDigitsScript>();
    d->SetValue(9, true);
    EXPECT_EQ(Shows(*d), 1);
    engine.RunFrame();  // Start
    // Start must neither put the display back to 0 nor jump to the target 9.
    EXPECT_EQ(Shows(*d), 1);
    RunCount(*d);
    EXPECT_EQ(Shows(*d), 9);
}

TEST_F(DigitsTest, TheCountingSoundsHaveTheirOwnSourcesAndALoopingTickEndsWithTheCount) {
    const auto tick = AudioClip::Create("digits-tick", 8000, 1, std::vector<int16_t>(800, 1000));
    const auto end = AudioClip::Create("digits-end", 8000, 1, std::vector<int16_t>(800, 1000));
    SpriteDigitsScript* d = MakeDigits(3, "Ten", [&](SpriteDigitsScript& s) {
        s.AniSound = tick;
        s.EndAniSound = end;
        s.AniSoundEnabledFlag = true;
        s.AniSoundLoopFlag = true;
        s.PlayEndAniSoundFlag = true;
        s.AnimationFlag = true;
        s.Step = 10;
    });
    const auto sources = d->GetNode().GetComponents<AudioSource>();
    // ASSERT ends the test here on a wrong count, before the sources are indexed below. The
    // component added both itself, the tick first and the end sound second.
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0]->Clip(), tick);
    EXPECT_EQ(sources[1]->Clip(), end);
    // With play-on-awake the tick would sound as soon as the object wakes, without any count.
    EXPECT_FALSE(sources[0]->PlayOnAwake());
    d->Value(100);
    // The loop is switched on by the call that starts the count, before any frame runs.
    EXPECT_TRUE(sources[0]->Loop());
    RunCount(*d);
    EXPECT_FALSE(sources[0]->Loop());
    // A count cut short switches the loop off as well.
    d->Value(0);
    EXPECT_TRUE(sources[0]->Loop());
    d->SetValue(50, false);
    EXPECT_FALSE(sources[0]->Loop());
}

TEST_F(DigitsTest, FindAnswersTheComponentOfANamedObject) {
    SpriteDigitsScript* d = MakeDigits(1, "Ten");
    EXPECT_EQ(SpriteDigitsScript::Find("Digits"), d);
    EXPECT_EQ(SpriteDigitsScript::Find(&d->GetNode()), d);
    EXPECT_EQ(SpriteDigitsScript::Find("Nowhere"), nullptr);
    // The cast selects the overload that takes a node; a null node answers null, as an unknown
    // name does.
    EXPECT_EQ(SpriteDigitsScript::Find(static_cast<const Node*>(nullptr)), nullptr);
}

}  // namespace
