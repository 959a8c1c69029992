#pragma once
// The program's options. Components never see them; they are configured by scene data.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/BetSpec.h"

struct CommandLine {
    bool headless = false;
    bool help = false;
    int64_t frames = -1;    // -1: until the player quits
    std::string dataDir;    // empty: the XDG data home
    std::string assetRoot;  // empty: the assets the program was built with
    std::string scene = "start";
    std::string screenshot;  // a PNG of the window after the last frame
    std::optional<uint64_t> seed;
    int64_t spins = -1;   // -1: play; else spin the wheel this often (headless)
    int64_t rounds = -1;  // -1: play; else autoplay this many rounds with `bets` (headless)
    std::vector<BetSpec> bets;
    int64_t audit = -1;  // -1: no audit; else the audit's number of spins (headless)
    int workers = 0;     // the audit's worker processes; 0: one a core
    std::string outDir;  // where the audit writes its page; empty: no page
    // The audit's own worker (a hidden option): the spins from auditFirst, auditCount of them.
    int64_t auditFirst = -1;
    int64_t auditCount = 0;
    int windowWidth = 1280;  // the window, or the screen of a headless run
    int windowHeight = 800;

    // Reads argv; on a wrong option answers false with one line in `error`.
    bool Parse(const std::vector<std::string>& args, std::string* error);
    static const char* Usage();
};
