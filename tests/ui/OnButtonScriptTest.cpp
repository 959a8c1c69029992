// A button as the player uses it: pressed, held, slid off, locked, dragged, keyed, forwarded.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/InputService.h"
#include "ui/OnButtonScript.h"

namespace {

// The game controller's side: what every button message carried.
class Listener : public Component {
public:
    // One entry a message: the button's name, the frame it arrived in and a letter for each flag
    // set. "BTN_START@1:P" is a press in frame 1, and "BTN_START@2:" with no letters is a release
    // in frame 2.
    std::vector<std::string> got;
    const MessageMap& Messages() const override {
        static const MessageMap map = MessageMap(Component::Messages()).On("OnButton", &Listener::OnButton);
        return map;
    }
    void OnButton(OnButtonScript* b) {
        std::string s = b->ButtonName + "@" + std::to_string(Time::FrameCount()) + ":";
        // The flags are read while the message is being handled, since the button changes them
        // afterwards.
        if (b->ButtonPressedFlag) s += "P";
        if (b->ButtonHeldFlag) s += "H";
        if (b->ButtonExitFlag) s += "X";
        if (b->SlideButtonOnFlag) s += "S";
        got.push_back(s);
    }
};

// Buttons are driven by messages sent straight to their nodes, without camera or colliders. The
// lock on all buttons is static, so it is lifted both before and after each test.
class OnButtonTest : public ::testing::Test {
protected:
    OnButtonTest() {
        OnButtonScript::LockAll(false, false);
        auto service = std::make_unique<InputService>();
        input = service.get();
        engine.AddService(std::move(service));
        // Has to exist before MakeButton runs, which looks it up by name as the target.
        Node* game = scene.CreateNode("Game");
        listener = game->AddComponent<Listener>();
        button = MakeButton("BTN_START");
    }
    ~OnButtonTest() override { OnButtonScript::LockAll(false, false); }

    OnButtonScript* MakeButton(const std::string& name) {
        Node* node = scene.CreateNode(name);
        auto* b = node->AddComponent<OnButtonScript>();
        b->ButtonName = name;
        b->OnButtonObj = {Ref<Node>(scene.Find("Game"))};
        return b;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame();
    }
    void Send(OnButtonScript* b, const char* message) { b->GetNode().SendMessage(message); }

    // Must stay above scene, whose initializer calls it; members are initialized in the order they
    // are declared.
    Engine engine;
    Scene& scene = engine.NewScene("t");
    InputService* input = nullptr;
    Listener* listener = nullptr;
    OnButtonScript* button = nullptr;
};

TEST_F(OnButtonTest, ClickSendsPressThenRelease) {
    // Lets the button start, and makes the frame count 1 for the press.
    Frames(1);
    Send(button, "OnMouseDown");
    Frames(1);
    Send(button, "OnMouseUp");
    EXPECT_EQ(listener->got, (std::vector<std::string>{"BTN_START@1:P", "BTN_START@2:"}));
}

TEST_F(OnButtonTest, LongHoldSendsOneHeldMessageInBetween) {
    button->ButtonHeldTime = 0.5f;
    Frames(1);
    Send(button, "OnMouseDown");
    // The press came in frame 1, so the release falls in frame 61. The single held message in
    // between shows that holding on does not repeat it.
    Frames(60);
    Send(button, "OnMouseUp");
    ASSERT_EQ(listener->got.size(), 3u);
    EXPECT_EQ(listener->got[0], "BTN_START@1:P");
    // More than half a second of real time after frame 1: frame 32 (31 frames = 0.517 s).
    EXPECT_EQ(listener->got[1], "BTN_START@32:PH");
    EXPECT_EQ(listener->got[2], "BTN_START@61:");
}

TEST_F(OnButtonTest, SlidingOffCancelsAndTheLaterLiftIsSilent) {
    Frames(1);
    Send(button, "OnMouseDown");
    Send(button, "OnMouseExit");
    Send(button, "OnMouseUp");
    // The exit message carries X without P, so the press is already over when it is sent, and the
    // later lift has nothing left to release.
    EXPECT_EQ(listener->got, (std::vector<std::string>{"BTN_START@1:P", "BTN_START@1:X"}));
}

TEST_F(OnButtonTest, PageModeListensToThePageMoverOnly) {
    button->PageMoveScriptFlag = true;
    Frames(1);
    Send(button, "OnMouseDown");
    Send(button, "OnMouseUp");
    EXPECT_TRUE(listener->got.empty());
    Send(button, "OnPmMouseDown");
    Send(button, "OnPmMouseUp");
    EXPECT_EQ(listener->got.size(), 2u);
}

TEST_F(OnButtonTest, LocksSilenceButtonsButStillClearThePress) {
    auto* free = MakeButton("BTN_HELP");
    free->IgnoreLockAllFlag = true;
    Frames(1);
    Send(button, "OnMouseDown");
    // With the second argument true the lock ends when the app returns from the background. The
    // plain lock at the end of the test passes false and stays.
    OnButtonScript::LockAll(true, true);
    Send(button, "OnMouseUp");  // swallowed, but no longer pressed
    EXPECT_FALSE(button->ButtonPressedFlag);
    Send(button, "OnMouseDown");
    Send(free, "OnMouseDown");
    EXPECT_EQ(listener->got, (std::vector<std::string>{"BTN_START@1:P", "BTN_HELP@1:P"}));

    // The lock lasts until the app has been in the background and came back.
    engine.SetApplicationPaused(true);
    // Going into the background is not enough; only coming back lifts the lock.
    EXPECT_TRUE(OnButtonScript::IsLockedAll());
    engine.SetApplicationPaused(false);
    EXPECT_FALSE(OnButtonScript::IsLockedAll());

    button->Lock(true, false);
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(false);
    EXPECT_TRUE(button->IsLocked());  // a plain lock outlives the pause
}

TEST_F(OnButtonTest, AKeyActsAsTheButton) {
    button->Key = KeyCode::SPACE;
    input->Script(2, InputEvent::Key(InputEvent::Kind::KEY_DOWN, KeyCode::SPACE));
    input->Script(4, InputEvent::Key(InputEvent::Kind::KEY_UP, KeyCode::SPACE));
    // Covers both scripted frames, 2 and 4. The messages carry the same frame numbers, so a key
    // acts without delay.
    Frames(5);
    EXPECT_EQ(listener->got, (std::vector<std::string>{"BTN_START@2:P", "BTN_START@4:"}));
}

TEST_F(OnButtonTest, ForwardingPassesOnAnotherButtonsFlags) {
    auto* relay = MakeButton("BTN_RELAY");
    relay->EnableOnButtonForwardingFlag = true;
    // Makes a chain: button to relay to Game. The listener sees the relay's name with the pressed
    // flag taken over from the first button.
    button->OnButtonObj = {Ref<Node>(&relay->GetNode())};
    Frames(1);
    Send(button, "OnMouseDown");
    EXPECT_EQ(listener->got, (std::vector<std::string>{"BTN_RELAY@1:P"}));
    relay->EnableOnButtonForwardingFlag = false;
    Send(button, "OnMouseUp");
    // With forwarding off the relay swallows the release, so the count stays at one.
    EXPECT_EQ(listener->got.size(), 1u);
}

TEST_F(OnButtonTest, EmptyTargetsMeanTheButtonItself) {
    Node* node = scene.CreateNode("Self");
    auto* b = node->AddComponent<OnButtonScript>();
    auto* own = node->AddComponent<Listener>();
    Frames(1);
    b->PressButton();
    // PressButton alone delivers both press and release, and they reach the listener on the
    // button's own node.
    EXPECT_EQ(own->got.size(), 2u);
}

// The pointer drags a knob from x = 0 towards SlideEnd x = 100 (no camera: screen = world).
class SlideTest : public OnButtonTest {
protected:
    SlideTest() {
        button->EnableSlideButtonFlag = true;
        button->SlideEnd = {100, 0, 0};
        button->Awake();  // take the slide way again now that it is set
        Frames(1);
    }
    // Scripts the move for the next frame and runs that frame, so the pointer has arrived when
    // this returns.
    void PointerAt(float x) {
        input->Script(Time::FrameCount() + 1, InputEvent(InputEvent::Kind::POINTER_MOVE, {x, 0}));
        Frames(1);
    }
    float KnobX() const { return button->GetNode().LocalPosition().x; }
};

TEST_F(SlideTest, KnobFollowsTheWayAndStopsAtBothEnds) {
    // Gripped at the knob's own place, so from here on the knob's x equals the pointer's as long
    // as it is between 0 and 100.
    PointerAt(0);
    Send(button, "OnMouseDown");
    PointerAt(40);
    EXPECT_FLOAT_EQ(KnobX(), 40);
    EXPECT_FALSE(button->SlideButtonOnFlag);
    PointerAt(-30);  // backwards past the begin
    EXPECT_FLOAT_EQ(KnobX(), 0);
    PointerAt(250);  // beyond the end
    EXPECT_FLOAT_EQ(KnobX(), 100);
    // The slide counts as on at the end of the way; at 40 it was still off.
    EXPECT_TRUE(button->SlideButtonOnFlag);
}

TEST_F(SlideTest, ReleasedKnobGlidesBackHalvingItsDistance) {
    PointerAt(0);
    Send(button, "OnMouseDown");
    PointerAt(64);
    Send(button, "OnMouseUp");
    Frames(1);
    // Each frame halves what is left of the way back: 64, 32, 16.
    EXPECT_FLOAT_EQ(KnobX(), 32);
    Frames(1);
    EXPECT_FLOAT_EQ(KnobX(), 16);
}

TEST_F(SlideTest, LeavingASlideButtonReleasesItTwoFramesLater) {
    PointerAt(0);
    Send(button, "OnMouseDown");
    // Taken before the exit, so the release can be checked against the frame in which the pointer
    // left.
    const int64_t left = Time::FrameCount();
    Send(button, "OnMouseExit");
    Frames(1);
    EXPECT_TRUE(button->ButtonPressedFlag);
    Frames(1);
    EXPECT_FALSE(button->ButtonPressedFlag);
    // No X among the flags: leaving a slide button ends as an ordinary release, not as the cancel
    // a plain button sends.
    EXPECT_EQ(listener->got.back(), "BTN_START@" + std::to_string(left + 2) + ":");
}

}  // namespace
