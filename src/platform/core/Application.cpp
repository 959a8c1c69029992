/*
 * Keeps the program's process-wide settings in file-level variables behind static accessors, and
 * answers questions about the machine it runs on. Paths get their defaults during static
 * initialization, before main, from the executable's location and the environment; setters replace
 * them later. Quit requests are passed to the current engine rather than stored here. The
 * variables have no locking, so changing them while another thread reads them needs coordination
 * by the callers.
 */
#include "platform/core/Application.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

extern char** environ;

namespace {
#ifdef NDEBUG
bool gDevelopment = false;
#else
bool gDevelopment = true;
#endif
int gTargetFrameRate = 60;
int gSleepTimeout = 0;
int gScreenWidth = 1280;
int gScreenHeight = 800;
// An installed game keeps its assets, the drawn ones among them, at a fixed place beside its
// executable; a game run from its build tree reads the sources' assets and the build's.
std::filesystem::path InstalledAssets() {
    // The error_code overloads report failure without throwing; this runs during static
    // initialization, where an exception would end the program.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const std::filesystem::path assets = exe.parent_path() / ROULETTE_INSTALLED_ASSETS;
    if (!std::filesystem::is_directory(assets, ec)) return {};
    // Removes steps such as "..": /opt/game/bin/../assets becomes /opt/game/assets.
    return assets.lexically_normal();
}
// Must stay above the two roots below: variables in one file are initialized in order of
// definition, and both read this one. An empty path means the game is not installed.
const std::filesystem::path gInstalledAssets = InstalledAssets();
std::string gAssetRoot = gInstalledAssets.empty() ? ROULETTE_ASSET_ROOT : gInstalledAssets.string();
const std::string gGeneratedAssetRoot = gInstalledAssets.empty() ? ROULETTE_GENERATED_ASSET_ROOT : "";

// The XDG base directory rules: XDG_DATA_HOME counts only when it is an absolute path; empty,
// unset or relative, the data home is ~/.local/share.
std::string DefaultDataPath() {
    // With XDG_DATA_HOME=/data the result is /data/roulette; a relative value falls through to
    // HOME. The folder is only named here, not created.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/roulette";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/roulette";
    // Last resort, relative to the working directory.
    return "./roulette-data";
}
std::string gDataPath = DefaultDataPath();
std::optional<uint64_t> gSeed;
}  // namespace

bool Application::IsDevelopmentBuild() { return gDevelopment; }
void Application::IsDevelopmentBuild(bool development) { gDevelopment = development; }

int Application::TargetFrameRate() { return gTargetFrameRate; }
void Application::TargetFrameRate(int fps) { gTargetFrameRate = fps; }
int Application::SleepTimeout() { return gSleepTimeout; }
void Application::SleepTimeout(int seconds) { gSleepTimeout = seconds; }

// Without a current engine this does nothing, and QuitRequested answers false.
void Application::Quit() {
    if (Engine* engine = Engine::Current()) engine->Quit();
}
bool Application::QuitRequested() {
    const Engine* engine = Engine::Current();
    return engine && engine->QuitRequested();
}

bool Application::OpenUrl(const std::string& url) {
    if (url.empty()) return false;
    // The link is one argument of the opener; no shell ever sees it.
    std::string program = "xdg-open";
    // The array must end in nullptr, and its pointers stay valid because program and url outlive
    // the wait below.
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Searches PATH for the opener and hands it this process's environment. Failure comes back as
    // a nonzero error number.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("cannot start xdg-open to open a link");
        return false;
    }
    // xdg-open hands the link on and ends at once; do not leave a zombie behind.
    int status = 0;
    // Blocks the caller until the opener exits.
    waitpid(pid, &status, 0);
    // An opener ended by a signal counts as failure, as does a nonzero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const std::string& Application::PersistentDataPath() { return gDataPath; }
void Application::PersistentDataPath(const std::string& folder) { gDataPath = folder; }
const std::string& Application::AssetRoot() { return gAssetRoot; }
void Application::AssetRoot(const std::string& folder) { gAssetRoot = folder; }
const std::string& Application::GeneratedAssetRoot() { return gGeneratedAssetRoot; }

std::string Application::SystemLanguage() {
    static const std::pair<const char*, const char*> kLanguages[] = {
        {"de", "German"},  {"en", "English"},    {"fr", "French"},   {"es", "Spanish"},  {"it", "Italian"},
        {"nl", "Dutch"},   {"pt", "Portuguese"}, {"pl", "Polish"},   {"ru", "Russian"},  {"tr", "Turkish"},
        {"sv", "Swedish"}, {"da", "Danish"},     {"fi", "Finnish"},  {"nb", "Norwegian"}, {"cs", "Czech"},
        {"hu", "Hungarian"}, {"el", "Greek"},    {"ja", "Japanese"}, {"zh", "Chinese"},  {"ko", "Korean"}};
    const char* lang = nullptr;
    // The first variable that is set and not empty decides, even if its language is unknown:
    // LC_ALL=C with LANG=de_DE.UTF-8 gives English.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) {
            lang = v;
            break;
        }
    if (!lang) return "English";
    // Compares just the two leading letters, so de_DE.UTF-8 and de_AT both give German.
    for (const auto& [code, name] : kLanguages)
        if (std::strncmp(lang, code, 2) == 0) return name;
    return "English";
}

std::optional<uint64_t> Application::FixedSeed() { return gSeed; }
// Passing std::nullopt clears the seed again.
void Application::FixedSeed(std::optional<uint64_t> seed) { gSeed = seed; }

int Application::SystemMemorySize() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 1024;
    // Widened before multiplying, so the byte count fits even where long has 32 bits. For example,
    // 2097152 pages of 4096 bytes give 8192 MiB.
    return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

int Application::ScreenWidth() { return gScreenWidth; }
int Application::ScreenHeight() { return gScreenHeight; }
// Records the size for the two getters; no window is resized here.
void Application::ScreenSize(int width, int height) {
    gScreenWidth = width;
    gScreenHeight = height;
}
