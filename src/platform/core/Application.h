#pragma once
// The application and the device it runs on: frame rate, screen, quitting, links, the data
// folder, the system's language and memory. Static, as game code expects of a game engine.
#include <cstdint>
#include <optional>
#include <string>

class Application {
public:
    // A development build logs what release builds keep quiet (DebugScript, task errors).
    // Debug builds are development builds; tests may switch it.
    static bool IsDevelopmentBuild();
    static void IsDevelopmentBuild(bool development);

    // Frames per second the loop aims at in a window; -1 runs as fast as the display allows.
    static int TargetFrameRate();
    static void TargetFrameRate(int fps);

    // Seconds of no input before the screen may sleep; NEVER_SLEEP keeps it awake.
    static constexpr int NEVER_SLEEP = -1;
    static int SleepTimeout();
    static void SleepTimeout(int seconds);

    // Ends the current engine's game loop after the current frame (Engine::Quit); with no
    // engine it does nothing. A later engine runs again.
    static void Quit();
    // Whether the current engine has been asked to end.
    static bool QuitRequested();

    // Opens a link with the desktop's opener (the URL goes as one argument, never through a
    // shell). Answers false when no opener could be started.
    static bool OpenUrl(const std::string& url);

    // The folder of the saved game and the settings store (--data-dir, else the XDG data home).
    static const std::string& PersistentDataPath();
    static void PersistentDataPath(const std::string& folder);

    // The asset root (scenes, templates, textures, sounds, language data).
    static const std::string& AssetRoot();
    static void AssetRoot(const std::string& folder);
    // The assets the build drew (atlases, sounds), searched after the asset root; empty for an
    // installed game, which keeps them under its asset root.
    static const std::string& GeneratedAssetRoot();

    // The system's language as an English name ("German", "English", ...), from the locale.
    static std::string SystemLanguage();
    // The seed of --seed, which makes the wheel and ball repeat their spins; none: every
    // generator seeds itself from the operating system's entropy.
    static std::optional<uint64_t> FixedSeed();
    static void FixedSeed(std::optional<uint64_t> seed);

    // Physical memory in megabytes.
    static int SystemMemorySize();
    // Screen size in pixels (the window's drawable size; the headless screen's size).
    static int ScreenWidth();
    static int ScreenHeight();
    static void ScreenSize(int width, int height);
};
