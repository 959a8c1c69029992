/*
 * Runs the program through the shell with both output streams in one pipe. Finish reads to end of
 * file before pclose asks for the exit code, and takes the pipe out of the object first, so the
 * destructor after it has nothing left to wait for.
 */
#include "ProgramRunner.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>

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
    // A shell ended by a signal has no exit code: -1 stands for it.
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
