// What components read of the player's input, frame by frame, from a script of events.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/InputService.h"

namespace {

using Kind = InputEvent::Kind;

// Notes what Input answers in every Update.
class Watcher : public Component {
public:
    // One entry for each Update. Frames count from 1, so seen[0] is the entry that starts with
    // "1:".
    std::vector<std::string> seen;
    void Update() override {
        // The parts are added in a fixed order, mouse, fingers, Escape, text, because the tests
        // compare whole strings. A frame without input leaves just its number, such as "5:".
        std::string s = std::to_string(Time::FrameCount()) + ":";
        if (Input::GetMouseButtonDown(0)) s += " down";
        if (Input::GetMouseButton(0)) s += " held";
        if (Input::GetMouseButtonUp(0)) s += " up";
        // Fingers appear in the order of the list, as id and phase number.
        for (const Touch& t : Input::Touches())
            s += " f" + std::to_string(t.fingerId) + "=" + std::to_string(static_cast<int>(t.phase));
        if (Input::GetKeyDown(KeyCode::ESCAPE)) s += " esc-down";
        if (Input::GetKeyUp(KeyCode::ESCAPE)) s += " esc-up";
        if (!Input::InputString().empty()) s += " text=" + Input::InputString();
        seen.push_back(s);
    }
};

class InputServiceTest : public ::testing::Test {
protected:
    InputServiceTest() {
        auto service = std::make_unique<InputService>();
        // Taken before the move: the object keeps its address when the engine takes over the
        // pointer, so `input` is good for as long as the engine lives.
        input = service.get();
        engine.AddService(std::move(service));
        watcher = engine.NewScene("t").CreateNode("W")->AddComponent<Watcher>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame();
    }
    Engine engine;
    InputService* input = nullptr;
    Watcher* watcher = nullptr;
};

TEST_F(InputServiceTest, ClickIsDownThenHeldThenUp) {
    // Pressed in frame 2 and released two frames later, in frame 4. The frame of the press reports
    // both down and held, the frame of the release only up.
    input->ScriptClick(2, {100, 200}, 2);
    Frames(5);
    EXPECT_EQ(watcher->seen, (std::vector<std::string>{"1:", "2: down held", "3: held", "4: up", "5:"}));
    // The pointer stays where the click was, even after the release.
    EXPECT_EQ(Input::MousePosition(), glm::vec3(100, 200, 0));
    EXPECT_TRUE(input->ScriptDone());
}

TEST_F(InputServiceTest, FingersGoThroughTheirPhasesById) {
    const int began = static_cast<int>(TouchPhase::BEGAN), moved = static_cast<int>(TouchPhase::MOVED),
              still = static_cast<int>(TouchPhase::STATIONARY), ended = static_cast<int>(TouchPhase::ENDED);
    // Finger 3 goes down, moves, rests in frame 3, where it has no event, and lifts in frame 4. It
    // is still listed in that frame as ended, so a component can see it go, and is gone from frame
    // 5 on.
    input->Script(1, InputEvent(Kind::FINGER_DOWN, {10, 10}, 3));
    input->Script(2, InputEvent(Kind::FINGER_DOWN, {50, 50}, 7));
    input->Script(2, InputEvent(Kind::FINGER_MOVE, {12, 10}, 3));
    input->Script(4, InputEvent(Kind::FINGER_UP, {12, 10}, 3));
    Frames(5);
    auto f = [](int id, int phase) { return " f" + std::to_string(id) + "=" + std::to_string(phase); };
    EXPECT_EQ(watcher->seen[0], "1:" + f(3, began));
    EXPECT_EQ(watcher->seen[1], "2:" + f(3, moved) + f(7, began));
    EXPECT_EQ(watcher->seen[2], "3:" + f(3, still) + f(7, still));
    EXPECT_EQ(watcher->seen[3], "4:" + f(3, ended) + f(7, still));
    EXPECT_EQ(watcher->seen[4], "5:" + f(7, still));
    // The index is a place in the list and not a finger id: with finger 3 gone, place 0 holds
    // finger 7, which never moved.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0.0f));
}

TEST_F(InputServiceTest, AFingerDownTwiceKeepsOneEntry) {
    input->Script(1, InputEvent(Kind::FINGER_DOWN, {10, 10}, 1));
    // Down again with no up between. The entry of that id is used again with the new position and
    // starts over as BEGAN; a second entry would make one finger count as two.
    input->Script(2, InputEvent(Kind::FINGER_DOWN, {20, 20}, 1));
    Frames(2);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::BEGAN);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(20, 20));
}

// The second KEY_DOWN comes while the key is still held, so frame 2 reports no new press. The text
// of frame 1 is gone by then as well.
TEST_F(InputServiceTest, KeysAndTypedTextLastOneFrame) {
    input->Script(1, InputEvent::Key(Kind::KEY_DOWN, KeyCode::ESCAPE));
    input->Script(1, InputEvent::Text("ab"));
    input->Script(2, InputEvent::Key(Kind::KEY_DOWN, KeyCode::ESCAPE));  // a key repeat
    input->Script(3, InputEvent::Key(Kind::KEY_UP, KeyCode::ESCAPE));
    Frames(4);
    EXPECT_EQ(watcher->seen, (std::vector<std::string>{"1: esc-down text=ab", "2:", "3: esc-up", "4:"}));
}

// No engine and no service exist here, so each answer is a default. GetTouch gives an empty touch
// for a place that isn't there; its id of 0 says nothing, and TouchCount tells whether there is a
// touch.
TEST(InputWithoutService, AnswersNothingPressed) {
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(5));  // an unknown button is never down
    EXPECT_FALSE(Input::GetKey(KeyCode::SPACE));
    EXPECT_EQ(Input::GetTouch(3).fingerId, 0);
}

// A service becomes the active one when it is made. Destroying an older one must not clear that,
// and once the last is gone Active is null and Input answers as if nothing were pressed.
TEST(InputServiceStack, InputReadsTheNewestServiceStillAlive) {
    auto first = std::make_unique<InputService>();
    auto second = std::make_unique<InputService>();
    EXPECT_EQ(InputService::Active(), second.get());
    first.reset();  // the older one goes first
    EXPECT_EQ(InputService::Active(), second.get());
    second.reset();
    EXPECT_EQ(InputService::Active(), nullptr);
    EXPECT_FALSE(Input::GetMouseButton(0));  // nothing pressed, and no freed service read
}

// The one in the middle has to leave the list as well: when the newest goes, the active one is the
// first, and not the service destroyed before.
TEST(InputServiceStack, DestroyingOneInTheMiddleKeepsTheNewest) {
    auto first = std::make_unique<InputService>();
    auto middle = std::make_unique<InputService>();
    auto last = std::make_unique<InputService>();
    middle.reset();
    EXPECT_EQ(InputService::Active(), last.get());
    last.reset();
    EXPECT_EQ(InputService::Active(), first.get());
}

}  // namespace
