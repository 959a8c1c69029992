#include "ProgramRunner.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

RunningProgram::RunningProgram(const std::string& arguments, const std::string& launcher) {
    const std::string command = launcher + " " + ROULETTE_BINARY + " " + arguments + " 2>&1";
    mPipe = popen(command.c_str(), "r");
}

RunningProgram::~RunningProgram() {
    if (mPipe) Finish();
}

ProgramResult RunningProgram::Finish() {
    ProgramResult r;
    FILE* pipe = static_cast<FILE*>(mPipe);
    mPipe = nullptr;
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        r.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

ProgramResult RunProgram(const std::string& arguments, const std::string& launcher) {
    return RunningProgram(arguments, launcher).Finish();
}

int RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {
// The folders TempDir made, removed when the program ends.
struct TempDirs {
    std::vector<std::filesystem::path> made;
    ~TempDirs() {
        std::error_code ignored;
        for (const auto& dir : made) {
            // A test may have locked a folder; root removes it anyway, others must open it first.
            std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ignored);
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ignored))
                if (entry.is_directory(ignored))
                    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                                 std::filesystem::perm_options::add, ignored);
            std::filesystem::remove_all(dir, ignored);
        }
    }
};
TempDirs gTempDirs;
}  // namespace

std::string TempDir(const char* name) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string("roulette-test-") + name + "-XXXXXX"))
            .string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
    gTempDirs.made.emplace_back(pattern);
    return pattern;
}
