// The fairness audit as one runs it: the same seed and number of spins give the same report
// whatever the number of workers, the page stands on its own, and a worker that fails ends
// the audit with one error line instead of a shorter report.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ProgramRunner.h"
#include "support/TempFolder.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int64_t Sum(const nlohmann::json& array) {
    int64_t sum = 0;
    for (const auto& v : array)
        sum += v.get<int64_t>();
    return sum;
}

TEST(AuditTest, TheSameSeedGivesTheSameReportWhateverTheWorkers) {
    const TempFolder folder("audit");
    const std::string errors = folder.File("errors");
    const ProgramResult one = RunProgramErrorsTo("--headless --audit 16 --seed 11 --workers 1", errors);
    ASSERT_EQ(one.code, 0) << ReadAll(errors);
    const ProgramResult eight = RunProgramErrorsTo(
        "--headless --audit 16 --seed 11 --workers 8 --out " + folder.File("page"), errors);
    ASSERT_EQ(eight.code, 0) << ReadAll(errors);
    EXPECT_EQ(Lines(ReadAll(errors)).back(), "roulette: audit 16 of 16 spins");

    nlohmann::json a = nlohmann::json::parse(one.output), b = nlohmann::json::parse(eight.output);
    EXPECT_EQ(a["workers"], 1);
    EXPECT_EQ(b["workers"], 8);
    for (nlohmann::json* report : {&a, &b}) {
        report->erase("workers");
        report->erase("wall_seconds");
    }
    EXPECT_EQ(a, b);

    // The figures hold together: every spin counted once in each table.
    EXPECT_EQ(a["spins"], 16);
    EXPECT_EQ(a["seed"], 11);
    EXPECT_EQ(Sum(a["counts"]), 16);
    for (const auto& g : a["groups"])
        EXPECT_EQ(Sum(g["counts"]), 16) << g["name"];
    EXPECT_EQ(a["serial"]["pairs"], 15);
    EXPECT_EQ(Sum(a["serial"]["distances"]), 15);
    for (const char* range : {"launch_speed", "start_angle"}) {
        int64_t spins = 0;
        for (const auto& t : a["tenths"][range]["tenths"])
            spins += t["spins"].get<int64_t>();
        EXPECT_EQ(spins, 16) << range;
        EXPECT_DOUBLE_EQ(a["tenths"][range]["tenth_level"].get<double>(), 0.001);
    }
    for (const auto& [key, m] : a["measures"].items()) {
        EXPECT_EQ(m["n"], 16) << key;
        EXPECT_EQ(Sum(m["bins"]), 16) << key;
    }
    const double p = a["uniform"]["p_value"].get<double>();
    EXPECT_GT(p, 0.0);
    EXPECT_LE(p, 1.0);

    // The page needs nothing from elsewhere and plots the counts.
    const std::string page = ReadAll(folder.File("page/fairness.html"));
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find("<svg"), std::string::npos);
    for (const char* outside : {"<script", "src=", "href=", "url(", "@import"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    EXPECT_NE(page.find("<title>0: " + std::to_string(a["counts"][0].get<int>()) + "</title>"),
              std::string::npos);
}

TEST(AuditTest, AWorkerThatFailsIsAnErrorNotAShorterAudit) {
    struct Case {
        const char* why;
        std::string launcher, arguments, part;  // the line names the worker's block, then this
    };
    const Case cases[] = {
        // The workers find no wheel scene under these assets.
        {"no scene", "", "--assets " ROULETTE_FIXTURES, "failed with exit code 2 (scene 'scenes/spins.json'"},
        // A second of processor time is far less than a block of spins takes: the workers are
        // killed (SIGXCPU) while the audit itself waits.
        {"killed", "ulimit -t 1 &&", "", "was killed by signal"},
    };
    for (const Case& c : cases) {
        const ProgramResult r =
            RunProgram("--headless --audit 16 --seed 2 --workers 2 " + c.arguments, c.launcher);
        EXPECT_EQ(r.code, 1) << c.why << "\n" << r.output;
        const std::vector<std::string> lines = Lines(r.output);
        ASSERT_FALSE(lines.empty()) << c.why;
        EXPECT_EQ(lines.back().rfind("roulette: audit worker for spins ", 0), 0u) << c.why << "\n"
                                                                                  << r.output;
        EXPECT_NE(lines.back().find(c.part), std::string::npos) << c.why << "\n" << r.output;
        for (const std::string& line : lines)
            EXPECT_NE(line.rfind("{", 0), 0u) << c.why << ": no report after a failure";
    }
}

TEST(AuditTest, WrongAuditOptionsAreNamed) {
    struct Case {
        std::string arguments, line;
    };
    const Case cases[] = {
        {"--audit 10", "roulette: option --audit runs without a window; add --headless"},
        {"--headless --audit 0", "roulette: option --audit: '0' is not a number of spins"},
        {"--headless --audit 5 --workers 0",
         "roulette: option --workers: '0' is not a number of workers from 1 to 1024"},
        {"--headless --workers 2", "roulette: option --workers belongs to --audit"},
        {"--headless --audit 5 --out ''", "roulette: option --out: the folder name is empty"},
        {"--headless --audit 5 --out /proc/none",
         "roulette: option --out: '/proc/none' is not a folder the audit can write its page into"},
    };
    for (const Case& c : cases) {
        const ProgramResult r = RunProgram(c.arguments);
        EXPECT_EQ(r.code, 2) << c.arguments;
        EXPECT_EQ(r.output.rfind(c.line, 0), 0u) << c.arguments << "\n" << r.output;
    }
}

}  // namespace
