// Button visuals: off, on, disabled, flashing and tips on the button's sprite; the busy symbol
// and the fade helper beside them.
#include <gtest/gtest.h>

#include <cmath>

#include "SpriteTestScene.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "sprites/BusyRotateScript.h"
#include "sprites/ButtonScript.h"
#include "sprites/FadeInOut.h"
#include "sprites/SpriteFrameAniScript.h"

namespace {

// Picture numbers inside one set. The atlas holds two sets in this order, so a frame offset of 3
// reaches the same three states in the second set.
constexpr int OFF = 0, ON = 1, DISABLED = 2;

class ButtonTest : public SpriteTestScene {
protected:
    ButtonTest() {
        TexAtlasScript::TexProperties pictures = Region("Button", 192, 32);
        pictures.FramesEnabledFlag = true;
        // Six pictures across 192 texels make each one 32 texels wide, as wide as the region is
        // high.
        pictures.Xframes = 6;  // two sets of off, on, disabled
        pictures.Yframes = 1;
        pictures.NrOfFramesEnabledFlag = true;
        pictures.NrOfFrames = 6;
        atlas = MakeAtlas("Atlas", {pictures});
    }

    // A button whose flashing steps between its off and on pictures.
    ButtonScript* MakeButton(const std::string& name) {
        Node* node = NewNode(name);
        // The node stays inactive until the atlas, the frame range and the button's reference to
        // its animation are set, so the components wake with complete fields.
        node->SetActive(false);
        auto* sprite = node->AddComponent<SpriteScript>();
        sprite->TextureAtlas = Ref<TexAtlasScript>(atlas);
        sprite->TextureName = "Button";
        auto* ani = node->AddComponent<SpriteFrameAniScript>();
        ani->BeginFrameNr = OFF;
        ani->EndFrameNr = ON;
        ani->NrOfFramesToPlay = 0;
        auto* button = node->AddComponent<ButtonScript>();
        button->FrameAni = Ref<SpriteFrameAniScript>(ani);
        node->SetActive(true);
        engine.RunFrame();
        return button;
    }

    static SpriteScript& Sprite(ButtonScript* b) { return *b->GetNode().GetComponent<SpriteScript>(); }
    static int Picture(ButtonScript* b) { return Sprite(b).FrameNr; }
    void RunSeconds(float seconds) {
        // Whole frames are run until the game clock reaches the end, so the wait can overshoot by
        // part of a frame. Tests built on it leave slack for that.
        const double end = Time::GameTime() + seconds;
        while (Time::GameTime() < end)
            engine.RunFrame();
    }

    TexAtlasScript* atlas = nullptr;
};

TEST_F(ButtonTest, OnAndOffShowTheirPictures) {
    ButtonScript* b = MakeButton("Start");
    EXPECT_EQ(Picture(b), OFF);
    b->OnOff(true);
    EXPECT_EQ(Picture(b), ON);
    EXPECT_TRUE(b->IsOnFlag());
    b->OnOff(false);
    EXPECT_EQ(Picture(b), OFF);
    EXPECT_FALSE(b->IsOnFlag());
}

TEST_F(ButtonTest, ATipShowsTheOnPictureForItsTimeWhileTheButtonStaysOff) {
    ButtonScript* b = MakeButton("Start");
    b->Tip();
    EXPECT_TRUE(b->IsTipActiveFlag());
    EXPECT_FALSE(b->IsOnFlag());
    EXPECT_EQ(Picture(b), ON);
    RunSeconds(0.1f);
    EXPECT_EQ(Picture(b), ON);
    // With the wait above, about 0.25 s have passed. The tip must therefore last longer than 0.1 s
    // and be over by then.
    RunSeconds(0.15f);
    EXPECT_FALSE(b->IsTipActiveFlag());
    EXPECT_EQ(Picture(b), OFF);
}

TEST_F(ButtonTest, OnOffDuringATipEndsItAtOnce) {
    ButtonScript* b = MakeButton("Start");
    b->Tip();
    engine.RunFrame();
    b->OnOff(true);
    EXPECT_FALSE(b->IsTipActiveFlag());
    EXPECT_EQ(Picture(b), ON);
    EXPECT_TRUE(b->IsOnFlag());
    RunSeconds(0.3f);  // the ended tip does not come back to switch it off
    EXPECT_EQ(Picture(b), ON);
}

TEST_F(ButtonTest, DisablingTheComponentEndsATipOnTheOffPicture) {
    ButtonScript* b = MakeButton("Start");
    b->Tip();
    // This switches the component itself off and leaves the off picture, unlike Enable(false),
    // which keeps the component and shows the disabled picture.
    b->Enabled(false);
    EXPECT_FALSE(b->IsTipActiveFlag());
    EXPECT_EQ(Picture(b), OFF);
}

TEST_F(ButtonTest, ADisabledButtonKeepsItsPictureAndEnablingShowsWhatWasAskedMeanwhile) {
    ButtonScript* b = MakeButton("Double");
    b->Enable(false);
    EXPECT_EQ(Picture(b), DISABLED);
    // A request made while disabled changes the flags at once but not the sprite. The long wait
    // below would reveal a flash that still stepped the pictures.
    b->Flash(0.25f);
    EXPECT_EQ(Picture(b), DISABLED);
    EXPECT_TRUE(b->IsOnFlag());
    EXPECT_TRUE(b->IsFlashingFlag());
    RunSeconds(1.0f);
    EXPECT_EQ(Picture(b), DISABLED);
    b->Enable(true);
    // Enabling applies the remembered on state as a steady picture: the flash itself is dropped,
    // and the next second confirms that it does not resume.
    EXPECT_EQ(Picture(b), ON);
    EXPECT_FALSE(b->IsFlashingFlag());
    RunSeconds(1.0f);
    EXPECT_EQ(Picture(b), ON);
}

TEST_F(ButtonTest, DisablingForgetsTheOnState) {
    ButtonScript* b = MakeButton("Repeat");
    b->OnOff(true);
    // The order matters: an on state set before disabling is lost, whereas one asked for while
    // disabled, as in the test above, survives until the button is enabled.
    b->Enable(false);
    EXPECT_EQ(Picture(b), DISABLED);
    b->Enable(true);
    EXPECT_EQ(Picture(b), OFF);
    EXPECT_FALSE(b->IsOnFlag());
}

TEST_F(ButtonTest, FlashAndFlashInvAlternate) {
    ButtonScript* a = MakeButton("A");
    ButtonScript* b = MakeButton("B");
    a->Flash(0.1f);
    b->FlashInv(0.1f);
    int changes = 0, last = Picture(a);
    for (int frame = 0; frame < 60; ++frame) {
        engine.RunFrame();
        // Both buttons use the same two pictures and the same period, so starting on opposite ones
        // must keep them different in each frame.
        EXPECT_NE(Picture(a), Picture(b)) << "frame " << frame;
        if (Picture(a) != last) ++changes;
        last = Picture(a);
    }
    // Sixty frames would give about ten changes; asking for eight leaves room for where the steps
    // fall between frames.
    EXPECT_GE(changes, 8);  // one second at 0.1 s a picture
    a->OnOff(false);
    EXPECT_FALSE(a->IsFlashingFlag());
    engine.RunFrame();
    // Half a second would hold about five more steps if the flash were still running.
    RunSeconds(0.5f);
    EXPECT_EQ(Picture(a), OFF);
}

TEST_F(ButtonTest, FrameOffsetsChooseAPictureSetAndTheDefaultIsTheOneAtCreation) {
    ButtonScript* b = MakeButton("Chip");
    // Offset 3 plus ON picks picture 4 of the region. The next call names no offset and so returns
    // to 0, the one the sprite had when the button was made.
    b->OnOff(true, 3);
    EXPECT_EQ(Sprite(b).FrameOffset, 3);
    b->OnOff(false);
    EXPECT_EQ(Sprite(b).FrameOffset, 0);
    b->Enable(false, 3);
    b->OnOff(true, 0);  // disabled: the sprite is left alone
    EXPECT_EQ(Sprite(b).FrameOffset, 3);
}

TEST_F(ButtonTest, AButtonIsAnOnButtonScript) {
    ButtonScript* b = MakeButton("Start");
    EXPECT_EQ(b->GetNode().GetComponent<OnButtonScript>(), b);
}

TEST_F(ButtonTest, TheBusySymbolTurnsClockwiseAtHalfATurnASecond) {
    auto* busy = NewNode("Busy")->AddComponent<BusyRotateScript>();
    engine.RunFrame();
    const glm::quat start = busy->GetNode().LocalRotation();
    // Half a second at half a turn a second is a quarter turn, measured from the rotation stored
    // after the first frame.
    RunSeconds(0.5f);
    // A quarter turn clockwise: about the view axis by -90 degrees.
    const glm::quat turned = glm::inverse(start) * busy->GetNode().LocalRotation();
    const glm::quat expected = EulerToQuat({0.0f, 0.0f, -90.0f});
    // A quaternion and its negative are the same rotation, hence the absolute value. The tolerance
    // admits about five degrees, enough for one extra frame, which turns the symbol three degrees.
    EXPECT_NEAR(std::abs(glm::dot(turned, expected)), 1.0f, 1e-3f);
}

TEST_F(ButtonTest, FadesOfDifferentMaterialsEndEachOnItsOwn) {
    NewNode("Fader")->AddComponent<FadeInOut>();
    auto quick = std::make_shared<Material>("Unlit/Transparent");
    auto slow = std::make_shared<Material>("Unlit/Transparent");
    // The second argument is a speed, not a duration: at 4 the fade is over within 0.5 s, while at
    // 1 it is still under way then and over by 1.2 s. The result is the alpha before the fade.
    EXPECT_FLOAT_EQ(FadeInOut::Fade(quick, 4.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(FadeInOut::Fade(slow, 1.0f, 0.0f), 1.0f);
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(quick->Color().a, 0.0f);
    EXPECT_GT(slow->Color().a, 0.3f);
    RunSeconds(0.7f);
    EXPECT_FLOAT_EQ(slow->Color().a, 0.0f);
}

TEST_F(ButtonTest, ANewFadeOfAMaterialReplacesItsRunningOne) {
    NewNode("Fader")->AddComponent<FadeInOut>();
    auto m = std::make_shared<Material>("Unlit/Transparent");
    FadeInOut::Fade(m, 1.0f, 0.0f);
    RunSeconds(0.25f);
    // The first fade is still heading for 0 here. If it kept running beside the new one, the alpha
    // would not settle at 1.
    FadeInOut::Fade(m, 1.0f, 1.0f);
    RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(m->Color().a, 1.0f);
}

TEST_F(ButtonTest, WithoutAFaderAFadeOnlyAnswersThePresentAlpha) {
    auto m = std::make_shared<Material>("Unlit/Transparent");
    m->Color({1, 1, 1, 0.5f});
    // The scene has no FadeInOut component to carry the fade, so the call starts nothing, and the
    // alpha is unchanged a second later.
    EXPECT_FLOAT_EQ(FadeInOut::Fade(m, 1.0f, 0.0f), 0.5f);
    RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(m->Color().a, 0.5f);
}

}  // namespace
