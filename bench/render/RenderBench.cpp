// A frame of 1,000 sprites from one atlas: the CPU time of our own work (sprite updates,
// culling, sorting, batching and, in a window, the GL backend's submission; never the
// buffer swap), the draw calls it takes and the allocations it makes.
//   build/<dir>/bench/render/bench_render                   headless only without a display
//   xvfb-run -a -s "-screen 0 1280x800x24" build/<dir>/bench/render/bench_render
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Renderer.h"
#include "platform/window/SdlWindow.h"
#include "sprites/SpriteScript.h"
#include "sprites/TexAtlasScript.h"

namespace {

constexpr int kSprites = 1000;

// The demo atlas and a sprite camera, as the demo scene has them.
const char* kScene = R"({"nodes": [
  {"name": "Camera", "position": [0, 0, -100], "components": [
    {"type": "Camera", "Orthographic": true, "OrthographicSize": 400, "NearClipPlane": 1, "FarClipPlane": 1000}]},
  {"name": "DemoAtlas", "components": [
    {"type": "TexAtlasScript", "Atlas": "demo/demo_atlas.regions", "AtlasMaterials": ["demo/demo_atlas"],
     "LoadAsResourceFlag": true, "AtlasResources": [{"AtlasTexRes": "demo/demo_atlas.atlas_tex"}]}]}]})";

// 1,000 sprites at fixed random places, every fifth a digit that changes its frame each frame.
std::vector<SpriteScript*> Populate(Engine& engine) {
    engine.LoadSceneFromText("bench", kScene);
    auto* atlas = engine.ActiveScene().Find("DemoAtlas")->GetComponent<TexAtlasScript>();
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> x(-600, 600), y(-360, 360), z(0, 50);
    const char* names[] = {"Red", "Green", "Blue", "Chip", "Digits"};
    std::vector<SpriteScript*> digits;
    for (int i = 0; i < kSprites; ++i) {
        Node* n = engine.ActiveScene().CreateNode("Sprite");
        n->Position({x(rng), y(rng), z(rng)});
        auto* s = n->AddComponent<SpriteScript>();
        s->TextureAtlas = Ref<TexAtlasScript>(atlas);
        s->TextureName = names[i % 5];
        s->Apply();
        if (i % 5 == 4) digits.push_back(s);
    }
    return digits;
}

void RunFrames(benchmark::State& state, Engine& engine, const std::vector<SpriteScript*>& digits,
               SdlWindow* window) {
    // Past the first frames (Start, the first texture upload) into the steady state.
    for (int i = 0; i < 3; ++i) {
        engine.RunFrame();
        if (window) window->Render();
    }
    Renderer* renderer = engine.GetService<Renderer>();
    uint64_t allocations = 0;
    int64_t frames = 0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (SpriteScript* d : digits)
            d->FrameNr = frame % 10;
        const uint64_t before = AllocationCount();
        engine.RunFrame();
        allocations += AllocationCount() - before;
        ++frames;
        if (window) {
            state.PauseTiming();
            window->Render();
            state.ResumeTiming();
        }
    }
    state.counters["draws"] = static_cast<double>(renderer->LastFrame().draws.size());
    state.counters["draw_calls"] = static_cast<double>(renderer->LastFrame().DrawCalls());
    if (auto* gl = dynamic_cast<GlBackend*>(&renderer->Backend()))
        state.counters["gl_draw_calls"] = static_cast<double>(gl->DrawCalls());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

void BM_HeadlessFrame(benchmark::State& state) {
    Application::ScreenSize(1280, 800);
    Engine engine;
    engine.AddService(std::make_unique<Renderer>());
    const auto digits = Populate(engine);
    RunFrames(state, engine, digits, nullptr);
}

// The GL backend draws each frame into the window's back buffer; the swap that shows it
// runs outside the timing.
void BM_WindowFrame(benchmark::State& state) {
    Engine engine(EngineConfig{.headless = false});
    Application::TargetFrameRate(-1);
    std::string error;
    auto window = SdlWindow::Open(engine, "bench", 1280, 800, &error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto digits = Populate(engine);
    RunFrames(state, engine, digits, window.get());
}

}  // namespace

BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (std::getenv("DISPLAY"))
        benchmark::RegisterBenchmark("BM_WindowFrame", BM_WindowFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
