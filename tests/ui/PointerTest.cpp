// Fingers and the mouse reaching colliders under an orthographic camera: the touch emulator
// and the engine's own pointer events send the same four messages.
#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/InputService.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/picking/PointerEvents.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "ui/OnMouseDownUpEmuScript.h"

namespace {

using Kind = InputEvent::Kind;

// Turns the four pointer messages into log lines that carry the frame number, so a test can check
// the receiver, the order and the timing in one comparison.
class Pointed : public Component {
public:
    // Has to be set before the first message arrives, because Note writes through it unchecked.
    std::vector<std::string>* log = nullptr;
    const MessageMap& Messages() const override {
        static const MessageMap map = MessageMap(Component::Messages())
                                          .On("OnMouseDown", &Pointed::Down)
                                          .On("OnMouseUp", &Pointed::Up)
                                          .On("OnMouseEnter", &Pointed::Enter)
                                          .On("OnMouseExit", &Pointed::Exit);
        return map;
    }
    // Gives entries such as "Left down@31". Frames are counted from the engine's start: after
    // Frames(30) the next one is 31.
    void Note(const char* what) {
        log->push_back(GetNode().Name() + " " + what + "@" + std::to_string(Time::FrameCount()));
    }
    void Down() { Note("down"); }
    void Up() { Note("up"); }
    void Enter() { Note("enter"); }
    void Exit() { Note("exit"); }
};

// A 1280 x 800 screen seen by an orthographic camera of half height 400 at the origin: one
// world unit a pixel, the screen's centre at (0, 0). Two buttons of 100 x 100 at x = -200 and
// x = +200.
class PointerTest : public ::testing::Test {
protected:
    PointerTest() {
        Application::ScreenSize(1280, 800);
        auto in = std::make_unique<InputService>();
        // The raw pointer is taken before the move, since the engine owns the service from then
        // on.
        input = in.get();
        engine.AddService(std::move(in));
        engine.AddService(std::make_unique<PointerEvents>());
        engine.AddService(std::make_unique<PhysicsWorld>());
        Node* cam = scene.CreateNode("Camera");
        cam->LocalPosition({0, 0, -100});
        camera = cam->AddComponent<Camera>();
        camera->Orthographic(true);
        // Half of the 800 pixel screen height, which makes one world unit one pixel.
        camera->OrthographicSize(400);
        camera->MainFlag(true);
        Button("Left", -200);
        Button("Right", 200);
    }
    void Button(const char* name, float x) {
        Node* n = scene.CreateNode(name);
        n->LocalPosition({x, 0, 0});
        n->AddComponent<BoxCollider>()->Size({100, 100, 10});
        n->AddComponent<Pointed>()->log = &log;
    }
    // Made only by the tests that need it. Finger events reach the buttons through the emulator,
    // while the mouse tests go without it and rely on PointerEvents.
    OnMouseDownUpEmuScript* Emulator() {
        return scene.CreateNode("Emu")->AddComponent<OnMouseDownUpEmuScript>();
    }
    // Screen point of a world x on the middle line.
    static glm::vec2 At(float x) { return {640 + x, 400}; }
    // An event scripted for a frame is handled within it, so after 30 frames a call with 4 covers
    // events 31 to 34.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame();
    }

    Engine engine;
    Scene& scene = engine.NewScene("t");
    InputService* input = nullptr;
    Camera* camera = nullptr;
    std::vector<std::string> log;
};

TEST_F(PointerTest, FingerSlidingAcrossTwoButtons) {
    Emulator();
    Frames(30);  // the first half second after start-up is ignored
    input->Script(31, InputEvent(Kind::FINGER_DOWN, At(-200), 5));
    // The buttons cover x from -250 to -150 and from 150 to 250, so 0 lies between them: Left gets
    // its exit with no enter elsewhere.
    input->Script(32, InputEvent(Kind::FINGER_MOVE, At(0), 5));
    input->Script(33, InputEvent(Kind::FINGER_MOVE, At(210), 5));
    // The up goes to the button now under the finger, though the press began on Left. Right gets
    // no down of its own, only the enter.
    input->Script(34, InputEvent(Kind::FINGER_UP, At(210), 5));
    Frames(4);
    EXPECT_EQ(log,
              (std::vector<std::string>{"Left down@31", "Left exit@32", "Right enter@33", "Right up@34"}));
}

TEST_F(PointerTest, FingerThatBeganOnNothingSendsNothing) {
    Emulator();
    Frames(30);
    input->Script(31, InputEvent(Kind::FINGER_DOWN, At(0), 1));
    // Reaching Left is not enough: a finger that went down on nothing sends neither an enter here
    // nor an up on release.
    input->Script(32, InputEvent(Kind::FINGER_MOVE, At(-200), 1));
    input->Script(33, InputEvent(Kind::FINGER_UP, At(-200), 1));
    Frames(3);
    EXPECT_TRUE(log.empty());
}

TEST_F(PointerTest, TwoFingersAreTrackedApart) {
    auto* emu = Emulator();
    Frames(30);
    input->Script(31, InputEvent(Kind::FINGER_DOWN, At(-200), 1));
    // Both fingers go down in the same frame, so only their ids keep them apart.
    input->Script(31, InputEvent(Kind::FINGER_DOWN, At(200), 2));
    input->Script(32, InputEvent(Kind::FINGER_UP, At(200), 2));
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"Left down@31", "Right down@31", "Right up@32"}));
    // Keyed by finger id. The lifted finger's entry must be gone while finger 1, still down, keeps
    // its own; the check is fatal because the next line dereferences begin().
    ASSERT_EQ(emu->HitGameObjects.size(), 1u);
    EXPECT_EQ(emu->HitGameObjects.begin()->first, 1);
}

// The emulator finds the main camera wherever the scene lists it: after the emulator, or
// after another camera that joined first.
TEST(PointerSceneTest, EmulatorFindsTheMainCameraWhateverTheOrderOfTheNodes) {
    const char* kEmulator = R"({"name": "Emu", "components": [{"type": "OnMouseDownUpEmuScript"}]})";
    const char* kButton = R"({"name": "Button", "position": [-200, 0, 0],
                              "components": [{"type": "BoxCollider", "Size": [100, 100, 10]}]})";
    const char* kMain = R"({"name": "Camera", "position": [0, 0, -100], "components": [
        {"type": "Camera", "MainFlag": true, "Orthographic": true, "OrthographicSize": 400}]})";
    // Looks at an empty part of the world.
    const char* kSide = R"({"name": "Side", "position": [5000, 0, -100], "components": [
        {"type": "Camera", "Orthographic": true, "OrthographicSize": 400, "Depth": -1}]})";
    struct Case {
        const char* what;
        std::vector<const char*> nodes;
    };
    // The side camera sees x from 4360 to 5640, where there is no node. An emulator that settled
    // for the first camera it met would miss the button, and the log would stay empty.
    const Case cases[] = {
        {"camera after the emulator", {kEmulator, kButton, kMain}},
        {"another camera before, the main one after", {kSide, kEmulator, kButton, kMain}},
        {"camera before the emulator", {kMain, kEmulator, kButton}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Repeated here because this test doesn't use the fixture. The new engine in each case
        // also restarts the frame count, so 31 and 32 fit all of them.
        Application::ScreenSize(1280, 800);
        Engine engine;
        auto in = std::make_unique<InputService>();
        InputService* input = in.get();
        engine.AddService(std::move(in));
        // No PointerEvents service is added, so the messages can come only from the emulator.
        engine.AddService(std::make_unique<PhysicsWorld>());
        std::string scene = R"({"nodes": [)";
        for (size_t i = 0; i < c.nodes.size(); ++i)
            scene += (i ? "," : "") + std::string(c.nodes[i]);
        engine.LoadSceneFromText("emulated", scene + "]}");
        std::vector<std::string> log;
        engine.ActiveScene().Find("Button")->AddComponent<Pointed>()->log = &log;
        for (int i = 0; i < 30; ++i)
            engine.RunFrame();  // past the start-up's half second
        // World x = -200 is screen x 640 - 200 = 440, the centre of the button.
        input->Script(31, InputEvent(Kind::FINGER_DOWN, {440, 400}, 1));
        input->Script(32, InputEvent(Kind::FINGER_UP, {440, 400}, 1));
        for (int i = 0; i < 2; ++i)
            engine.RunFrame();
        EXPECT_EQ(log, (std::vector<std::string>{"Button down@31", "Button up@32"}));
    }
}

TEST_F(PointerTest, TouchesRightAfterAReturnFromTheBackgroundAreIgnored) {
    Emulator();
    Frames(60);
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(false);
    // Frame 62 is long past the start-up delay, so only the return from the pause can cause this
    // press to be ignored. Frame 100 comes late enough to count again.
    input->Script(62, InputEvent(Kind::FINGER_DOWN, At(-200), 1));
    input->Script(63, InputEvent(Kind::FINGER_UP, At(-200), 1));
    input->Script(100, InputEvent(Kind::FINGER_DOWN, At(-200), 1));
    // Runs frames 61 to 100, just far enough to include the last press.
    Frames(40);
    EXPECT_EQ(log, (std::vector<std::string>{"Left down@100"}));
}

TEST_F(PointerTest, IgnoredLayersLeaveTheOtherBitsAlone) {
    Layers::LayerName(8, "Table");
    LogCapture capture;
    auto* node = scene.CreateNode("Emu2");
    // Switched off before the component is added, because the mask is worked out on waking and the
    // list must be filled by then.
    node->SetActive(false);
    auto* emu = node->AddComponent<OnMouseDownUpEmuScript>();
    // The repeated name checks that a bit is cleared and not toggled or subtracted: a second
    // toggle would bring bit 8 back. The unknown name leaves the mask as it is and only logs a
    // warning.
    emu->IgnoreLayers = {"Table", "Table", "NoSuchLayer"};
    node->SetActive(true);  // Awake now, with the list set
    EXPECT_EQ(emu->RaycastLayerMaskLocal(), 2147483647 & ~(1 << 8));
    EXPECT_TRUE(capture.Contains("no layer is named 'NoSuchLayer'", LogLevel::WARNING));
}

TEST_F(PointerTest, ScriptsPressAtWorldPointsThroughANamedCamera) {
    const glm::vec2 right = PointerEvents::ScreenPointOf({200, 0, 0}, "Camera");
    EXPECT_NEAR(right.x, 840, 1e-3);
    EXPECT_NEAR(right.y, 400, 1e-3);
    // The pointer has not been over Right before, so the press frame gives an enter and then a
    // down; the release follows one frame later.
    input->ScriptClick(2, right);
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"Right enter@2", "Right down@2", "Right up@3"}));
    EXPECT_THROW(PointerEvents::ScreenPointOf({0, 0, 0}, "NoCamera"), std::invalid_argument);
}

TEST_F(PointerTest, MouseGetsTheEngineEventsOnColliders) {
    input->Script(2, InputEvent(Kind::POINTER_MOVE, At(-200)));
    input->Script(3, InputEvent(Kind::POINTER_DOWN, At(-200)));
    // Exit and enter are sent while the button is held, the exit first.
    input->Script(4, InputEvent(Kind::POINTER_MOVE, At(200)));
    input->Script(5, InputEvent(Kind::POINTER_UP, At(200)));
    Frames(5);
    // The up goes to Left, where the press began, even though the pointer is over Right. The
    // emulator does it the other way and sends the up to the button under the finger.
    EXPECT_EQ(log, (std::vector<std::string>{"Left enter@2", "Left down@3", "Left exit@4", "Right enter@4",
                                             "Left up@5"}));
}

// The mouse tries the camera drawn last first, and goes on to the next where that one's ray
// meets nothing. A camera that joins, leaves, changes depth or is switched off changes the
// order from the next frame on.
TEST_F(PointerTest, MouseTriesTheCamerasInDrawingOrder) {
    // An overlay button over Left that only a second camera sees.
    constexpr int kOverlay = 8;
    // Hides the overlay layer from the main camera, so a hit on Overlay can only come from the
    // second one.
    camera->CullingMask(~(1 << kOverlay));
    Node* overlay = scene.CreateNode("Overlay");
    overlay->Layer(kOverlay);
    overlay->LocalPosition({-200, 0, -20});
    overlay->AddComponent<BoxCollider>()->Size({100, 100, 10});
    Camera* hud = nullptr;
    // Stores the new camera in hud, which the steps below then change; a second call replaces the
    // pointer.
    auto addHud = [&](float depth) {
        Node* n = scene.CreateNode("Hud");
        n->LocalPosition({0, 0, -100});
        hud = n->AddComponent<Camera>();
        hud->Orthographic(true);
        hud->OrthographicSize(400);
        hud->CullingMask(1 << kOverlay);
        hud->Depth(depth);
    };
    auto* pointer = engine.GetService<PointerEvents>();
    // Feeds one move and runs one frame, so each answer shows the camera order as it stands in
    // that frame.
    auto under = [&](float x) {
        input->Feed(InputEvent(Kind::POINTER_MOVE, At(x)));
        engine.RunFrame();
        return pointer->Hovered() ? pointer->Hovered()->Name() : std::string("nothing");
    };

    EXPECT_EQ(under(-200), "Left");
    addHud(1);
    EXPECT_EQ(under(-200), "Overlay");
    EXPECT_EQ(under(200), "Right");  // the overlay camera sees nothing there
    EXPECT_EQ(under(0), "nothing");
    // Now below the main camera, whose ray meets Left first, so the overlay camera isn't reached.
    hud->Depth(-1);
    EXPECT_EQ(under(-200), "Left");
    hud->Depth(0);
    EXPECT_EQ(under(-200), "Overlay");  // of equal depths the later camera draws over
    hud->Enabled(false);
    EXPECT_EQ(under(-200), "Left");
    hud->Enabled(true);
    EXPECT_EQ(under(-200), "Overlay");
    // Takes the camera away with its node. From here hud points at nothing valid until addHud sets
    // it again.
    DestroyImmediate(&hud->GetNode());
    EXPECT_EQ(under(-200), "Left");
    addHud(-5);
    EXPECT_EQ(under(-200), "Left");
    // With -10 against -5 the newer camera is drawn last again and is tried first.
    camera->Depth(-10);  // the main camera goes under the new one
    EXPECT_EQ(under(-200), "Overlay");
}

}  // namespace
