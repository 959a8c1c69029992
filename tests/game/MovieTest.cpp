// The movie between rounds: the controller's interval of a day of running time, a play of the
// movie the build makes (movies/roulette, four seconds) to its end, and a movie that is not there.
#include <gtest/gtest.h>

#include "game/MoviePlayerCtrlScript.h"
#include "game/MoviePlayerScript.h"
#include "game/WuzTrackerScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/video/FullScreenMovie.h"

namespace {

class MovieTest : public ::testing::Test {
protected:
    MovieTest() : scene(engine.ActiveScene()) {
        after = scene.CreateNode("Table");
        player = scene.CreateNode("Movie")->AddComponent<MoviePlayerScript>();
        player->MovieName = "movies/roulette";
        player->StartObjAfterPlaying = Ref<Node>(after);
        player->Awake();  // again, now that the scene fields are set: the table goes dark
        ctrl = scene.CreateNode("MovieCtrl")->AddComponent<MoviePlayerCtrlScript>();
        ctrl->MoviePlayer = Ref<MoviePlayerScript>(player);
    }
    // Frames while the movie plays, at most `limit`; answers how many ran.
    int FramesWhilePlaying(int limit) {
        int n = 0;
        while (ctrl->IsPlaying() && n < limit) {
            engine.RunFrame();
            ++n;
        }
        return n;
    }
    void PastOneDay() { engine.GetClock().mRealTime += 86400.0 + 1.0; }

    Engine engine;
    Scene& scene;
    Node* after = nullptr;
    MoviePlayerScript* player = nullptr;
    MoviePlayerCtrlScript* ctrl = nullptr;
};

TEST_F(MovieTest, NoPlayOneSecondAfterStartAPlayOnceADayHasPassed) {
    for (int i = 0; i < 60; ++i)
        engine.RunFrame();
    ASSERT_NEAR(Time::RealtimeSinceStartup(), 1.0, 1e-6);
    EXPECT_FALSE(ctrl->Play());
    EXPECT_FALSE(ctrl->IsPlaying());
    EXPECT_FALSE(engine.Find("FullScreenMovie"));

    PastOneDay();
    EXPECT_TRUE(ctrl->Play());
    EXPECT_TRUE(ctrl->IsPlaying());
    // The next call waits another day.
    EXPECT_FALSE(ctrl->Play());
    EXPECT_FALSE(after->ActiveSelf());
    engine.RunFrame();
    Node* screen = engine.Find("FullScreenMovie");
    ASSERT_TRUE(screen);
    const Camera* camera = screen->GetComponent<Camera>();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->BackgroundColor(), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(camera->Depth(), FullScreenMovie::kCameraDepth);

    // Four seconds of movie and the frames after it; then the table shows again.
    const int frames = FramesWhilePlaying(600);
    EXPECT_GT(frames, 4 * 60);
    EXPECT_LT(frames, 4 * 60 + 20);
    EXPECT_FALSE(ctrl->IsPlaying());
    EXPECT_TRUE(after->ActiveSelf());
    EXPECT_FALSE(engine.Find("FullScreenMovie"));
}

TEST_F(MovieTest, AMissingMovieWarnsOnceAnswersFalseAndTheLoopGoesOn) {
    player->MovieName = "movies/not-there";
    PastOneDay();
    LogCapture log;
    EXPECT_FALSE(ctrl->Play());
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1u);
    EXPECT_TRUE(log.Contains("movies/not-there", LogLevel::WARNING));
    EXPECT_LE(FramesWhilePlaying(100), 5);
    EXPECT_FALSE(ctrl->IsPlaying());
    EXPECT_TRUE(after->ActiveSelf());
    EXPECT_FALSE(engine.Find("FullScreenMovie"));
}

TEST_F(MovieTest, TheFirstTrackerStaysTheOne) {
    auto* first = scene.CreateNode("Tracker")->AddComponent<WuzTrackerScript>();
    auto* second = scene.CreateNode("Tracker2")->AddComponent<WuzTrackerScript>();
    EXPECT_EQ(WuzTrackerScript::msSingleton.Get(), first);
    engine.DestroyImmediate(second->GetNode());
    EXPECT_EQ(WuzTrackerScript::msSingleton.Get(), first);
    WuzTrackerScript::LogEvent("HelpButton");
    engine.DestroyImmediate(first->GetNode());
    EXPECT_FALSE(WuzTrackerScript::msSingleton);
}

}  // namespace
