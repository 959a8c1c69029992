// Which clock Time reads and which engine the static helpers reach: the most recently
// activated one that is still alive, whatever order the others went in. And a quit ends the
// engine that was asked, never the ones that come after it.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace {

struct ClockCase {
    const char* name;
    const char* activations;    // clocks A, B, C in the order they are activated
    const char* destructions;   // the order they go in
    const char* readAfterEach;  // the clock Time reads after each goes; '-': none of them
};

class ClockStackTest : public ::testing::TestWithParam<ClockCase> {
protected:
    // The letter of the clock Time reads; 'x' when it is one that has gone (its storage stays
    // in place, so the address still tells), '-' when it reads none of ours.
    char ActiveLetter() const {
        for (size_t i = 0; i < clocks.size(); ++i)
            if (&Clock::Active() == places[i]) return clocks[i] ? static_cast<char>('A' + i) : 'x';
        return '-';
    }
    std::array<std::optional<Clock>, 3> clocks;
    std::array<const Clock*, 3> places{};  // where each clock lives, also once it has gone
};

TEST_P(ClockStackTest, TimeReadsTheNewestActivatedClockStillAlive) {
    const ClockCase& c = GetParam();
    for (size_t i = 0; i < clocks.size(); ++i) {
        places[i] = &clocks[i].emplace();
        clocks[i]->mGameTime = 10.0 * static_cast<double>(i + 1);
    }
    for (const char* a = c.activations; *a; ++a)
        clocks[*a - 'A']->Activate();

    std::string read;
    for (const char* d = c.destructions; *d; ++d) {
        clocks[*d - 'A'].reset();
        const char active = ActiveLetter();
        read += active;
        if (active >= 'A' && active <= 'C') {
            EXPECT_EQ(Time::GameTime(), 10.0 * (active - 'A' + 1));
        }
    }
    EXPECT_EQ(read, c.readAfterEach);
}

INSTANTIATE_TEST_SUITE_P(Orders, ClockStackTest,
                         ::testing::Values(ClockCase{"NewestFirst", "ABC", "CBA", "BA-"},
                                           ClockCase{"OldestFirst", "AB", "AB", "B-"},
                                           ClockCase{"MiddleFirst", "ABC", "BCA", "CA-"},
                                           ClockCase{"ReactivatedOldest", "ABA", "AB", "B-"},
                                           ClockCase{"ActivatedTwiceInARow", "AAB", "BA", "A-"},
                                           ClockCase{"NeverActivatedGoesUnnoticed", "AC", "BCA", "CA-"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EngineStackTest, TheCurrentEngineIsTheNewestStillAlive) {
    auto first = std::make_unique<Engine>();
    auto second = std::make_unique<Engine>();
    EXPECT_EQ(Engine::Current(), second.get());
    EXPECT_EQ(&Clock::Active(), &second->GetClock());

    first.reset();  // the older one goes first, as a test fixture's helper engine may
    EXPECT_EQ(Engine::Current(), second.get());
    EXPECT_EQ(&Clock::Active(), &second->GetClock());

    const Clock* goneClock = &second->GetClock();
    second.reset();
    EXPECT_EQ(Engine::Current(), nullptr);
    EXPECT_NE(&Clock::Active(), goneClock);
    (void)Time::FrameCount();  // reads the default clock, not a freed one
}

TEST(EngineStackTest, DestroyingTheNewestGivesBackTheOneBefore) {
    Engine outer;
    {
        Engine inner;
        EXPECT_EQ(Engine::Current(), &inner);
    }
    EXPECT_EQ(Engine::Current(), &outer);
    EXPECT_EQ(&Clock::Active(), &outer.GetClock());
    outer.RunFrame();
    EXPECT_EQ(Time::FrameCount(), 1);
}

// Asks the game to end in the Update of the frame with this number.
class Quitter : public Component {
public:
    int64_t QuitAtFrame = 3;
    void Update() override {
        if (Time::FrameCount() == QuitAtFrame) Application::Quit();
    }
};

TEST(QuitTest, AQuitEndsTheEngineThatRunsAndNoLaterOne) {
    {
        Engine first;
        first.NewScene("t").CreateNode("Q")->AddComponent<Quitter>();
        EXPECT_EQ(first.Run(), 3);
        EXPECT_TRUE(Application::QuitRequested());
        EXPECT_EQ(first.Run(5), 0);  // the engine that was asked stays ended
    }
    Engine second;
    EXPECT_FALSE(Application::QuitRequested());
    EXPECT_EQ(second.Run(10), 10);
}

TEST(QuitTest, AQuitReachesOnlyTheCurrentEngine) {
    Engine older;
    {
        Engine newer;
        Application::Quit();
        EXPECT_EQ(newer.Run(4), 0);
    }
    EXPECT_FALSE(Application::QuitRequested());
    EXPECT_EQ(older.Run(4), 4);
}

TEST(QuitTest, AQuitWithNoEngineEndsNothingLater) {
    Application::Quit();
    Engine engine;
    EXPECT_EQ(engine.Run(2), 2);
}

}  // namespace
