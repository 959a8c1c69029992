// The cost of the wheel scene (assets/scenes/spins.json) on one core, headless, with the physics
// alone, as the spin runs use it.
//   BM_WheelSpin    one whole spin an iteration: the launch, then frames until the number is
//                   taken (SpinReader, the round controller's reading: 4 s after it has held
//                   2 s). sim_s_per_s: simulated seconds per wall second.
//   BM_WheelFrame   one frame (one fixed step of 1/60 s) an iteration, spins following each
//                   other; its time is the cost of a fixed step averaged over whole spins.
// Arguments: internal steps per fixed step, and continuous collision detection for the ball
// (0/1), to weigh finer steps against sweeping. "allocs_per_frame" counts operator new calls.
//   cmake --build build/h-wheel-rel --target bench_wheel && build/h-wheel-rel/bench/wheel/bench_wheel
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "wheel/BallScript.h"
#include "wheel/SpinReader.h"
#include "wheel/WheelScript.h"

namespace {

class WheelScene {
public:
    WheelScene(int subSteps, bool continuous) {
        Application::FixedSeed(7);
        Log::MinimumLevel(LogLevel::WARNING);
        auto physics = std::make_unique<PhysicsWorld>();
        world = physics.get();
        engine.AddService(std::move(physics));
        engine.LoadSceneNow("spins");
        world->SubSteps(subSteps);
        wheel = engine.Find("Wheel")->GetComponent<WheelScript>();
        ball = engine.Find("Ball")->GetComponent<BallScript>();
        if (continuous)
            ball->GetComponent<Rigidbody>()->CollisionDetection(CollisionDetectionMode::Continuous);
        engine.RunFrame();
        Launch();
    }

    void Launch() {
        wheel->Init();
        ball->Init();
        mReader.Begin();
        mLaunch = Time::GameTime();
    }

    // One frame; answers whether the spin has ended (its number taken, or the spin given up).
    bool Frame() {
        engine.RunFrame();
        mReader.Look(*wheel, *ball);
        return mReader.Ended();
    }

    double SpinSeconds() const { return Time::GameTime() - mLaunch; }

    Engine engine;
    PhysicsWorld* world = nullptr;
    WheelScript* wheel = nullptr;
    BallScript* ball = nullptr;

private:
    SpinReader mReader;
    double mLaunch = 0.0;
};

void BM_WheelSpin(benchmark::State& state) {
    WheelScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    double simulated = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        scene.Launch();
        do
            ++frames;
        while (!scene.Frame());
        simulated += scene.SpinSeconds();
    }
    state.counters["sim_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["game_s_per_spin"] = simulated / double(state.iterations());
    state.counters["frames_per_spin"] = double(frames) / double(state.iterations());
}

void BM_WheelFrame(benchmark::State& state) {
    WheelScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    // One spin first: the world's buffers grow to what a spin needs.
    while (!scene.Frame()) {
    }
    scene.Launch();
    const uint64_t before = AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        if (scene.Frame()) scene.Launch();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(AllocationCount() - before) / double(frames);
    state.counters["sim_s_per_s"] = benchmark::Counter(double(frames) / 60.0, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_WheelSpin)
    ->ArgNames({"substeps", "ccd"})
    ->Args({4, 0})
    ->Args({2, 0})
    ->Args({8, 0})
    ->Args({2, 1})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_WheelFrame)
    ->ArgNames({"substeps", "ccd"})
    ->Args({4, 0})
    ->Args({2, 0})
    ->Args({8, 0})
    ->Args({4, 1})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
