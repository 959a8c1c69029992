// The cost of one fixed step (1/50 s) of a rough stand-in for the roulette wheel: a dynamic
// compound of 149 boxes and 37 pocket triggers spinning inside a static triangle-mesh bowl
// (their layers ignore each other), and a ball, relaunched every 5 simulated seconds, either
// running fast on the bowl's track or bouncing among the spinning pockets. Arguments: internal
// steps per fixed step, continuous collision detection for the ball (0/1), whether wheel and
// bowl are kept apart (1) or collide (0), and where the ball runs (0: track, 1: pockets).
// "sim_s_per_s" is simulated seconds per wall-clock second; "allocs_per_step" counts the
// program's operator new calls per step (the steady state should make none).
//   cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build/rel --target
//   bench_physics build/rel/bench/physics/bench_physics
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

constexpr int kWheelLayer = 8;
constexpr int kBowlLayer = 9;
constexpr float kStep = 1.0f / 50.0f;

// A bowl turned about y from a profile of (radius, height) points: a cone falling toward the
// wheel, the ball track and the rim.
void Bowl(MeshCollider& mesh, int segments) {
    const std::vector<glm::vec2> profile = {{150, -20}, {300, 10},  {420, 40}, {500, 70},
                                            {540, 110}, {560, 200}, {600, 200}};
    std::vector<glm::vec3> v;
    std::vector<uint32_t> idx;
    for (int s = 0; s < segments; ++s) {
        const float a = glm::two_pi<float>() * s / segments;
        for (const glm::vec2& p : profile)
            v.push_back({p.x * std::cos(a), p.y, p.x * std::sin(a)});
    }
    const auto n = static_cast<uint32_t>(profile.size());
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
        const uint32_t next = (s + 1) % segments;
        for (uint32_t k = 0; k + 1 < n; ++k) {
            const uint32_t a = s * n + k, b = s * n + k + 1, c = next * n + k, d = next * n + k + 1;
            idx.insert(idx.end(), {a, b, d, a, d, c});
        }
    }
    mesh.SetMesh(std::move(v), std::move(idx));
}

Node* Box(Scene& scene, Node* parent, const glm::vec3& position, float angle, const glm::vec3& size,
          bool trigger) {
    Node* n = scene.CreateNode("Box", parent);
    n->LocalPosition(position);
    n->LocalRotation(glm::angleAxis(angle, glm::vec3(0, 1, 0)));
    n->Layer(kWheelLayer);
    auto* box = n->AddComponent<BoxCollider>();
    box->Size(size);
    box->IsTrigger(trigger);
    return n;
}

class Wheel {
public:
    Wheel(int subSteps, bool continuous, bool apart, bool inPockets) : mInPockets(inPockets) {
        auto physics = std::make_unique<PhysicsWorld>();
        world = physics.get();
        engine.AddService(std::move(physics));
        Scene& scene = engine.NewScene("bench");
        world->Gravity({0, -981, 0});
        world->SubSteps(subSteps);
        if (apart) world->IgnoreLayerCollision(kWheelLayer, kBowlLayer);

        Node* bowl = scene.CreateNode("Bowl");
        bowl->Layer(kBowlLayer);
        Bowl(*bowl->AddComponent<MeshCollider>(), 64);

        Node* wheel = scene.CreateNode("Wheel");
        wheel->Layer(kWheelLayer);
        wheelBody = wheel->AddComponent<Rigidbody>();
        wheelBody->Mass(50);
        wheelBody->UseGravity(false);
        wheelBody->AngularDrag(0.1f);
        wheelBody->Constraints(RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationX |
                               RigidbodyConstraints::FreezeRotationZ);
        Box(scene, wheel, {0, -30, 0}, 0, {260, 20, 260}, false);  // the wheel's floor
        // 37 pockets: fret, floor, outer wall and entry trigger each.
        for (int k = 0; k < 37; ++k) {
            const float fret = glm::two_pi<float>() * k / 37;
            const float pocket = fret + glm::pi<float>() / 37;
            const auto at = [](float r, float a, float y) {
                return glm::vec3(r * std::cos(a), y, r * std::sin(a));
            };
            Box(scene, wheel, at(140, fret, -10), -fret, {30, 10, 2}, false);
            Box(scene, wheel, at(140, pocket, -18), -pocket, {30, 2, 20}, false);
            Box(scene, wheel, at(175, pocket, -5), -pocket, {20, 40, 22}, false);
            Box(scene, wheel, at(140, pocket, -12), -pocket, {30, 10, 20}, true);
        }
        wheelBody->AngularVelocity({0, -2.75f, 0});

        ball = scene.CreateNode("Ball");
        ballBody = ball->AddComponent<Rigidbody>();
        ball->AddComponent<SphereCollider>()->Radius(8);
        ballBody->MaxAngularVelocity(200);
        if (continuous) ballBody->CollisionDetection(CollisionDetectionMode::Continuous);
        Launch();
    }

    void Launch() {
        if (mInPockets) {
            ball->Position({140, 10, 0});
            ballBody->Velocity({0, 0, -300});
        } else {
            ball->Position({460, 65, 0});
            ballBody->Velocity({0, 0, -1100});
        }
        ballBody->AngularVelocity({0, 0, 0});
        // The same spin every time, so that every 5 s stretch costs the same.
        wheelBody->Rotation(glm::quat(1, 0, 0, 0));
        wheelBody->AngularVelocity({0, -2.75f, 0});
    }

    Engine engine;
    PhysicsWorld* world = nullptr;
    Rigidbody* wheelBody = nullptr;
    Node* ball = nullptr;
    Rigidbody* ballBody = nullptr;

private:
    bool mInPockets;
};

void BM_WheelStep(benchmark::State& state) {
    Wheel wheel(static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0,
                state.range(3) != 0);
    for (int i = 0; i < 250; ++i)
        wheel.world->Simulate(kStep);  // builds the bodies, grows the buffers
    wheel.Launch();
    int steps = 0;
    const uint64_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        wheel.world->Simulate(kStep);
        if (++steps % 250 == 0) wheel.Launch();
    }
    state.counters["sim_s_per_s"] = benchmark::Counter(steps * kStep, benchmark::Counter::kIsRate);
    state.counters["allocs_per_step"] = double(AllocationCount() - allocationsBefore) / steps;
    state.counters["census_objects"] = wheel.world->GetCensus().collisionObjects;
}

BENCHMARK(BM_WheelStep)
    ->ArgNames({"substeps", "ccd", "apart", "pockets"})
    ->Args({1, 0, 1, 0})
    ->Args({1, 1, 1, 0})
    ->Args({2, 0, 1, 0})
    ->Args({4, 0, 1, 0})
    ->Args({8, 0, 1, 0})
    ->Args({4, 1, 1, 0})
    ->Args({1, 0, 1, 1})
    ->Args({4, 0, 1, 1})
    ->Args({8, 0, 1, 1})
    ->Args({1, 0, 0, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
