#pragma once
// Runs the roulette program as a player or a script would, for the tests that start it: each
// test program says where its binary is (ROULETTE_BINARY), so the code lives here, inline.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

struct ProgramResult {
    int code = -1;
    std::string output;  // standard output and standard error
};

// Runs the program with `arguments` to its end. `launcher` goes before the program in the
// shell command: a change of folder or environment ("cd /x && env HOME=/y").
ProgramResult RunProgram(const std::string& arguments, const std::string& launcher = "");
// The same, with standard output alone in the result and standard error written to `errors`.
ProgramResult RunProgramErrorsTo(const std::string& arguments, const std::string& errors);
// Runs a shell command (xdotool, say) and answers its exit code.
int RunCommand(const std::string& command);

// The program started in the background; Finish waits for it and collects what it wrote.
class RunningProgram {
public:
    // `errors`: where standard error goes; empty, into the output with standard output.
    explicit RunningProgram(const std::string& arguments, const std::string& launcher = "",
                            const std::string& errors = "");
    ~RunningProgram();
    // Reads what the program writes until a line holds `part` (true) or the program ends (false).
    bool WaitForLine(const std::string& part);
    ProgramResult Finish();

private:
    void* mPipe = nullptr;
    std::string mOutput;  // read so far
};

inline RunningProgram::RunningProgram(const std::string& arguments, const std::string& launcher,
                                      const std::string& errors) {
    const std::string command =
        launcher + " " + ROULETTE_BINARY + " " + arguments + (errors.empty() ? " 2>&1" : " 2>" + errors);
    mPipe = popen(command.c_str(), "r");
}

inline RunningProgram::~RunningProgram() {
    if (mPipe) Finish();
}

inline bool RunningProgram::WaitForLine(const std::string& part) {
    FILE* pipe = static_cast<FILE*>(mPipe);
    if (!pipe) return false;
    std::array<char, 4096> line{};
    while (fgets(line.data(), static_cast<int>(line.size()), pipe)) {
        mOutput += line.data();
        if (std::string_view(line.data()).find(part) != std::string_view::npos) return true;
    }
    return false;
}

inline ProgramResult RunningProgram::Finish() {
    ProgramResult r;
    r.output = std::move(mOutput);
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

inline ProgramResult RunProgram(const std::string& arguments, const std::string& launcher) {
    return RunningProgram(arguments, launcher).Finish();
}

inline ProgramResult RunProgramErrorsTo(const std::string& arguments, const std::string& errors) {
    return RunningProgram(arguments, "", errors).Finish();
}

inline int RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
