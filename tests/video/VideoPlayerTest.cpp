// The player on a real movie made by the build: 25 frames of 64x48 at 25 frames a second whose
// red channel tells the frame (16 + 8 x frame). Headless, on the virtual clock (1/60 s a
// frame), the pixels read back from the texture show which frame was decoded.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Texture2D.h"
#include "platform/resources/Resources.h"
#include "platform/video/VideoClip.h"
#include "platform/video/VideoPlayer.h"
#include "support/TempFolder.h"

namespace {

// The frame a texture shows, read from the red channel of its middle pixel.
int FrameShown(const Texture2D& texture) {
    const glm::vec4 c = texture.GetPixel(texture.Width() / 2, texture.Height() / 2);
    return static_cast<int>(std::lround((c.r * 255.0f - 16.0f) / 8.0f));
}

class VideoPlayerTest : public ::testing::Test {
protected:
    VideoPlayerTest() : scene(engine.ActiveScene()) {
        Resources::Store().Roots({ROULETTE_TEST_MOVIES});
        player = scene.CreateNode("Screen")->AddComponent<VideoPlayer>();
        player->AddFrameReady([this](VideoPlayer&, int64_t f) { frames.push_back(f); });
    }
    // Prepares the test movie and runs the frame that reports it ready.
    void Prepared() {
        player->Clip(VideoClip::Load("movies/frames"));
        player->SendFrameReadyEvents(true);
        player->Prepare();
        engine.RunFrame();
        ASSERT_TRUE(player->IsPrepared());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame();
    }

    Engine engine;
    Scene& scene;
    VideoPlayer* player = nullptr;
    std::vector<int64_t> frames;  // frame-ready reports in order
};

TEST_F(VideoPlayerTest, PreparedMovieTellsItsShapeAndShowsItsFirstFrame) {
    int completed = 0;
    player->AddPrepareCompleted([&](VideoPlayer& p) {
        ++completed;
        EXPECT_TRUE(p.IsPrepared());
    });
    Prepared();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(player->Width(), 64);
    EXPECT_EQ(player->Height(), 48);
    EXPECT_EQ(player->FrameCount(), 25u);
    EXPECT_FLOAT_EQ(player->FrameRate(), 25.0f);
    ASSERT_NE(player->Texture(), nullptr);
    EXPECT_EQ(player->Texture()->Width(), 64);
    EXPECT_EQ(FrameShown(*player->Texture()), 0);
    EXPECT_EQ(frames, std::vector<int64_t>{0});
    // The rest of the picture is the movie's: green 128, blue 32 (within the codec's error).
    const glm::vec4 corner = player->Texture()->GetPixel(1, 1);
    EXPECT_NEAR(corner.g * 255.0f, 128.0f, 6.0f);
    EXPECT_NEAR(corner.b * 255.0f, 32.0f, 6.0f);
}

TEST_F(VideoPlayerTest, PlayingFollowsTheClockToTheEndAndStops) {
    Prepared();
    int ends = 0;
    player->AddLoopPointReached([&](VideoPlayer&) { ++ends; });
    player->Play();
    Frames(30);  // half a second
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_NEAR(player->Time(), 0.5, 1e-6);
    EXPECT_EQ(player->Frame(), 12);
    EXPECT_EQ(FrameShown(*player->Texture()), 12);
    Frames(60);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(FrameShown(*player->Texture()), 24);
    // Every frame was reported once, in order (several may share one engine frame: the last).
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_LT(frames[i - 1], frames[i]);
    EXPECT_EQ(frames.back(), 24);
}

TEST_F(VideoPlayerTest, LoopingStartsAgainFromTheFirstFrame) {
    Prepared();
    player->IsLooping(true);
    player->Play();
    Frames(75);  // 1.25 s
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_LT(player->Frame(), 12);
    EXPECT_EQ(FrameShown(*player->Texture()), player->Frame());
}

TEST_F(VideoPlayerTest, SeeksAndStepsShowTheFrameAskedForAndReportItOnce) {
    Prepared();
    struct Case {
        const char* what;
        std::function<void()> act;
        int64_t frame;
    };
    const std::vector<Case> cases = {
        {"frame 17 (past a key frame)", [&] { player->Frame(17); }, 17},
        {"step", [&] { player->StepForward(); }, 18},
        {"back to frame 3 (before the key frame of 10)", [&] { player->Frame(3); }, 3},
        {"time 0.8 s", [&] { player->Time(0.8); }, 20},
        {"frame past the end", [&] { player->Frame(1000); }, 24},
        {"step at the end stays", [&] { player->StepForward(); }, 24},
        {"stop: paused at the start", [&] { player->Stop(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frames.clear();
        c.act();
        Frames(2);
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_EQ(player->Frame(), c.frame);
        EXPECT_EQ(FrameShown(*player->Texture()), c.frame);
        EXPECT_EQ(frames, std::vector<int64_t>{c.frame});
    }
}

TEST_F(VideoPlayerTest, FrameReadyEventsCanBeSwitchedOff) {
    Prepared();
    player->SendFrameReadyEvents(false);
    frames.clear();
    player->Play();
    Frames(20);
    EXPECT_TRUE(frames.empty());
    EXPECT_GT(FrameShown(*player->Texture()), 0);
}

TEST_F(VideoPlayerTest, TargetTextureTakesTheMovieSize) {
    auto target = std::make_shared<Texture2D>(4, 4);
    player->TargetTexture(target);
    Prepared();
    EXPECT_EQ(player->Texture(), target);
    EXPECT_EQ(target->Width(), 64);
    EXPECT_EQ(target->Height(), 48);
    EXPECT_EQ(FrameShown(*target), 0);
}

TEST_F(VideoPlayerTest, PlayBeforePreparingPlaysOnceReady) {
    player->Clip(VideoClip::Load("movies/frames"));
    player->Play();
    EXPECT_FALSE(player->IsPlaying());
    engine.RunFrame();
    EXPECT_TRUE(player->IsPrepared());
    EXPECT_TRUE(player->IsPlaying());
}

// Files that are not movies: each gives one warning naming the file, the error event, a player
// that stays unprepared and a loop that goes on.
TEST_F(VideoPlayerTest, BrokenOrMissingFilesGiveOneWarningAndNoPlay) {
    TempFolder folder("video");
    const std::string empty = folder.File("empty.mp4");
    std::ofstream(empty).close();
    const std::string text = folder.File("text.mp4");
    std::ofstream(text) << "not a movie at all\n";
    // The first kilobytes of the real movie: a header whose frames are missing.
    const std::string cut = folder.File("cut.mp4");
    {
        std::ifstream in(std::string(ROULETTE_TEST_MOVIES) + "/movies/frames.mp4", std::ios::binary);
        std::vector<char> head(2000);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(cut, std::ios::binary).write(head.data(), in.gcount());
    }
    const std::string missing = folder.File("missing.mp4");
    for (const std::string& path : {empty, text, cut, missing}) {
        SCOPED_TRACE(path);
        LogCapture log;
        int errors = 0;
        VideoPlayer* p = scene.CreateNode("Broken")->AddComponent<VideoPlayer>();
        p->AddErrorReceived([&](VideoPlayer&, const std::string&) { ++errors; });
        p->Source(VideoPlayer::VideoSource::URL);
        p->Url("file://" + path);
        p->Play();
        Frames(3);
        p->Play();
        Frames(3);
        EXPECT_FALSE(p->IsPrepared());
        EXPECT_FALSE(p->IsPlaying());
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(log.Count(LogLevel::WARNING), 1u);
        EXPECT_TRUE(log.Contains(path, LogLevel::WARNING));
    }
}

TEST_F(VideoPlayerTest, ClipOfANameWithoutAFileIsReportedByName) {
    LogCapture log;
    player->Clip(VideoClip::Load("movies/nothing-here"));
    player->Play();
    Frames(2);
    EXPECT_FALSE(player->IsPrepared());
    EXPECT_TRUE(log.Contains("movies/nothing-here", LogLevel::WARNING));
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1u);
}

}  // namespace
