#include "app/SpinRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneError.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "wheel/BallScript.h"
#include "wheel/SpinObserverScript.h"
#include "wheel/SpinReader.h"
#include "wheel/SpinStatistics.h"
#include "wheel/WheelScript.h"

namespace {

// How far outside the bowl's mesh the ball's centre may be before it counts as lost.
constexpr float kLostMargin = 2.0f;

template <class T>
T* FindInScene(const Scene& scene) {
    for (size_t i = 0; i < scene.RootCount(); ++i)
        if (T* t = scene.RootNode(i)->GetComponentInChildren<T>()) return t;
    return nullptr;
}

// The space the ball must stay in: inside the rim of the bowl (the meshes named "tank...") and
// above its bottom.
void BowlBounds(const Scene& scene, SpinObserverScript& observer) {
    float radius = 0.0f, bottom = -1e9f;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        for (const MeshCollider* mesh : scene.RootNode(i)->GetComponentsInChildren<MeshCollider>()) {
            const Node& node = mesh->GetNode();
            if (!node.Name().starts_with("tank")) continue;
            for (const glm::vec3& v : mesh->Vertices()) {
                const glm::vec3 w = node.TransformPoint(v);
                radius = std::max(radius, std::hypot(w.x, w.y));
                bottom = std::max(bottom, w.z);
            }
        }
    const bool found = radius > 0.0f;
    observer.MaxRadius = found ? radius + kLostMargin : 1e9f;
    observer.MaxZ = found ? bottom + kLostMargin : 1e9f;
}

}  // namespace

int SpinRunner::Run(int64_t spins, const std::string& sceneName) {
    const auto wallStart = std::chrono::steady_clock::now();
    Engine engine(EngineConfig{.headless = true});
    engine.AddService(std::make_unique<PhysicsWorld>());
    try {
        engine.LoadSceneNow(sceneName);
    } catch (const SceneError& e) {
        std::fprintf(stderr, "roulette: scene %s\n", e.what());
        return 2;
    }
    Scene& scene = engine.ActiveScene();
    WheelScript* wheel = FindInScene<WheelScript>(scene);
    BallScript* ball = FindInScene<BallScript>(scene);
    if (!wheel || !ball) {
        std::fprintf(stderr, "roulette: scene '%s' has no WheelScript and BallScript to spin\n",
                     sceneName.c_str());
        return 2;
    }
    auto* observer = ball->GetNode().AddComponent<SpinObserverScript>();
    observer->Wheel = wheel->GetComponent<Rigidbody>();
    BowlBounds(scene, *observer);
    // The first frame starts every component before the first launch, as the game's own does.
    engine.RunFrame();

    SpinReader reader;
    SpinStatistics statistics;
    int64_t totalRespins = 0;
    double totalGameSeconds = 0.0;
    for (int64_t spin = 1; spin <= spins; ++spin) {
        int64_t respins = 0;
        for (;;) {
            wheel->Init();
            ball->Init();
            observer->Begin();
            reader.Begin();
            bool lost = false;
            // A held number is read again after its wait whatever the ball does meanwhile; only
            // while the reader still watches does a ball out of the bowl end the spin at once.
            for (;;) {
                const SpinReader::State state = reader.Look(*wheel, *ball);
                if (state == SpinReader::State::TAKEN) break;
                if (state == SpinReader::State::GIVEN_UP ||
                    (state == SpinReader::State::READING && observer->LeftBowl())) {
                    lost = true;
                    break;
                }
                engine.RunFrame();
            }
            lost = lost || observer->LeftBowl();
            const int32_t taken = reader.Number();
            if (lost)
                std::fprintf(stderr, "roulette: spin %lld: the ball %s; launching again\n",
                             static_cast<long long>(spin),
                             observer->LeftBowl() ? "left the bowl" : "never came to rest");
            if (taken >= 0 && !lost) {
                statistics.Add(taken);
                const double seconds = observer->LastMovingSeconds();
                totalGameSeconds += seconds;
                std::fprintf(mOut,
                             "{\"spin\":%lld,\"number\":%d,\"game_seconds\":%.2f,\"ball_revolutions\":%.2f,"
                             "\"respins\":%lld}\n",
                             static_cast<long long>(spin), taken, seconds, observer->TrackRevolutions(),
                             static_cast<long long>(respins));
                std::fflush(mOut);
                break;
            }
            ++respins;
            ++totalRespins;
        }
    }

    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::fprintf(mOut,
                 "{\"spins\":%lld,\"chi_square\":%.4f,\"p_value\":%.6f,\"respins\":%lld,"
                 "\"mean_game_seconds\":%.3f,\"wall_seconds\":%.3f}\n",
                 static_cast<long long>(spins), statistics.ChiSquare(), statistics.PValue(),
                 static_cast<long long>(totalRespins), spins > 0 ? totalGameSeconds / double(spins) : 0.0,
                 wallSeconds);
    std::fflush(mOut);
    return 0;
}
