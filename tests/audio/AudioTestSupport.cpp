/*
 * Computes sine clips in memory, sets up an engine that mixes to the loopback, and runs a single
 * test of this program in a child process. For the child it merges the environment, starts the
 * program's own executable with a filter for that test, and sends both output streams to a log in
 * a temporary folder. The log is read once the child has ended, before the folder goes out of
 * scope.
 */
#include "audio/AudioTestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "support/TempFolder.h"

extern char** environ;

namespace audiotest {

std::vector<int16_t> ToneSamples(double seconds, int frequency, double hz, double amplitude, int channels) {
    // Rounded, not cut off: a product a hair below 57600 would otherwise lose a sample frame and
    // shift the exact ends the tests count on.
    const auto frames = static_cast<size_t>(std::llround(seconds * frequency));
    std::vector<int16_t> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        const double v =
            amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / frequency);
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] = static_cast<int16_t>(std::lround(v * 32767.0));
    }
    return samples;
}

std::shared_ptr<AudioClip> Tone(const std::string& name, double seconds, int frequency, double hz,
                                double amplitude, int channels) {
    return AudioClip::Create(name, frequency, channels,
                             ToneSamples(seconds, frequency, hz, amplitude, channels));
}

// The scene is a reference, so it must be bound here; that works because `engine` is declared
// before it. The raw pointer is taken before the service is moved into the engine.
LoopbackEngine::LoopbackEngine() : audio(nullptr), scene(engine.NewScene("audio test")) {
    auto service = AudioService::OpenLoopback();
    audio = service.get();
    engine.AddService(std::move(service));
}

void LoopbackEngine::Frames(int frames) {
    for (int i = 0; i < frames; ++i)
        engine.RunFrame();
}

int RunTestInChild(const std::string& fullName, const std::vector<std::string>& env, std::string* output) {
    TempFolder folder("audio");
    const std::string log = (folder.Path() / "child.log").string();
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        bool replaced = false;
        // An inherited variable that `env` also names is dropped, so the child sees each such name
        // with the new value only.
        for (const auto& add : env)
            replaced |= add.substr(0, add.find('=')) == key;
        if (!replaced) entries.push_back(entry);
    }
    entries.insert(entries.end(), env.begin(), env.end());
    // These pointers reach into the strings of `entries`, which must not change until the spawn is
    // done.
    std::vector<char*> envp;
    for (auto& e : entries)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=" + fullName;
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Must follow the opening of the log: duplicated earlier, stderr would go to the parent's
    // stdout.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        if (output) *output = "posix_spawn failed";
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (output) {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        *output = text.str();
    }
    // A child killed by a signal gives 128 plus its number, as shells do: 139 for signal 11. A
    // failed spawn gave -1 above.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace audiotest
