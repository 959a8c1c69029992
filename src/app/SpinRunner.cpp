/*
 * Runs a batch of spins through one SpinSession and writes each result as a JSON line, then a
 * summary of the whole run. The session is loaded once, and a failed load ends the run before
 * anything is written to the output.
 */
#include "app/SpinRunner.h"

#include <chrono>
#include <string>

#include "app/SpinSession.h"
#include "wheel/SpinStatistics.h"

int SpinRunner::Run(int64_t spins, const std::string& sceneName) {
    const auto wallStart = std::chrono::steady_clock::now();
    SpinSession session;
    std::string error;
    if (!session.Load(sceneName, &error)) {
        std::fprintf(stderr, "roulette: %s\n", error.c_str());
        return 2;
    }
    SpinStatistics statistics;
    int64_t totalRespins = 0;
    double totalGameSeconds = 0.0;
    for (int64_t spin = 1; spin <= spins; ++spin) {
        const SpinSession::Spin s = session.Next(spin);
        statistics.Add(s.number);
        totalGameSeconds += s.restSeconds;
        totalRespins += s.respins;
        std::fprintf(mOut,
                     "{\"spin\":%lld,\"number\":%d,\"game_seconds\":%.2f,\"ball_revolutions\":%.2f,"
                     "\"respins\":%lld}\n",
                     static_cast<long long>(spin), s.number, s.restSeconds, s.revolutions,
                     static_cast<long long>(s.respins));
        // Flushed after each spin, so a reader on a pipe sees results as they come and an
        // interrupted run keeps its finished lines.
        std::fflush(mOut);
    }

    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // The mean covers the launches that gave a number, not their re-spins. With 0 spins it is
    // written as 0 instead of dividing by zero.
    std::fprintf(mOut,
                 "{\"spins\":%lld,\"chi_square\":%.4f,\"p_value\":%.6f,\"respins\":%lld,"
                 "\"mean_game_seconds\":%.3f,\"wall_seconds\":%.3f}\n",
                 static_cast<long long>(spins), statistics.ChiSquare(), statistics.PValue(),
                 static_cast<long long>(totalRespins), spins > 0 ? totalGameSeconds / double(spins) : 0.0,
                 wallSeconds);
    std::fflush(mOut);
    return 0;
}
