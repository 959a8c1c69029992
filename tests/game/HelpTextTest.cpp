// The help text against the game: every payout figure the pages state is what the chips are
// paid (CoinScript::CalcWinning), and the announced bets they describe cover what the table
// lays. The text is read from the scene file, so it cannot drift from the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "table/AFieldScript.h"
#include "table/CoinScript.h"

namespace {

using FT = AFieldScript::FieldType;

// Every text of the help pages, joined.
std::string HelpText() {
    std::ifstream in(std::string(ROULETTE_TEST_ASSETS) + "/scenes/help.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    std::string text;
    const std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        for (const auto& c : node.value("components", nlohmann::json::array()))
            if (c["type"] == "TextScript") text += c["Text"].get<std::string>() + "\n";
        for (const auto& child : node.value("children", nlohmann::json::array()))
            walk(child);
    };
    for (const auto& node : scene["nodes"])
        if (node["name"] == "Help") walk(node);
    return text;
}

std::vector<std::smatch> All(const std::string& text, const std::regex& re) {
    return {std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()};
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(HelpTextTest, EveryPayoutStatedIsWhatTheGamePays) {
    const std::string text = HelpText();
    const std::regex payout(R"((\d+) numbers?: (\d+) brings back (\d+) \((\d+) to 1\))");
    std::set<int> sizes;
    const auto matches = All(text, payout);
    for (const std::smatch& m : matches) {
        const int numbers = std::stoi(m[1]), wager = std::stoi(m[2]);
        const int back = std::stoi(m[3]), odds = std::stoi(m[4]);
        EXPECT_EQ(back, CoinScript::CalcWinning(wager, numbers)) << m.str();
        EXPECT_EQ(odds * wager, back - wager) << m.str();
        sizes.insert(numbers);
    }
    // No figure escapes the check: each "brings back" is one that was read.
    EXPECT_EQ(Occurrences(text, "brings back"), matches.size());
    // Every size of bet the table offers is explained.
    EXPECT_EQ(sizes, (std::set<int>{1, 2, 3, 4, 6, 12, 18}));
    // The win beside the chip that comes back, on a straight up.
    const auto wins =
        All(text, std::regex(R"(straight up of (\d+) that wins pays (\d+) and returns the (\d+))"));
    ASSERT_EQ(wins.size(), 1u);
    const int wager = std::stoi(wins[0][1]);
    EXPECT_EQ(std::stoi(wins[0][2]), CoinScript::CalcWinning(wager, 1) - wager);
    EXPECT_EQ(std::stoi(wins[0][3]), wager);
}

// "5/8" is a piece of two numbers, "26" a single number: as text.
std::string PieceText(FT piece) {
    const auto numbers = AFieldScript::NumbersOf(piece);
    if (numbers.empty()) return std::to_string(static_cast<int>(piece));
    std::string s;
    for (int32_t n : numbers)
        s += (s.empty() ? "" : "/") + std::to_string(n);
    return s;
}

TEST(HelpTextTest, EverySeriesListsThePiecesTheTableLays) {
    const std::string text = HelpText();
    const std::map<std::string, FT> series = {{"ZERO", FT::FIELD_SERIES0},
                                              {"VOISINS", FT::FIELD_SERIES1},
                                              {"ORPHELINS", FT::FIELD_SERIES2},
                                              {"TIER", FT::FIELD_SERIES3}};
    const std::regex line(R"((ZERO|VOISINS|ORPHELINS|TIER) \([^)]*\), (\d+) chips: ([^\n]*))");
    std::set<std::string> seen;
    for (const std::smatch& m : All(text, line)) {
        const auto pieces = AFieldScript::PiecesOf(series.at(m[1]));
        EXPECT_EQ(std::stoul(m[2]), pieces.size()) << m.str();
        // The list as the text says it: "a, b twice and c".
        std::multiset<std::string> stated;
        std::string list = std::regex_replace(m[3].str(), std::regex(" and "), ", ");
        std::stringstream items(list);
        for (std::string item; std::getline(items, item, ',');) {
            item.erase(0, item.find_first_not_of(' '));
            const bool twice = item.ends_with(" twice");
            if (twice) item.resize(item.size() - 6);
            stated.insert(item);
            if (twice) stated.insert(item);
        }
        std::multiset<std::string> laid;
        for (FT piece : pieces)
            laid.insert(PieceText(piece));
        EXPECT_EQ(stated, laid) << m.str();
        seen.insert(m[1]);
    }
    EXPECT_EQ(seen.size(), series.size());
}

TEST(HelpTextTest, TheNeighbourAndFinalExamplesAreTheWheelsAndTheTables) {
    const std::string text = HelpText();
    const auto numbersIn = [](const std::string& list) {
        std::vector<int> numbers;
        for (const std::smatch& m : All(list, std::regex(R"(\d+)")))
            numbers.push_back(std::stoi(m.str()));
        return numbers;
    };
    const auto neighbours = All(text, std::regex(R"((\d+) with (\d+) neighbours is ([\d, and]+\d))"));
    ASSERT_FALSE(neighbours.empty());
    for (const std::smatch& m : neighbours) {
        const int centre = std::stoi(m[1]), n = std::stoi(m[2]);
        const auto& wheel = AFieldScript::msRbFieldNumbers;
        const int at = static_cast<int>(std::find(wheel.begin(), wheel.end(), centre) - wheel.begin());
        std::vector<int> expected;
        for (int k = -n; k <= n; ++k)
            expected.push_back(wheel[(at + k + 37) % 37]);
        EXPECT_EQ(numbersIn(m[3]), expected) << m.str();
    }
    const auto finals = All(text, std::regex(R"(final (\d): ([\d, and]+\d))"));
    ASSERT_FALSE(finals.empty());
    for (const std::smatch& m : finals) {
        const int digit = std::stoi(m[1]);
        std::vector<int> expected;
        for (int n = digit; n <= 36; n += 10)
            expected.push_back(n);
        EXPECT_EQ(numbersIn(m[2]), expected) << m.str();
    }
}

}  // namespace
