// A frame of 1,000 sprites from one atlas, with the services the program runs beside the
// renderer: input, the engine's pointer events and physics, the mouse sweeping over the
// sprites that have colliders and pressing now and then. Reports the CPU time of our own work
// (input, pointer ray casts, physics steps, sprite updates, culling, sorting, batching and, in
// a window, the event pump and the GL backend's submission; never the buffer swap), the draw
// calls it takes and the heap allocations it makes, counted at malloc.
//   build/<dir>/bench/render/bench_render                   headless only without a display
//   xvfb-run -a -s "-screen 0 1280x800x24" build/<dir>/bench/render/bench_render
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/MessageMap.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/InputService.h"
#include "platform/picking/PointerEvents.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Renderer.h"
#include "platform/window/SdlWindow.h"
#include "sprites/SpriteScript.h"
#include "sprites/TexAtlasScript.h"

namespace {

constexpr int kSprites = 1000;

// The demo atlas and a sprite camera, as the demo scene has them, and an overlay camera above
// it (on a layer that holds nothing here), so the pointer tries two cameras in depth order.
const char* kScene = R"({"nodes": [
  {"name": "Camera", "position": [0, 0, -100], "components": [
    {"type": "Camera", "Orthographic": true, "OrthographicSize": 400, "NearClipPlane": 1, "FarClipPlane": 1000,
     "CullingMask": 1}]},
  {"name": "Overlay", "position": [0, 0, -100], "components": [
    {"type": "Camera", "Orthographic": true, "OrthographicSize": 400, "NearClipPlane": 1, "FarClipPlane": 1000,
     "CullingMask": 32, "Depth": 1, "ClearFlags": "DEPTH"}]},
  {"name": "DemoAtlas", "components": [
    {"type": "TexAtlasScript", "Atlas": "demo/demo_atlas.regions", "AtlasMaterials": ["demo/demo_atlas"],
     "LoadAsResourceFlag": true, "AtlasResources": [{"AtlasTexRes": "demo/demo_atlas.atlas_tex"}]}]}]})";

// A receiver of the pointer's messages, as a button has: counts what reaches it.
class PointerTarget : public Component {
public:
    static inline int64_t sMessages = 0;
    const MessageMap& Messages() const override {
        static const MessageMap map = MessageMap(Component::Messages())
                                          .On("OnMouseEnter", &PointerTarget::Note)
                                          .On("OnMouseExit", &PointerTarget::Note)
                                          .On("OnMouseDown", &PointerTarget::Note)
                                          .On("OnMouseUp", &PointerTarget::Note);
        return map;
    }
    void Note() { ++sMessages; }
};

// 1,000 sprites at fixed random places, every fifth a digit that changes its frame each frame
// and answers the pointer through a collider.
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
        if (i % 5 == 4) {
            digits.push_back(s);
            n->AddComponent<BoxCollider>()->Size({32, 32, 4});
            n->AddComponent<PointerTarget>();
        }
    }
    return digits;
}

// The services of the program beside the renderer (and the window), in the program's order.
void AddInputAndPhysics(Engine& engine) {
    engine.AddService(std::make_unique<InputService>());
    engine.AddService(std::make_unique<PointerEvents>());
    engine.AddService(std::make_unique<PhysicsWorld>());
}

// Where the mouse is in a frame: sweeping the screen in a slanted line, held down for five
// frames of every thirty.
void MoveMouse(InputService& input, int frame) {
    const glm::vec2 at{static_cast<float>(frame * 7 % 1280), static_cast<float>(frame * 3 % 800)};
    const InputEvent::Kind kind = frame % 30 == 0   ? InputEvent::Kind::POINTER_DOWN
                                  : frame % 30 == 5 ? InputEvent::Kind::POINTER_UP
                                                    : InputEvent::Kind::POINTER_MOVE;
    input.Feed(InputEvent(kind, at));
}

void RunFrames(benchmark::State& state, Engine& engine, const std::vector<SpriteScript*>& digits,
               SdlWindow* window) {
    InputService& input = *engine.GetService<InputService>();
    int frame = 0;
    // Past the first frames (Start, the first texture upload) and once through the mouse's
    // press and release, into the steady state.
    for (; frame < 40; ++frame) {
        if (window) window->BeginFrame();
        MoveMouse(input, frame);
        engine.RunFrame();
        if (window) window->Render();
    }
    Renderer* renderer = engine.GetService<Renderer>();
    uint64_t allocations = 0;
    int64_t frames = 0;
    const int64_t messagesBefore = PointerTarget::sMessages;
    for (auto _ : state) {
        ++frame;
        const uint64_t before = AllocationCount();
        for (SpriteScript* d : digits)
            d->FrameNr = frame % 10;
        // The window's events of a frame come first, as its service runs first in the program.
        if (window) window->BeginFrame();
        MoveMouse(input, frame);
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
    // Shows that the pointer really reaches the sprites: enter, exit, down and up a frame.
    state.counters["pointer_msgs_per_frame"] =
        static_cast<double>(PointerTarget::sMessages - messagesBefore) / static_cast<double>(frames);
}

void BM_HeadlessFrame(benchmark::State& state) {
    Application::ScreenSize(1280, 800);
    Engine engine;
    engine.AddService(std::make_unique<Renderer>());
    AddInputAndPhysics(engine);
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
    AddInputAndPhysics(engine);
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
