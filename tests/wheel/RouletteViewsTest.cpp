// The views of a spin on the virtual clock: the table camera's slides, the wheel camera's zoom,
// the table picture (drawn once as the wheel view opens, slid in and out), the ball follower and
// the upright ball sprite.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "sprites/SpriteFrameAniScript.h"
#include "sprites/SpriteScript.h"
#include "wheel/BallFollowScript.h"
#include "wheel/BallSpriteScript.h"
#include "wheel/PagesCameraScript.h"
#include "wheel/RouletteCameraScript.h"
#include "wheel/RouletteLayoutScript.h"
#include "wheel/WheelRotorScript.h"
#include "wheel/WheelScript.h"

namespace {

// Runs a call in its Update, once: what the round controller does when it shows a view.
class CallInUpdate : public Component {
public:
    // Emptied by the exchange before it runs, so later Updates find nothing to call and the action
    // happens in one frame only.
    std::function<void()> call;
    void Update() override {
        if (call) std::exchange(call, nullptr)();
    }
};

// Gives each test an engine of its own with a renderer and an empty scene, on a screen fixed at
// 1920 x 1080 because the view edges worked out below depend on that aspect ratio. The screen size
// is static in Application and outlives the engine, so the destructor puts the old one back for
// the tests that follow.
class ViewsTest : public ::testing::Test {
protected:
    ViewsTest() : mOldWidth(Application::ScreenWidth()), mOldHeight(Application::ScreenHeight()) {
        Application::ScreenSize(1920, 1080);
        auto renderer = std::make_unique<Renderer>();
        // Kept as a plain pointer because the move below gives the renderer to the engine; it is
        // valid as long as the engine is.
        renderer_ = renderer.get();
        engine.AddService(std::move(renderer));
        scene = &engine.NewScene("views test");
    }
    ~ViewsTest() override { Application::ScreenSize(mOldWidth, mOldHeight); }

    void Frames(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.RunFrame();
    }
    // Looks only at the passes of the latest frame, so a test that follows a camera over time must
    // ask again after each frame.
    bool Drew(const Camera* camera) const {
        for (const auto& pass : renderer_->LastFrame().passes)
            if (pass.camera.Get() == camera) return true;
        return false;
    }

    Engine engine;
    Scene* scene = nullptr;
    Renderer* renderer_ = nullptr;

private:
    int mOldWidth, mOldHeight;
};

// ---- the table camera ----------------------------------------------------------------------

class PagesCameraTest : public ViewsTest {
protected:
    PagesCameraTest() {
        coins = scene->CreateNode("Coins");
        node = scene->CreateNode("PagesCamera");
        // None of the coordinates is zero, so a slide that touched x or z, or came back to the
        // origin instead of the starting place, would show.
        node->LocalPosition({10.0f, 50.0f, -100.0f});
        camera = node->AddComponent<Camera>();
        camera->Orthographic(true);
        script = node->AddComponent<PagesCameraScript>();
        script->CurrentCoinsContainer = coins;
        Frames(1);
    }

    Node* coins = nullptr;
    Node* node = nullptr;
    Camera* camera = nullptr;
    PagesCameraScript* script = nullptr;
};

TEST_F(PagesCameraTest, TheCameraDropsLinearlyTo610BelowIn0Point4SecondsThenSwitchesOffWithTheChips) {
    ASSERT_EQ(PagesCameraScript::msInstance.Get(), script);
    PagesCameraScript::FadeOut();
    EXPECT_TRUE(PagesCameraScript::IsRunning());
    Frames(12);
    // 12 frames are 0.2 s at 60 frames a second, half of the slide: 50 + 0.5 * -660 = -280. The
    // -610 is the y the camera ends at, not the distance it travels.
    EXPECT_NEAR(node->LocalPosition().y, 50.0f + 0.5f * (-610.0f - 50.0f), 0.5f);
    EXPECT_EQ(node->LocalPosition().x, 10.0f);
    EXPECT_EQ(node->LocalPosition().z, -100.0f);
    // 23 of the 24 frames of 0.4 s: still sliding, and camera and chips must stay on until the
    // end. The three frames after that leave a little room for rounding in the clock.
    Frames(11);
    EXPECT_TRUE(PagesCameraScript::IsRunning());
    EXPECT_TRUE(camera->Enabled());
    EXPECT_TRUE(coins->ActiveSelf());
    Frames(3);
    EXPECT_FALSE(PagesCameraScript::IsRunning());
    EXPECT_EQ(node->LocalPosition().y, -610.0f);
    EXPECT_FALSE(camera->Enabled());
    EXPECT_FALSE(coins->ActiveSelf());

    // Back: chips and camera on at once, then up to where it stood in 0.4 s.
    PagesCameraScript::FadeIn();
    // Checked before any frame runs, so FadeIn itself must switch them on; waiting for the next
    // frame would leave the table without chips at the start of the slide.
    EXPECT_TRUE(coins->ActiveSelf());
    EXPECT_TRUE(camera->Enabled());
    EXPECT_TRUE(PagesCameraScript::IsRunning());
    Frames(6);
    // A quarter of the way after 6 of 24 frames: -610 + 165 = -445.
    EXPECT_NEAR(node->LocalPosition().y, -610.0f + 0.25f * 660.0f, 0.5f);
    Frames(17);
    EXPECT_TRUE(PagesCameraScript::IsRunning());
    Frames(3);
    EXPECT_FALSE(PagesCameraScript::IsRunning());
    EXPECT_EQ(node->LocalPosition(), glm::vec3(10.0f, 50.0f, -100.0f));
}

TEST_F(PagesCameraTest, ASlideBackDuringTheSlideOutTakesOverFromWhereTheCameraIs) {
    PagesCameraScript::FadeOut();
    Frames(12);
    const float y = node->LocalPosition().y;
    PagesCameraScript::FadeIn();
    Frames(6);
    // The slide back takes its full 0.4 s although the way is shorter: from about -280 a quarter
    // of the 330 units leads to about -197.5 after 6 frames.
    EXPECT_NEAR(node->LocalPosition().y, y + 0.25f * (50.0f - y), 0.5f);
    Frames(20);
    EXPECT_FALSE(PagesCameraScript::IsRunning());
    EXPECT_EQ(node->LocalPosition().y, 50.0f);
    // The slide out that was replaced never finishes behind its back.
    EXPECT_TRUE(camera->Enabled());
    EXPECT_TRUE(coins->ActiveSelf());
}

TEST_F(PagesCameraTest, WithTheInstanceGoneTheStaticsDoNothing) {
    // The fixture's node, camera and script pointers dangle from here on; only coins, a node of
    // its own, may still be used.
    engine.DestroyImmediate(*node);
    EXPECT_EQ(PagesCameraScript::msInstance.Get(), nullptr);
    PagesCameraScript::FadeOut();
    PagesCameraScript::FadeIn();
    EXPECT_FALSE(PagesCameraScript::IsRunning());
    // Longer than the 24 frames of a slide, so a slide out started by mistake would have switched
    // the chips off by now.
    Frames(30);
    EXPECT_TRUE(coins->ActiveSelf());
}

// ---- the table picture and the wheel camera -------------------------------------------------

class LayoutTest : public ViewsTest {
protected:
    LayoutTest() {
        view = scene->CreateNode("Roulette");
        // The view stays inactive while its children are built, so their scripts wake with the
        // fields already set, and only when a test shows the view.
        view->SetActive(false);
        coins = scene->CreateNode("Coins");
        coins->LocalPosition({0.0f, 0.0f, 0.0f});

        Node* cameraNode = scene->CreateNode("RouletteCamera", view);
        cameraNode->LocalPosition({0.0f, 20.0f, -500.0f});
        wheelCamera = cameraNode->AddComponent<Camera>();
        wheelCamera->Orthographic(true);
        wheelCamera->OrthographicSize(300.0f);
        zoom = cameraNode->AddComponent<RouletteCameraScript>();
        zoom->SizeMax = 400.0f;
        zoom->SizeMin = 300.0f;

        Node* layoutCameraNode = scene->CreateNode("Roulette2DLayoutCamera");
        layoutCamera = layoutCameraNode->AddComponent<Camera>();
        layoutCamera->Enabled(false);

        picture = scene->CreateNode("Layout", view);
        // Opening the view replaces the x but keeps y and z, which is why these have recognisable
        // values of their own.
        picture->LocalPosition({-600.0f, 7.0f, 9.0f});
        layout = picture->AddComponent<RouletteLayoutScript>();
        layout->CurrentCoinsContainer = coins;
        layout->RouletteCamera = wheelCamera;
        layout->Roulette2DLayoutCamera = layoutCamera;

        ani = scene->CreateNode("OpeningAni")->AddComponent<SpriteFrameAniScript>();
        Frames(1);
    }

    // Activates the view and then overrides the size, in that order: the zoom script sets its
    // SizeMax of 400 when it is enabled and would overwrite a size set earlier. No animation
    // message is sent, so the zoom stays idle and the view's left edge stays put.
    void ShowView() {
        view->SetActive(true);
        // The camera stands wide for the opening; the test's camera size plays the zoomed one.
        wheelCamera->OrthographicSize(300.0f);
    }

    Node* view = nullptr;
    Node* coins = nullptr;
    Node* picture = nullptr;
    Camera* wheelCamera = nullptr;
    Camera* layoutCamera = nullptr;
    RouletteCameraScript* zoom = nullptr;
    RouletteLayoutScript* layout = nullptr;
    SpriteFrameAniScript* ani = nullptr;
};

TEST_F(LayoutTest, OpeningTheViewDrawsTheChipsOnceSolidThenDepthOnlyAndPutsThemBack) {
    // Shown between frames (a test) and from a component's Update (the round controller).
    for (const bool fromUpdate : {false, true}) {
        SCOPED_TRACE(fromUpdate ? "from Update" : "between frames");
        // Closing the view first makes the second pass a real reopening, so parking the picture
        // and drawing the chips must work each time and not just on the first opening.
        view->SetActive(false);
        Frames(1);
        if (fromUpdate) {
            // The activation happens in the middle of a frame here, which shifts the moment the
            // layout's steps begin against the frame's drawing; the outcome must be the same.
            scene->CreateNode("Shower")->AddComponent<CallInUpdate>()->call = [&] { view->SetActive(true); };
            Frames(1);
        } else {
            view->SetActive(true);
        }
        EXPECT_EQ(picture->LocalPosition(), glm::vec3(40000.0f, 7.0f, 9.0f));
        EXPECT_EQ(picture->LocalScale(), glm::vec3(0.85f, 0.85f, 1.0f));
        std::vector<Camera::ClearFlags> draws;
        for (int frame = 0; frame < 6; ++frame) {
            // Asked before the next frame runs, so the first look covers the frame that has just
            // gone by: with fromUpdate that is the very frame that opened the view.
            if (Drew(layoutCamera)) {
                draws.push_back(layoutCamera->Clear());
                // Laid beside the parked picture, turned a quarter and shrunk, while drawn.
                EXPECT_EQ(coins->LocalPosition(), glm::vec3(40112.0f, 3.8f, -30.0f));
                EXPECT_NEAR(coins->LocalEulerAngles().z, 90.0f, 1e-3f);
                EXPECT_EQ(coins->LocalScale(), glm::vec3(0.48f, 0.48f, 1.0f));
            }
            Frames(1);
        }
        // Comparing the whole list checks number and order together: two draws in six frames, the
        // first clearing the colour and the second only the depth, so that what the first painted
        // is kept.
        EXPECT_EQ(draws, (std::vector{Camera::ClearFlags::SOLID_COLOR, Camera::ClearFlags::DEPTH}));
        // The chips are shared with the table view, so place, turn and size must all be back once
        // the picture is drawn.
        EXPECT_EQ(coins->LocalPosition(), glm::vec3(0.0f));
        EXPECT_EQ(coins->LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(coins->LocalScale(), glm::vec3(1.0f));
        EXPECT_FALSE(RouletteLayoutScript::IsRunning());
    }
}

TEST_F(LayoutTest, TheSlideInStarts205LeftOfTheViewsLeftEdgeAndFollowsItUntilASlideOut) {
    ShowView();
    Frames(5);
    // 1920 x 1080 and size 300 at x 0: the left edge is at -533.3.
    EXPECT_NEAR(layout->TargetX(), -1920.0f / 1080.0f * 300.0f, 1e-3f);
    RouletteLayoutScript::FadeIn();
    EXPECT_TRUE(RouletteLayoutScript::IsRunning());
    // The first step already moved a little from the start.
    EXPECT_LT(picture->LocalPosition().x, layout->TargetX() - 195.0f);
    EXPECT_GT(picture->LocalPosition().x, layout->TargetX() - 205.0f);
    float last = picture->LocalPosition().x;
    for (int i = 0; i < 180; ++i) {
        Frames(1);
        // The picture may slow down as it nears the target but must never swing back; after 180
        // frames, 3 s, it has to be within a unit.
        EXPECT_GE(picture->LocalPosition().x, last);
        last = picture->LocalPosition().x;
    }
    EXPECT_NEAR(last, layout->TargetX(), 1.0f);
    EXPECT_EQ(picture->LocalPosition().y, 7.0f);
    Frames(240);
    // Never ends by itself.
    EXPECT_TRUE(RouletteLayoutScript::IsRunning());

    const float x0 = picture->LocalPosition().x;
    // Moved off the origin on purpose, so that the check after the slide out proves that its end
    // puts the chips back there.
    coins->LocalPosition({5.0f, 5.0f, 5.0f});
    RouletteLayoutScript::FadeOut();
    // It ends at the first frame that finds 200 of the 205 units covered.
    int framesBeyond = 0;
    // The limit of 600 frames keeps a slide that never ends from hanging the test.
    for (int frames = 0; RouletteLayoutScript::IsRunning() && frames < 600; ++frames) {
        // Counted before each frame while the slide still runs. The frame that carries the picture
        // past 200 leaves it running, and the next one notices and ends it, hence exactly one.
        if (picture->LocalPosition().x <= x0 - 200.0f) ++framesBeyond;
        Frames(1);
    }
    EXPECT_EQ(framesBeyond, 1);
    EXPECT_FALSE(RouletteLayoutScript::IsRunning());
    EXPECT_LE(picture->LocalPosition().x, x0 - 200.0f);
    EXPECT_GE(picture->LocalPosition().x, x0 - 205.0f);
    EXPECT_EQ(coins->LocalPosition(), glm::vec3(0.0f));
    // The slide in would run for ever, so half a second more shows that the slide out ended it too
    // and nothing pulls the picture back.
    Frames(30);
    EXPECT_LE(picture->LocalPosition().x, x0 - 200.0f);
}

TEST_F(LayoutTest, ASlideOutDuringTheSlideInStopsItAndLeavesFromWhereThePictureIs) {
    ShowView();
    Frames(5);
    RouletteLayoutScript::FadeIn();
    Frames(10);
    const float x0 = picture->LocalPosition().x;
    // Guards the premise: after 10 frames the picture must still be clearly on its way, or this
    // would only repeat a slide out from rest.
    ASSERT_LT(x0, layout->TargetX() - 5.0f);
    RouletteLayoutScript::FadeOut();
    // Moving left at once: the slide in pulls no more.
    EXPECT_LT(picture->LocalPosition().x, x0);
    Frames(120);
    EXPECT_FALSE(RouletteLayoutScript::IsRunning());
    EXPECT_LE(picture->LocalPosition().x, x0 - 200.0f);
    EXPECT_GE(picture->LocalPosition().x, x0 - 205.0f);
}

TEST_F(LayoutTest, TheWheelCameraZooms1SecondAfterTheOpeningAnimationEndsAndCallsThePictureInOnce) {
    ShowView();
    wheelCamera->GetNode().LocalPosition({0.0f, 20.0f, -500.0f});
    // Shown again: wide, where it stood at creation.
    view->SetActive(false);
    // Moved away while hidden, so showing the view must restore the place remembered from creation
    // and not the one the camera was last left at.
    wheelCamera->GetNode().LocalPosition({77.0f, 1.0f, 2.0f});
    view->SetActive(true);
    // ShowView left the size at 300, so this 400 can only come from the second activation.
    EXPECT_EQ(wheelCamera->OrthographicSize(), 400.0f);
    EXPECT_EQ(wheelCamera->GetNode().LocalPosition(), glm::vec3(0.0f, 20.0f, -500.0f));
    Frames(3);

    // An animation still playing starts nothing; nor does no animation.
    ani->Run();
    ASSERT_TRUE(ani->IsPlaying());
    zoom->GetNode().SendMessage("OnFrameAni", std::any(ani));
    // The cast gives the any the same pointer type as a real message; a bare nullptr would be
    // stored as std::nullptr_t, and the receiver's null case would not be the one tested.
    zoom->GetNode().SendMessage("OnFrameAni", std::any(static_cast<SpriteFrameAniScript*>(nullptr)));
    // Two seconds, twice the delay before a zoom, so one started by either message would be
    // visible in the size.
    Frames(120);
    EXPECT_EQ(wheelCamera->OrthographicSize(), 400.0f);

    ani->Stop();
    ASSERT_FALSE(ani->IsPlaying());
    zoom->GetNode().SendMessage("OnFrameAni", std::any(ani));
    // Two frames short of the 60 that make up the delay, so neither size nor place may have
    // changed yet.
    Frames(58);
    EXPECT_EQ(wheelCamera->OrthographicSize(), 400.0f);
    EXPECT_EQ(wheelCamera->GetNode().LocalPosition().x, 0.0f);
    // A second message while the zoom waits does not start it over.
    zoom->GetNode().SendMessage("OnFrameAni", std::any(ani));
    // 62 frames after the first message the zoom is under way. Had the second message restarted
    // the delay, nothing would move until about frame 118.
    Frames(4);
    EXPECT_LT(wheelCamera->OrthographicSize(), 400.0f);
    EXPECT_LT(wheelCamera->GetNode().LocalPosition().x, 0.0f);
    EXPECT_FALSE(RouletteLayoutScript::IsRunning());

    int frames = 0;
    // Waits for the zoom to call the picture in by itself; the test calls no FadeIn, and after 300
    // frames it gives up and fails at the assertion below.
    while (!RouletteLayoutScript::IsRunning() && frames < 300) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(RouletteLayoutScript::IsRunning());
    // Called in the first frame that found both within 1 unit of their targets.
    EXPECT_LT(wheelCamera->GetNode().LocalPosition().x, -79.0f);
    EXPECT_LT(wheelCamera->OrthographicSize(), 301.0f);
    EXPECT_EQ(wheelCamera->GetNode().LocalPosition().y, 20.0f);
    EXPECT_EQ(wheelCamera->GetNode().LocalPosition().z, -500.0f);

    // Once only: a slide out is not undone by the zoom running on.
    RouletteLayoutScript::FadeOut();
    // Two more seconds let the zoom settle on its targets, -80 and 300. If it called the picture
    // in on every frame near them, the slide would be running again at the end.
    Frames(120);
    EXPECT_FALSE(RouletteLayoutScript::IsRunning());
    EXPECT_NEAR(wheelCamera->GetNode().LocalPosition().x, -80.0f, 1e-3f);
    EXPECT_NEAR(wheelCamera->OrthographicSize(), 300.0f, 1e-3f);
}

// ---- the ball's follower and sprite ------------------------------------------------------------

TEST_F(ViewsTest, TheFollowerStandsOnTheMovingBallTurnedAwayFromTheCentre) {
    Node* ball = scene->CreateNode("Ball");
    Node* follower = scene->CreateNode("Follower");
    follower->Position({0.0f, 0.0f, -7.0f});
    follower->AddComponent<BallFollowScript>()->Ball = ball;
    struct Case {
        glm::vec3 ball;
        float degrees;
    };
    // Degrees turn the up axis from +y about z, counterclockwise when positive: a ball at +x needs
    // -90, and one at (-50, -50) needs 135, since (-sin 135, cos 135) points to the lower left.
    // The ball's z varies to show that the follower keeps its own -7.
    for (const Case c : {Case{{0.0f, 100.0f, 3.0f}, 0.0f}, Case{{100.0f, 0.0f, 3.0f}, -90.0f},
                         Case{{-50.0f, -50.0f, 1.0f}, 135.0f}, Case{{-30.0f, 0.0f, 0.0f}, 90.0f}}) {
        ball->Position(c.ball);
        Frames(1);
        EXPECT_NEAR(follower->Position().x, c.ball.x, 1e-3f);
        EXPECT_NEAR(follower->Position().y, c.ball.y, 1e-3f);
        EXPECT_NEAR(follower->Position().z, -7.0f, 1e-3f);
        const glm::quat expected = glm::angleAxis(glm::radians(c.degrees), glm::vec3(0, 0, 1));
        // A quaternion and its negative are the same rotation, so only the size of the dot product
        // counts.
        EXPECT_NEAR(std::fabs(glm::dot(follower->Rotation(), expected)), 1.0f, 1e-5f) << c.degrees;
        // Its up axis points from the centre toward the ball.
        const glm::vec3 outward = glm::normalize(glm::vec3(c.ball.x, c.ball.y, 0.0f));
        EXPECT_NEAR(glm::dot(follower->Up(), outward), 1.0f, 1e-4f) << c.degrees;
    }
}

TEST_F(ViewsTest, TheBallSpriteStaysUprightUnderARollingBall) {
    Node* ball = scene->CreateNode("Ball");
    Node* sprite = scene->CreateNode("BallSprite", ball);
    sprite->AddComponent<BallSpriteScript>();
    for (const float degrees : {30.0f, 170.0f, -60.0f}) {
        // The skew axis tilts the ball out of the picture plane as well, so undoing only a turn
        // about z would not pass.
        ball->Rotation(glm::angleAxis(glm::radians(degrees), glm::normalize(glm::vec3(1.0f, 2.0f, 3.0f))));
        Frames(1);
        // Rotation is the world rotation, and a w of 1 or -1 means none at all: the sprite has
        // cancelled everything it inherits from its parent.
        EXPECT_NEAR(std::fabs(sprite->Rotation().w), 1.0f, 1e-5f) << degrees;
    }
}

// The rotor's pockets stand where the physics has them: after every frame the rotor takes the
// wheel body's rotation, and it gives the wheel its turret when it wakes.
TEST_F(ViewsTest, TheRotorTurnsWithTheWheelAndHandsItTheTurret) {
    Node* wheelNode = scene->CreateNode("Wheel");
    wheelNode->SetActive(false);
    auto* body = wheelNode->AddComponent<Rigidbody>();
    body->UseGravity(false);
    auto* wheel = wheelNode->AddComponent<WheelScript>();
    Node* rotor = scene->CreateNode("Rotor");
    // Inactive until Wheel and Drehkreuz are set, because the script hands the turret over as it
    // wakes and needs both by then.
    rotor->SetActive(false);
    Node* turret = scene->CreateNode("Drehkreuz", rotor);
    auto* turretSprite = turret->AddComponent<SpriteScript>();
    auto* follow = rotor->AddComponent<WheelRotorScript>();
    follow->Wheel = wheel;
    follow->Drehkreuz = turretSprite;
    wheelNode->SetActive(true);
    rotor->SetActive(true);
    // Checked before any frame, so the handover belongs to the activation and not to a later
    // update.
    EXPECT_EQ(wheel->Drehkreuz.Get(), turretSprite);
    for (const float degrees : {0.0f, 123.4f, -77.0f}) {
        wheelNode->Rotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
        Frames(1);
        // Compared with the wheel's rotation as it stands after the frame, not with the angle set
        // above, since agreeing with the wheel is the rule being tested.
        EXPECT_NEAR(std::fabs(glm::dot(rotor->Rotation(), wheelNode->Rotation())), 1.0f, 1e-5f) << degrees;
    }
}

}  // namespace
