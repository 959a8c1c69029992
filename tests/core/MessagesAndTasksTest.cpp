// Named messages between components, engine tasks and delayed calls on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/EngineWaits.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace {

// Sends messages by name, runs tasks and schedules delayed calls, then steps frames by hand and
// checks what happened in which frame. Receiver maps message names to handlers and notes what
// arrived, Button is the typed argument of one message, and Ticker logs the frame number of its
// task steps. Time moves only through RunFrame, a sixtieth of a second per frame, so waits end in
// a frame that can be worked out beforehand.
class Button : public Component {};

class Receiver : public Component {
public:
    std::vector<std::string> got;
    const MessageMap& Messages() const override {
        // The map starts as a copy of the base class's map, so inherited handlers stay reachable.
        // It is built once and shared by the receivers, which works because it stores member
        // pointers and no instance.
        static const MessageMap map = MessageMap(Component::Messages())
                                          .On("OnPing", &Receiver::OnPing)
                                          .On("OnButton", &Receiver::OnButton)
                                          .On("OnTip", &Receiver::OnTipCoR);
        return map;
    }
    void OnPing() { got.push_back("ping"); }
    // A null sender is written down instead of being dereferenced.
    void OnButton(Button* sender) { got.push_back(sender ? "button " + sender->GetNode().Name() : "button none"); }
    // A handler that is a task: it waits half a second of game time.
    Routine OnTipCoR() {
        // This part runs inside SendMessage; only what follows the wait belongs to a later frame.
        got.push_back("tip shown");
        co_yield std::make_shared<WaitForSeconds>(0.5f);
        got.push_back("tip hidden at frame " + std::to_string(Time::FrameCount()));
    }
};

class MessagesTest : public ::testing::Test {
protected:
    Engine engine;
    // The initialiser uses engine, so this member must stay declared after it.
    Scene& scene = engine.NewScene("t");
};

TEST_F(MessagesTest, MessageReachesEveryReceiverOfTheNodeWithItsArgument) {
    Node* node = scene.CreateNode("Game");
    auto* a = node->AddComponent<Receiver>();
    auto* b = node->AddComponent<Receiver>();
    b->Enabled(false);  // disabled components still receive, as in a game engine
    auto* sender = scene.CreateNode("Start")->AddComponent<Button>();
    node->SendMessage("OnButton", sender);
    node->SendMessage("OnPing");
    // Plain handlers have finished when SendMessage returns, so no frame is needed before looking.
    EXPECT_EQ(a->got, (std::vector<std::string>{"button Start", "ping"}));
    EXPECT_EQ(b->got, a->got);
}

TEST_F(MessagesTest, MissingReceiverIsAnErrorOnlyWhenRequired) {
    LogCapture log;
    Node* node = scene.CreateNode("Lonely");
    // This call comes first because the later one logs an error, which would spoil the count of
    // zero.
    node->SendMessage("OnPing", {}, SendMessageOptions::DONT_REQUIRE_RECEIVER);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0u);
    node->SendMessage("OnPing");
    EXPECT_TRUE(log.Contains("node /Lonely: message 'OnPing' has no receiver", LogLevel::ERROR));
}

TEST_F(MessagesTest, WrongArgumentTypeIsLoggedNotThrown) {
    LogCapture log;
    Node* node = scene.CreateNode("Game");
    auto* r = node->AddComponent<Receiver>();
    node->SendMessage("OnButton", std::string("not a button"));
    // The handler is not called at all; a call with a null sender would have left "button none"
    // here.
    EXPECT_TRUE(r->got.empty());
    EXPECT_TRUE(log.Contains("message 'OnButton': argument of the wrong type", LogLevel::ERROR));
}

TEST_F(MessagesTest, UpwardsMessagesVisitEveryParent) {
    Node* game = scene.CreateNode("Game");
    Node* table = scene.CreateNode("Table", game);
    Node* field = scene.CreateNode("Field", table);
    auto* top = game->AddComponent<Receiver>();
    auto* middle = table->AddComponent<Receiver>();
    // Field has no receiver itself. The message climbs to Table and goes on to Game although Table
    // has already handled it.
    field->SendMessageUpwards("OnPing");
    EXPECT_EQ(top->got.size(), 1u);
    EXPECT_EQ(middle->got.size(), 1u);
}

TEST_F(MessagesTest, InactiveNodesReceiveNothing) {
    LogCapture log;
    Node* node = scene.CreateNode("Game");
    auto* r = node->AddComponent<Receiver>();
    node->SetActive(false);
    node->SendMessage("OnPing", {}, SendMessageOptions::DONT_REQUIRE_RECEIVER);
    EXPECT_TRUE(r->got.empty());
}

TEST_F(MessagesTest, HandlerThatIsATaskRunsOnTheEngine) {
    Node* node = scene.CreateNode("Help");
    auto* r = node->AddComponent<Receiver>();
    node->SendMessage("OnTip");
    EXPECT_EQ(r->got, (std::vector<std::string>{"tip shown"}));
    // 0.5 s at 60 frames a second: resumed in frame 30.
    for (int i = 0; i < 29; ++i) engine.RunFrame();
    EXPECT_EQ(r->got.size(), 1u);
    engine.RunFrame();
    EXPECT_EQ(r->got.back(), "tip hidden at frame 30");
}

class Ticker : public Component {
public:
    std::vector<std::string> log;
    Routine CountCoR(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("tick " + std::to_string(i) + " @" + std::to_string(Time::FrameCount()));
            // Yielding nullptr waits for the next frame.
            co_yield nullptr;
        }
    }
    Routine RealCoR() {
        co_yield std::make_shared<WaitForSecondsRealtime>(1.0f);
        log.push_back("real @" + std::to_string(Time::FrameCount()));
    }
};

TEST_F(MessagesTest, TasksStepOncePerFrameAndStopByName) {
    auto* t = scene.CreateNode("T")->AddComponent<Ticker>();
    // The function passed in makes the routine, and the name is what StopTask and IsTaskRunning
    // look it up by.
    t->StartTask("count", [t] { return t->CountCoR(5); });
    EXPECT_EQ(t->log, (std::vector<std::string>{"tick 0 @0"}));  // first step inside StartTask
    engine.RunFrame();
    engine.RunFrame();
    // Tick 0 ran in StartTask, ticks 1 and 2 in the two frames, which leaves three entries once
    // the task is stopped.
    EXPECT_EQ(t->log.back(), "tick 2 @2");
    EXPECT_TRUE(t->IsTaskRunning("count"));
    t->StopTask("count");
    EXPECT_FALSE(t->IsTaskRunning("count"));
    engine.RunFrame();
    EXPECT_EQ(t->log.size(), 3u);
}

TEST_F(MessagesTest, RealTimeWaitsIgnoreTheTimeScale) {
    auto* t = scene.CreateNode("T")->AddComponent<Ticker>();
    // At scale 0 game time stands still, so a wait on game time would not end here.
    Time::TimeScale(0.0f);
    t->StartTask("real", [t] { return t->RealCoR(); });
    for (int i = 0; i < 60; ++i) engine.RunFrame();
    // The wait adds up unscaled frame time, 60 frames of 1/60 s, and not the time on the wall, so
    // the test need not last a second.
    EXPECT_EQ(t->log, (std::vector<std::string>{"real @60"}));
    EXPECT_EQ(Time::GameTime(), 0.0);
    Time::TimeScale(1.0f);
}

TEST_F(MessagesTest, DeactivatingTheNodeStopsItsTasks) {
    Node* node = scene.CreateNode("T");
    auto* t = node->AddComponent<Ticker>();
    t->StartTask("count", [t] { return t->CountCoR(100); });
    node->SetActive(false);
    // The task has stopped by the time SetActive returns, with no frame in between.
    EXPECT_FALSE(t->IsTaskRunning("count"));
}

TEST_F(MessagesTest, DelayedCallsFireOnGameTimeAndCanBeCancelled) {
    auto* t = scene.CreateNode("T")->AddComponent<Ticker>();
    int fired = 0, repeated = 0;
    t->Invoke("once", 0.25f, [&] { ++fired; });
    t->Invoke("never", 0.25f, [&] { ++fired; });
    // The last argument is the interval for repeating: calls are due at 0.5, 1.0, 1.5 and 2.0 s,
    // which makes the four counted below.
    t->Invoke("every", 0.5f, [&] { ++repeated; }, 0.5f);
    t->CancelInvoke("never");
    EXPECT_TRUE(t->IsInvoking("once"));
    EXPECT_FALSE(t->IsInvoking("never"));
    // Fourteen frames are about 0.233 s, just short of the delay of 0.25 s.
    for (int i = 0; i < 14; ++i) engine.RunFrame();
    EXPECT_EQ(fired, 0);
    engine.RunFrame();  // frame 15 = 0.25 s
    EXPECT_EQ(fired, 1);
    for (int i = 0; i < 105; ++i) engine.RunFrame();  // to 2.0 s
    EXPECT_EQ(repeated, 4);
    // Without a name it cancels whatever is still pending on the component; otherwise "every"
    // would fire twice more in the next 60 frames.
    t->CancelInvoke();
    for (int i = 0; i < 60; ++i) engine.RunFrame();
    EXPECT_EQ(repeated, 4);
}

}  // namespace
