// The headless spin runs of the program: one JSON line a spin and a summary line, the same
// spins again under the same seed, and the options' mistakes named.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// A run that did not exit normally leaves code at -1, which matches neither the 0 nor the 2 that
// the tests expect.
struct Result {
    int code = -1;
    std::string out;
};

Result RunProgram(const std::string& arguments) {
    // The arguments reach the shell as they stand, so one string can hold several options. Stderr
    // is dropped, which leaves only stdout for Lines to parse.
    const std::string command = std::string(ROULETTE_BINARY) + " " + arguments + " 2>/dev/null";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    // Reading to the end before pclose keeps the program from blocking on a full pipe; fread gives
    // 0 at the end and so ends the loop.
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        r.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::vector<nlohmann::json> Lines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    // A line that is not valid JSON makes parse throw, which fails the calling test, so stray text
    // on stdout is caught too.
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(SpinRunTest, EachSpinIsOneLineAndTheRunEndsWithItsFigures) {
    const Result r = RunProgram("--headless --spins 2 --seed 5");
    ASSERT_EQ(r.code, 0);
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        const auto& spin = lines[i];
        EXPECT_EQ(spin["spin"], i + 1);
        EXPECT_GE(spin["number"].get<int>(), 0);
        EXPECT_LE(spin["number"].get<int>(), 36);
        EXPECT_GT(spin["game_seconds"].get<double>(), 0.0);
        EXPECT_GT(spin["ball_revolutions"].get<double>(), 0.0);
        EXPECT_GE(spin["respins"].get<int>(), 0);
    }
    const auto& summary = lines[2];
    EXPECT_EQ(summary["spins"], 2);
    for (const char* key : {"chi_square", "p_value", "respins", "mean_game_seconds", "wall_seconds"})
        EXPECT_TRUE(summary.contains(key)) << key;
    EXPECT_NEAR(summary["mean_game_seconds"].get<double>(),
                (lines[0]["game_seconds"].get<double>() + lines[1]["game_seconds"].get<double>()) / 2, 0.01);
}

TEST(SpinRunTest, TheSameSeedSpinsTheSameNumbers) {
    const auto a = Lines(RunProgram("--headless --spins 1 --seed 9").out);
    const auto b = Lines(RunProgram("--headless --spins 1 --seed 9").out);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    // Only the spin lines are compared: the summaries carry wall_seconds, which need not agree
    // between two runs of the same seed.
    EXPECT_EQ(a[0], b[0]);
}

TEST(SpinRunTest, SpinsNeedTheHeadlessRunAndAWholeNumber) {
    EXPECT_EQ(RunProgram("--spins 3").code, 2);
    EXPECT_EQ(RunProgram("--headless --spins none").code, 2);
    // Zero is a whole number, yet it is refused with the same exit code.
    EXPECT_EQ(RunProgram("--headless --spins 0").code, 2);
}

}  // namespace
