// Bytes as a template file: it loads through Engine::Template and gives copies with
// Instantiate, which run a few frames; or it gives one SceneError. The template is written
// to a folder of its own whose other folders lead to the game's assets.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../FuzzSupport.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/SceneError.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"

namespace {
constexpr int kCopies = 3;
constexpr int kFrames = 2;

std::filesystem::path gRoot;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gRoot = fuzz::MakeTemporaryRoot("fuzz-template");
    for (const auto& entry : std::filesystem::directory_iterator(ROULETTE_TEST_ASSETS))
        if (entry.is_directory() && entry.path().filename() != "templates")
            std::filesystem::create_directory_symlink(entry.path(), gRoot / entry.path().filename());
    std::filesystem::create_directory(gRoot / "templates");
    Application::AssetRoot(gRoot.string());
    Log::SetSink([](LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(gRoot / "templates" / "fuzz.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Engine engine;
    engine.AddService(std::make_unique<Renderer>());
    engine.AddService(std::make_unique<PhysicsWorld>());
    engine.LoadSceneFromText("fuzz", R"({"nodes": [{"name": "Parent"}]})");
    Node* original = nullptr;
    try {
        original = engine.Template("fuzz");
    } catch (const SceneError&) {
        return 0;
    }
    // Copies as roots, under a node, and of a copy (which carries what the first copy made).
    Node* parent = engine.Find("/Parent");
    Node* copy = nullptr;
    try {
        for (int i = 0; i < kCopies; ++i)
            copy = engine.Instantiate(*original, i == 1 ? parent : nullptr);
        engine.Instantiate(*copy);
    } catch (const SceneError&) {
        return 0;
    }
    for (int i = 0; i < kFrames; ++i)
        engine.RunFrame();
    return 0;
}
