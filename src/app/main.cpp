// roulette: the game in a window, or headless for checks and autoplay.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Audit.h"
#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/SpinRunner.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneError.h"
#include "platform/input/InputService.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/picking/PointerEvents.h"
#include "platform/render/Renderer.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/SdlWindow.h"

namespace {
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;

// A message: one line on standard error after the program's name.
void Say(const std::string& line) {
    std::fprintf(stderr, "roulette: %s\n", line.c_str());
}

int Fail(const std::string& line, int code) {
    Say(line);
    return code;
}
}  // namespace

int main(int argc, char** argv) {
    CommandLine options;
    std::string error;
    if (!options.Parse(std::vector<std::string>(argv + 1, argv + argc), &error)) {
        Say(error);
        return Fail("try 'roulette --help' for the options", kExitBadInput);
    }
    if (options.help) {
        std::fputs(CommandLine::Usage(), stdout);
        return 0;
    }
    if (!options.assetRoot.empty()) {
        if (!std::filesystem::is_directory(options.assetRoot))
            return Fail("--assets: no such folder '" + options.assetRoot + "'", kExitBadInput);
        Application::AssetRoot(options.assetRoot);
    }
    if (!options.dataDir.empty()) Application::PersistentDataPath(options.dataDir);
    Application::FixedSeed(options.seed);
    // Spin runs build the wheel scene alone and never touch the saved game.
    if (options.spins >= 0) return SpinRunner(stdout).Run(options.spins);
    if (options.auditFirst >= 0) return Audit::RunWorker(options.auditFirst, options.auditCount);
    if (options.audit >= 0) return Audit(options).Run(stdout);

    SettingsStore::Failure failure = SettingsStore::Failure::FILE;
    auto store = SettingsStore::Open(
        (std::filesystem::path(Application::PersistentDataPath()) / SettingsStore::kFileName).string(),
        &error, &failure);
    // A folder the player named that cannot hold the saved game is a wrong option.
    if (!store) {
        const bool wrongOption = failure == SettingsStore::Failure::FOLDER && !options.dataDir.empty();
        return Fail(error, wrongOption ? kExitBadInput : kExitFailed);
    }
    // A damaged saved game was kept aside and replaced; the game goes on.
    if (store->Recovered()) Say(store->RecoveryNotice());
    PlayerPrefs::Use(store.get());
    if (options.rounds >= 0) {
        Autoplay autoplay(stdout);
        if (!autoplay.Open(&error, options.windowWidth, options.windowHeight,
                           options.scene == "start" ? "game" : options.scene))
            return Fail(error, kExitBadInput);
        const int code = autoplay.Run(options.rounds, options.bets);
        PlayerPrefs::Use(nullptr);
        return code;
    }

    Engine engine(EngineConfig{.headless = options.headless});
    SdlWindow* window = nullptr;
    if (!options.headless) {
        auto w = SdlWindow::Open(engine, "Roulette", options.windowWidth, options.windowHeight, &error);
        if (!w) return Fail(error + " (try --headless)", kExitFailed);
        window = w.get();
        engine.AddService(std::move(w));
    }
    // Headless runs sort and batch what they would draw, on a screen of the window's size, so
    // the same scene code runs.
    if (options.headless) {
        Application::ScreenSize(options.windowWidth, options.windowHeight);
        engine.AddService(std::make_unique<Renderer>());
    }
    // The window's events of a frame reach the input service in the same frame: it comes after.
    engine.AddService(std::make_unique<InputService>());
    engine.AddService(std::make_unique<PointerEvents>());
    engine.AddService(std::make_unique<PhysicsWorld>());
    // A window plays on the sound card (or silently without one); headless runs mix on a
    // loopback device driven by the virtual clock.
    engine.AddService(AudioService::ForEngine(engine));
    try {
        engine.LoadSceneNow(options.scene);
    } catch (const SceneError& e) {
        return Fail(std::string("scene ") + e.what(), kExitBadInput);
    }
    // The window shows before the scene has loaded; this line says the frames begin (tests that
    // drive a window wait for it).
    Log::Info("scene '" + options.scene + "' loaded");
    if (window && !options.screenshot.empty()) {
        // The picture is taken of the last frame.
        const int64_t frames = options.frames < 0 ? 1 : std::max<int64_t>(options.frames, 1);
        engine.Run(frames - 1);
        window->RequestScreenshot(options.screenshot);
        engine.Run(1);
        if (window->ScreenshotFailed()) return kExitFailed;
    } else {
        engine.Run(options.frames);
    }
    PlayerPrefs::Use(nullptr);
    return 0;
}
