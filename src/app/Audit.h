#pragma once
// The fairness audit (roulette --headless --audit N [--seed S] [--workers W] [--out DIR]): N
// spins of the wheel scene in worker processes, their figures as one JSON document on standard
// output and, with --out, as a page (DIR/fairness.html) that any browser opens offline.
//
// The spins are cut into blocks of BLOCK_SPINS, numbered from the first spin. Each block runs in
// a fresh worker process (this program again, with a hidden option) seeded from S and the
// block's number, at most W at a time; a block's spins therefore never depend on W, nor on which
// worker ran the block before it, and the report of a given S and N is the same for any W. A
// worker that fails, dies or answers short ends the audit with one error line (exit code 1).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/SpinSession.h"
#include "wheel/AuditStatistics.h"

struct CommandLine;

// What the report shows, computed from the spins in their order.
struct AuditFigures {
    struct RangeTest {
        std::string name;  // what was cut into tenths
        double lo = 0.0, hi = 0.0;
        double level = 0.0;  // the family's level, and each tenth's after Bonferroni
        double tenthLevel = 0.0;
        std::vector<int64_t> spins;  // in each tenth
        std::vector<AuditStatistics::ChiSquareTest> tests;
    };
    struct Measure {
        std::string key, title, unit;
        AuditStatistics::Summary summary;
        bool whole = false;  // counts of events: one bin a value
    };
    int64_t spins = 0;
    uint64_t seed = 0;
    int workers = 0;
    double wallSeconds = 0.0;
    AuditStatistics::Counts counts{};
    AuditStatistics::ChiSquareTest uniform;
    std::array<double, AuditStatistics::kNumbers> deviations{};
    std::vector<AuditStatistics::GroupTest> groups;
    AuditStatistics::Counts distances{};
    AuditStatistics::ChiSquareTest serial;
    std::vector<RangeTest> ranges;
    std::vector<Measure> measures;
    int64_t respins = 0, lostBalls = 0, givenUp = 0, fretTopRests = 0;

    static AuditFigures From(const std::vector<SpinSession::Spin>& spins);
    void WriteJson(std::FILE* out) const;
};

class Audit {
public:
    static constexpr int64_t BLOCK_SPINS = 8;
    // The level at which the tests of a family (the tenths of a launch range) hold together.
    static constexpr double LEVEL = 0.01;
    // The ranges the ball's speed and the wheel's angle are drawn from at the launch
    // (BallScript::Init, WheelScript::Init).
    static constexpr double SPEED_LO = 800.0, SPEED_HI = 1400.0;
    static constexpr double ANGLE_LO = 0.0, ANGLE_HI = 360.0;

    explicit Audit(const CommandLine& options);
    // Answers the program's exit code: 0, 1 when a worker failed, 2 when the page cannot be
    // written.
    int Run(std::FILE* out);

    // The worker: spins `count` spins numbered from `first` under the program's fixed seed and
    // writes one line a spin, then "end COUNT", on standard output.
    static int RunWorker(int64_t first, int64_t count);
    // A block's seed: distinct for distinct blocks.
    static uint64_t BlockSeed(uint64_t seed, int64_t block);

private:
    int64_t mSpins;
    uint64_t mSeed;
    int mWorkers;
    std::string mOutDir;
    std::string mAssets;
};
