// The video sprite on the test movie (25 frames of 64x48 whose red channel tells the frame):
// hidden until its first frame, one frame-ready report after every seek, a Play asked for
// early, and a sprite whose own material is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "platform/resources/Resources.h"
#include "platform/video/VideoClip.h"
#include "sprites/SpriteScript.h"
#include "sprites/VideoSpriteScript.h"

namespace {

// Drives VideoSpriteScript with the test movie and reads the decoded frame back from the pixels of
// the sprite's material. FrameShown undoes the red coding: 112 gives (112 - 16) / 8 = 12, rounding
// absorbs errors below 4 levels, and -1 stands for a material without a Texture2D. MakeVideo sets
// up a sprite whose frame-ready reports are collected in frames, and running the engine moves the
// movie on. The tests then compare reports, visibility and the frame shown.
int FrameShown(const Material& material) {
    auto texture = std::dynamic_pointer_cast<Texture2D>(material.MainTexture());
    if (!texture) return -1;
    const glm::vec4 c = texture->GetPixel(texture->Width() / 2, texture->Height() / 2);
    return static_cast<int>(std::lround((c.r * 255.0f - 16.0f) / 8.0f));
}

class VideoSpriteScriptTest : public ::testing::Test {
protected:
    VideoSpriteScriptTest() : scene(engine.ActiveScene()) {
        Resources::Store().Roots({ROULETTE_TEST_MOVIES});
    }

    // The listener goes on before Apply, so the report of the first frame cannot be missed.
    // Passing a node lets the video join a sprite already on it; without one a new node is made.
    VideoSpriteScript* MakeVideo(Node* node = nullptr) {
        if (!node) node = scene.CreateNode("Video");
        auto* video = node->AddComponent<VideoSpriteScript>();
        video->AddOnFrameReady([this](int64_t f) { frames.push_back(f); });
        video->VPClip(VideoClip::Load("movies/frames"));
        video->Apply();
        return video;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame();
    }
    const Material& MaterialOf(VideoSpriteScript& v) {
        return *v.GetSprite()->GetRenderer()->SharedMaterial();
    }

    // Must stay ahead of scene: members are initialized in declaration order, and scene is bound
    // to a reference taken from the engine.
    Engine engine;
    Scene& scene;
    std::vector<int64_t> frames;
};

TEST_F(VideoSpriteScriptTest, HiddenUntilTheFirstFrameThenTheSizeOfTheVideo) {
    VideoSpriteScript* video = MakeVideo();
    EXPECT_FALSE(video->Visible());
    EXPECT_FALSE(video->IsPrepared());
    Frames(1);  // prepared; the first frame is reported in the same update
    Frames(1);
    EXPECT_TRUE(video->IsPrepared());
    EXPECT_TRUE(video->IsFrameReady());
    EXPECT_TRUE(video->Visible());
    EXPECT_EQ(frames, std::vector<int64_t>{0});
    EXPECT_EQ(video->GetSprite()->TexWidth, 64);
    EXPECT_EQ(video->GetSprite()->TexHeight, 48);
    EXPECT_FLOAT_EQ(video->GetSprite()->Width, 64.0f);
    const Material& material = MaterialOf(*video);
    EXPECT_EQ(material.Name(), "VideoSpriteMaterial");
    EXPECT_EQ(material.GetShader().Name(), "wuz/UnlitTransparentAlpha");
    EXPECT_EQ(FrameShown(material), 0);
    EXPECT_EQ(video->FrameCount(), 25u);
}

TEST_F(VideoSpriteScriptTest, PlayBeforePreparedStartsOnceReady) {
    VideoSpriteScript* video = MakeVideo();
    video->Play();
    EXPECT_FALSE(video->IsPlaying());
    Frames(31);
    EXPECT_TRUE(video->IsPlaying());
    // One frame goes to preparing, and the other 30 at 1/60 s make 0.5 s, which is frame 12 at 25
    // frames a second; the bound of 10 leaves some slack.
    EXPECT_GE(FrameShown(MaterialOf(*video)), 10);
    // Frame-ready goes off after the first report: playing on reports nothing more.
    EXPECT_EQ(frames, std::vector<int64_t>{0});
}

TEST_F(VideoSpriteScriptTest, EverySeekReportsTheNextFrameOnceWithoutHidingTheSprite) {
    VideoSpriteScript* video = MakeVideo();
    Frames(2);
    struct Case {
        const char* what;
        std::function<void()> act;
        int64_t frame;
    };
    // The order matters, as a case starts where the one before it ended: the step goes from 12 to
    // 13. Time 0.4 s at 25 frames a second is frame 10.
    const std::vector<Case> cases = {
        {"frame 12", [&] { video->Frame(12); }, 12},
        {"step", [&] { video->StepForward(); }, 13},
        {"time 0.4 s", [&] { video->Time(0.4); }, 10},
        {"stop: paused at time 0", [&] { video->Stop(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frames.clear();
        c.act();
        // The flag drops within the seek call itself, before an engine frame runs, while the
        // sprite stays visible.
        EXPECT_FALSE(video->IsFrameReady());
        EXPECT_TRUE(video->Visible());
        Frames(3);
        EXPECT_TRUE(video->IsFrameReady());
        EXPECT_FALSE(video->IsPlaying());
        EXPECT_EQ(frames, std::vector<int64_t>{c.frame});
        EXPECT_EQ(FrameShown(MaterialOf(*video)), c.frame);
    }
    EXPECT_DOUBLE_EQ(video->Time(), 0.0);
}

TEST_F(VideoSpriteScriptTest, ASpriteWithItsOwnMaterialKeepsIt) {
    Node* node = scene.CreateNode("Framed");
    auto* sprite = node->AddComponent<SpriteScript>();
    sprite->Apply();
    auto own = std::make_shared<Material>("Unlit/Transparent");
    own->Name("Frame");
    sprite->GetRenderer()->SharedMaterial(own);
    VideoSpriteScript* video = MakeVideo(node);
    Frames(2);
    EXPECT_EQ(video->GetSprite(), sprite);
    EXPECT_EQ(sprite->GetRenderer()->SharedMaterial(), own);
    // The movie's picture goes into the sprite's own material instead of a new one.
    EXPECT_EQ(FrameShown(*own), 0);
}

TEST_F(VideoSpriteScriptTest, InvisibleStaysHiddenWhenItsFrameComes) {
    Node* node = scene.CreateNode("Hidden");
    auto* video = node->AddComponent<VideoSpriteScript>();
    // Set before Apply, so the choice is already in place when the first frame arrives.
    video->VisibleFlag = false;
    video->VPClip(VideoClip::Load("movies/frames"));
    video->Apply();
    Frames(2);
    EXPECT_TRUE(video->IsFrameReady());
    EXPECT_FALSE(video->Visible());
    // No engine frame runs before the next check: with a movie frame ready, showing takes effect
    // at once.
    video->Visible(true);
    EXPECT_TRUE(video->Visible());
}

TEST_F(VideoSpriteScriptTest, AMissingClipWarnsOnceAndStaysHidden) {
    LogCapture log;
    Node* node = scene.CreateNode("Missing");
    auto* video = node->AddComponent<VideoSpriteScript>();
    video->VPClip(VideoClip::Load("movies/none"));
    video->Apply();
    video->Play();
    Frames(3);
    EXPECT_FALSE(video->IsPrepared());
    EXPECT_FALSE(video->Visible());
    // Play is asked for after Apply and three frames pass, yet the missing file is reported once.
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1u);
    EXPECT_TRUE(log.Contains("movies/none", LogLevel::WARNING));
}

}  // namespace
