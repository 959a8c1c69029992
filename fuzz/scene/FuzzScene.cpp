// Bytes as a scene file: they load in a headless engine with the program's services and run a
// few frames, or give one SceneError. Anything else (a crash, a sanitizer report, a hang, a
// gigabyte) is a fault of the loader or of a component that trusted its fields.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/audio/AudioService.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneError.h"
#include "platform/input/InputService.h"
#include "platform/picking/PointerEvents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"

namespace {
constexpr int kFrames = 3;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Application::AssetRoot(ROULETTE_TEST_ASSETS);
    Log::SetSink([](LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine engine;
    engine.AddService(std::make_unique<Renderer>());
    engine.AddService(std::make_unique<InputService>());
    engine.AddService(std::make_unique<PointerEvents>());
    engine.AddService(std::make_unique<PhysicsWorld>());
    engine.AddService(AudioService::ForEngine(engine));
    try {
        engine.LoadSceneFromText("fuzz", std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const SceneError&) {
        return 0;
    }
    // Frame by frame rather than Run: a scene that asks the program to quit still runs its frames.
    for (int i = 0; i < kFrames; ++i)
        engine.RunFrame();
    return 0;
}
