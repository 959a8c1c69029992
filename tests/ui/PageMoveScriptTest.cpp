// The page mover on the virtual clock with scripted drags: the rubber band beyond a limit, the
// glide after a fling, the spring at a limit, page flipping, and taps passed on to a button
// that lies on the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/InputService.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/picking/PointerEvents.h"
#include "platform/render/Camera.h"
#include "ui/OnButtonScript.h"
#include "ui/PageMoveScript.h"
#include "ui/TransformAnimationScript.h"

namespace {

using Kind = InputEvent::Kind;

class Recorder : public Component {
public:
    std::vector<std::string>* log = nullptr;
    const MessageMap& Messages() const override {
        static const MessageMap map = MessageMap(Component::Messages())
                                          .On("OnButton", &Recorder::OnButton)
                                          .On("OnPmMouseHold", &Recorder::OnPmMouseHold);
        return map;
    }
    void OnButton(OnButtonScript* b) { log->push_back(b->ButtonPressedFlag ? "press" : "release"); }
    void OnPmMouseHold() { log->push_back("hold"); }
};

// A 1280 x 800 screen, one world unit a pixel, seen by an orthographic camera; the page covers
// the screen and scrolls along y. A button of 100 x 100 lies on the page, at its centre.
class PageMoveTest : public ::testing::Test {
protected:
    PageMoveTest() {
        Application::ScreenSize(1280, 800);
        auto in = std::make_unique<InputService>();
        input = in.get();
        engine.AddService(std::move(in));
        engine.AddService(std::make_unique<PointerEvents>());
        engine.AddService(std::make_unique<PhysicsWorld>());
        Node* cam = scene.CreateNode("Camera");
        cam->LocalPosition({0, 0, -100});
        auto* camera = cam->AddComponent<Camera>();
        camera->Orthographic(true);
        camera->OrthographicSize(400);
        camera->MainFlag(true);
        page = scene.CreateNode("Page");
        page->AddComponent<BoxCollider>()->Size({1280, 800, 1});
        mover = page->AddComponent<PageMoveScript>();
        mover->UseXFlag = false;
        Node* button = scene.CreateNode("Button", page);
        button->LocalPosition({0, 0, 10});
        button->AddComponent<BoxCollider>()->Size({100, 100, 1});
        auto* b = button->AddComponent<OnButtonScript>();
        b->PageMoveScriptFlag = true;
        button->AddComponent<Recorder>()->log = &log;
        Frames(120);
    }
    void Limits(float min, float max) {
        mover->MinPos.y = min;
        mover->MaxPos.y = max;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame();
    }
    // Presses at the screen's centre, crosses the drag threshold with 20 pixels, then moves
    // `pixels` more in `steps` frames and stays there `hold` frames (no release).
    void Drag(float pixels, int steps, int hold = 0) {
        input->Feed(InputEvent(Kind::POINTER_MOVE, {640, 400}));
        Frames(1);
        input->Feed(InputEvent(Kind::POINTER_DOWN, {640, 400}));
        Frames(1);
        input->Feed(InputEvent(Kind::POINTER_MOVE, {640, 420}));
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            input->Feed(InputEvent(Kind::POINTER_MOVE, {640, 420 + pixels * static_cast<float>(i) / steps}));
            Frames(1);
        }
        Frames(hold);
    }
    void Release() {
        input->Feed(InputEvent(Kind::POINTER_UP, input ? Input::MousePosition() : glm::vec3(0.0f)));
        Frames(1);
    }
    float Y() const { return page->LocalPosition().y; }
    TransformAnimationScript* Ani() const { return page->GetComponent<TransformAnimationScript>(); }

    Engine engine;
    Scene& scene = engine.NewScene("pages");
    InputService* input = nullptr;
    Node* page = nullptr;
    PageMoveScript* mover = nullptr;
    std::vector<std::string> log;
};

// A pointer movement that would carry the page 130 units beyond its limit (100 pixels after the
// gain of 1.3) moves it 39; on release it swings back from there and comes to rest at the limit.
TEST_F(PageMoveTest, DragBeyondALimitIsResistedAndSpringsBack) {
    Limits(0, 0);
    Drag(100, 4, 10);
    EXPECT_NEAR(Y(), 39.0f, 1e-3);
    Release();
    EXPECT_NEAR(Y(), 39.0f, 1.0f);  // the spring starts at its full amplitude
    Frames(6);
    EXPECT_LT(Y(), 39.0f);
    Frames(120);
    EXPECT_FALSE(Ani()->IsMovingFlag());
    EXPECT_NEAR(Y(), 0.0f, 0.3f);
    EXPECT_TRUE(log.empty());  // a drag is no tap
}

// A page caught while it swings back beyond its limit stays where it was caught, and the drag
// goes on from there with the rubber band's share of the pointer movement.
TEST_F(PageMoveTest, APageCaughtBeyondItsLimitDragsOnFromWhereItWas) {
    Limits(0, 0);
    Drag(100, 4, 10);
    Release();
    Frames(3);
    ASSERT_TRUE(Ani()->IsMovingFlag());
    const glm::vec3 at = Input::MousePosition();
    input->Feed(InputEvent(Kind::POINTER_DOWN, at));
    Frames(1);
    const float caught = Y();
    EXPECT_GT(caught, 10.0f);
    EXPECT_FALSE(Ani()->IsMovingFlag());
    input->Feed(InputEvent(Kind::POINTER_MOVE, {at.x, at.y + 20}));  // the drag threshold
    Frames(1);
    EXPECT_NEAR(Y(), caught, 1e-3);
    input->Feed(InputEvent(Kind::POINTER_MOVE, {at.x, at.y + 30}));
    Frames(1);
    EXPECT_NEAR(Y(), caught + 0.3f * 1.3f * 10.0f, 1e-2);
}

// With both axes enabled a drag keeps to the axis that had moved more when the drag threshold
// was passed.
TEST_F(PageMoveTest, ADiagonalDragKeepsToTheAxisThatMovedMore) {
    mover->UseXFlag = true;
    mover->MinPos = {-1000, -1000};
    mover->MaxPos = {1000, 1000};
    struct Case {
        const char* what;
        glm::vec2 first;  // the step that passes the threshold
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"x moved more", {30, 10}, {1.3f * 30, 0, 0}},
        {"y moved more", {10, 30}, {0, 1.3f * 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page->LocalPosition({0, 0, 0});
        mover->SetCurrentPagePosition({0, 0}, true, true);
        Frames(60);
        input->Feed(InputEvent(Kind::POINTER_MOVE, {640, 400}));
        Frames(1);
        input->Feed(InputEvent(Kind::POINTER_DOWN, {640, 400}));
        Frames(1);
        input->Feed(InputEvent(Kind::POINTER_MOVE, {640 + c.first.x, 400 + c.first.y}));
        Frames(1);
        input->Feed(InputEvent(Kind::POINTER_MOVE, {640 + c.first.x + 30, 400 + c.first.y + 30}));
        Frames(1);
        EXPECT_NEAR(page->LocalPosition().x, c.expected.x, 1e-3);
        EXPECT_NEAR(page->LocalPosition().y, c.expected.y, 1e-3);
        input->Feed(InputEvent(Kind::POINTER_MOVE, {640 + c.first.x + 30, 400 + c.first.y + 30}));
        Frames(12);  // held still: the release brings no glide
        Release();
        Frames(2);
    }
}

TEST_F(PageMoveTest, DragsBelowTheThresholdMoveNothing) {
    Limits(-1000, 1000);
    input->Feed(InputEvent(Kind::POINTER_MOVE, {640, 400}));
    Frames(1);
    input->Feed(InputEvent(Kind::POINTER_DOWN, {640, 400}));
    Frames(1);
    input->Feed(InputEvent(Kind::POINTER_MOVE, {640, 414}));  // 14 pixels: squared 196
    Frames(5);
    EXPECT_EQ(Y(), 0.0f);
}

// After a fling the page glides on in the pointer's direction, slowing down; a glide that
// reaches a limit turns into a spring there and comes to rest on the limit.
TEST_F(PageMoveTest, AFlingGlidesOnAndSpringsAtTheLimit) {
    Limits(-100000, 100000);
    Drag(300, 10);
    const float atRelease = Y();
    EXPECT_NEAR(atRelease, 390.0f, 1e-2);
    Release();
    float last = Y(), lastStep = 1e9f;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        const float step = Y() - last;
        EXPECT_GT(step, 0.0f) << i;
        EXPECT_LE(step, lastStep + 1e-3f) << i;  // braking
        last = Y();
        lastStep = step;
    }
    EXPECT_GT(mover->VelocityY(), 0.0f);

    // Now with a limit in the way.
    Frames(1);
    Limits(-100000, Y() + 50.0f);
    const float limit = Y() + 50.0f;
    float highest = Y();
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        highest = std::max(highest, Y());
    }
    EXPECT_GT(highest, limit);  // overshoots on the spring
    EXPECT_FALSE(Ani()->IsMovingFlag());
    EXPECT_NEAR(Y(), limit, 0.3f);
}

// A drag more than half a page beyond the current page's limit flips to the next page while
// dragging; released slowly, the page springs onto the page reached.
TEST_F(PageMoveTest, FlipModeChangesThePageWhileDraggingAndSettlesOnIt) {
    mover->YFlipMode = true;
    mover->Pages = {1, 3};
    mover->PageSize = {0, 500};
    Limits(0, 0);
    Drag(250, 10, 20);  // 325 units: beyond half a page
    EXPECT_EQ(mover->CurrentPage.y, 1.0f);
    EXPECT_NEAR(Y(), 500.0f - 175.0f * 0.9f, 1e-2);  // resisted toward the new page's place
    Release();
    Frames(180);
    EXPECT_NEAR(Y(), 500.0f, 0.3f);
    EXPECT_EQ(mover->CurrentPage.y, 1.0f);
}

TEST_F(PageMoveTest, TapsAndHoldsReachTheButtonOnThePage) {
    Limits(-1000, 1000);
    struct Case {
        const char* what;
        bool allow;
        int holdFrames;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a quick tap presses and releases the button", true, 2, {"press", "release"}},
        {"not passed on without sub colliders", false, 2, {}},
        {"a long hold is passed on as a hold, no tap follows", true, 30, {"hold"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames(60);  // the last gesture's pointer samples grow old
        log.clear();
        mover->AllowSubColliderFlag = c.allow;
        mover->SendOnPmMouseEventFlag = true;
        input->Feed(InputEvent(Kind::POINTER_MOVE, {640, 400}));
        Frames(1);
        input->Feed(InputEvent(Kind::POINTER_DOWN, {640, 400}));
        Frames(c.holdFrames);
        Release();
        Frames(2);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(Y(), 0.0f);
    }
}

TEST(PageMoveCreationTest, WithoutABoxColliderTheMoverRefusesToStart) {
    Engine engine;
    Scene& scene = engine.NewScene("bad");
    auto* mover = scene.CreateNode("Page")->AddComponent<PageMoveScript>();
    engine.RunFrame();  // the error is logged by the engine
    EXPECT_FALSE(mover->IsMouseButtonDownFlag());
    mover->OnMouseDown();  // not initialized: ignored
    engine.RunFrame();
    EXPECT_FALSE(mover->IsMouseButtonDownFlag());
}

}  // namespace
