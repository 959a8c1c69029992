// What the player sees is what the game books: at the moment each round takes its number, the
// frame the wheel camera drew shows the ball sprite over the pocket sprite of that number, and
// the croupier announces it. Fifty rounds of the game scene, replayed by autostart.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/GameSceneTest.h"
#include "game/GameScript.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Renderer.h"
#include "sprites/ButtonScript.h"

namespace {

using FT = AFieldScript::FieldType;

const std::string kButtons = "/Pages/Layout/Buttons/";

class WheelViewTruthTest : public GameSceneTest {
protected:
    // What one frame of the wheel camera shows: the ball and the pockets in window pixels.
    struct Seen {
        bool ball = false;
        glm::vec2 ballAt{0.0f};
        glm::vec2 centre{0.0f};                          // of the rotor
        std::vector<std::pair<int, glm::vec2>> pockets;  // number, centre
    };

    Seen Look() const {
        Seen seen;
        const Camera* wheelCamera = N("/Roulette/WheelCamera").GetComponent<Camera>();
        const RenderFrame& frame = engine->GetService<Renderer>()->LastFrame();
        for (const RenderFrame::Pass& pass : frame.passes) {
            if (pass.camera.Get() != wheelCamera) continue;
            const auto pixels = [&](const glm::vec3& world) {
                const glm::vec4 clip = pass.viewProjection * glm::vec4(world, 1.0f);
                return glm::vec2((clip.x / clip.w + 1.0f) * 640.0f, (clip.y / clip.w + 1.0f) * 360.0f);
            };
            seen.centre = pixels(N("/Roulette/WheelRotor").Position());
            for (uint32_t i = pass.firstDraw; i < pass.firstDraw + pass.drawCount; ++i) {
                const MeshRenderer* renderer = frame.draws[i].renderer.Get();
                if (!renderer) continue;
                const Node& node = renderer->GetNode();
                const std::string& name = node.Name();
                if (name == "BallSprite") {
                    seen.ball = true;
                    seen.ballAt = pixels(node.Position());
                } else if (name.rfind("Pocket", 0) == 0) {
                    seen.pockets.emplace_back(std::stoi(name.substr(6)), pixels(node.Position()));
                }
            }
        }
        return seen;
    }

    // The pocket whose sprite lies under the ball: the nearest in angle about the rotor's
    // centre, with the ball on the ring of pockets. -1 when the ball is not on it.
    static int PocketUnderTheBall(const Seen& seen) {
        const glm::vec2 b = seen.ballAt - seen.centre;
        const float ballAngle = std::atan2(b.y, b.x);
        int best = -1;
        float bestGap = 10.0f, ring = 0.0f;
        for (const auto& [number, at] : seen.pockets) {
            const glm::vec2 p = at - seen.centre;
            ring = glm::length(p);
            float gap = std::fabs(std::remainder(std::atan2(p.y, p.x) - ballAngle, 2.0f * float(M_PI)));
            if (gap < bestGap) {
                bestGap = gap;
                best = number;
            }
        }
        const float r = glm::length(b) / ring;
        return r > 0.7f && r < 1.25f ? best : -1;
    }
};

TEST_F(WheelViewTruthTest, ThePocketUnderTheBallOnScreenIsTheNumberBookedAndAnnounced) {
    Load();
    ASSERT_TRUE(RunUntil([&] { return TableOpen(); }, 10.0));
    Lay("/Pages/Layout/CoinButtons/Coin10", static_cast<FT>(17));
    ASSERT_TRUE(RunUntil([&] { return Shown(kButtons + "StartButtons/Start"); }, 3.0));
    Click(kButtons + "StartButtons/Start");

    constexpr int kRounds = 50;
    int rounds = 0;
    bool autostart = false;
    while (rounds < kRounds) {
        const size_t before = Game().mLastNumbersList.size();
        const size_t heardBefore = heard.size();
        // From the second round on the stored bet replays itself.
        const bool taken = RunUntil(
            [&] {
                if (!autostart && Shown(kButtons + "StartButtons/Autostart")) {
                    Click(kButtons + "StartButtons/Autostart");
                    autostart = true;
                }
                return Game().mLastNumbersList.size() != before || Game().mLastNumbersList.size() == 370;
            },
            240.0);
        ASSERT_TRUE(taken) << "round " << rounds + 1 << " took a number";
        const int booked = static_cast<int>(Game().mLastNumbersList.front());
        SCOPED_TRACE(testing::Message() << "round " << rounds + 1 << ", number " << booked);

        const Seen seen = Look();
        ASSERT_TRUE(seen.ball) << "the wheel camera drew the ball";
        ASSERT_EQ(seen.pockets.size(), 37u) << "and every pocket";
        EXPECT_EQ(PocketUnderTheBall(seen), booked);

        // The croupier names the same number.
        ASSERT_TRUE(RunUntil(
            [&] {
                for (size_t i = heardBefore; i < heard.size(); ++i)
                    if (heard[i] == std::to_string(booked)) return true;
                return false;
            },
            15.0))
            << "the number announced";
        ++rounds;
    }
}

}  // namespace
