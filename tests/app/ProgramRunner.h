#pragma once
// Runs the roulette program as a player or a script would, for the program's tests.
#include <string>

struct ProgramResult {
    int code = -1;
    std::string output;  // standard output and standard error
};

// Runs the program with `arguments` to its end. `launcher` goes before the program in the
// shell command: a change of folder or environment ("cd /x && env HOME=/y").
ProgramResult RunProgram(const std::string& arguments, const std::string& launcher = "");
// Runs a shell command (xdotool, say) and answers its exit code.
int RunCommand(const std::string& command);

// The program started in the background; Finish waits for it and collects what it wrote.
class RunningProgram {
public:
    explicit RunningProgram(const std::string& arguments, const std::string& launcher = "");
    ~RunningProgram();
    ProgramResult Finish();

private:
    void* mPipe = nullptr;
};
