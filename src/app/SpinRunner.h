#pragma once
// Headless spin runs (roulette --headless --spins N [--seed S]): the wheel scene alone, with the
// physics and nothing else, and N spins read as the round controller reads them (SpinReader: the
// number is taken when the wheel has stopped, or 4 s after it has held for 2 s); a ball in no
// pocket then, a ball out of the bowl and a spin given up are re-spins. One JSON line a spin on
// `out`, and a summary line at the end:
//   {"spin":1,"number":17,"game_seconds":21.4,"ball_revolutions":9.5,"respins":0}
//   {"spins":N,"chi_square":...,"p_value":...,"respins":...,"mean_game_seconds":...,"wall_seconds":...}
// game_seconds runs from the launch to the ball's coming to rest in its pocket; ball_revolutions
// counts the ball's turns on the bowl before it first touches the wheel.
#include <cstdint>
#include <cstdio>
#include <string>

class SpinRunner {
public:
    explicit SpinRunner(std::FILE* out) : mOut(out) {}

    // Answers the program's exit code: 0, or 2 when the scene cannot be loaded.
    int Run(int64_t spins, const std::string& scene = "spins");

private:
    std::FILE* mOut;
};
