// Autoplay as a script meets it: bets read from the command line, laid through the input
// service on the game scene (headless, a saved game of the test's own) and read back from the
// chips; the program's ledger checked round by round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/BetSpec.h"
#include "game/SavedGame.h"
#include "platform/core/Application.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SettingsStore.h"
#include "support/ProgramRunner.h"
#include "support/TempFolder.h"
#include "table/AFieldScript.h"

namespace {

using FT = AFieldScript::FieldType;

// ---- the bets' syntax -------------------------------------------------------------------------

TEST(BetSpecTest, ReadsEveryKindOfBet) {
    using K = BetSpec::Kind;
    // The count is the last figure of a named bet: 4 neighbours on each side, the final digit 9 or
    // series 3. It stays 0 for bets without one.
    struct Case {
        const char* text;
        K kind;
        std::vector<int> numbers;
        int count;
        int64_t amount;
    };
    // The numbers come back in ascending order however they were typed: 20/17 gives 17, 20. The
    // row with 1000000 marks the highest amount accepted; 1000010 is refused in the next test.
    const Case cases[] = {
        {"17=10", K::NUMBERS, {17}, 0, 10},
        {"20/17=50", K::NUMBERS, {17, 20}, 0, 50},
        {"0/3=10", K::NUMBERS, {0, 3}, 0, 10},
        {"34/35/36=10", K::NUMBERS, {34, 35, 36}, 0, 10},
        {"0/1/2=10", K::NUMBERS, {0, 1, 2}, 0, 10},
        {"0/2/3=10", K::NUMBERS, {0, 2, 3}, 0, 10},
        {"0/1/2/3=10", K::NUMBERS, {0, 1, 2, 3}, 0, 10},
        {"1/2/4/5=10", K::NUMBERS, {1, 2, 4, 5}, 0, 10},
        {"31/32/33/34/35/36=1000000", K::NUMBERS, {31, 32, 33, 34, 35, 36}, 0, 1000000},
        {"column3=10", K::OUTSIDE, {}, 0, 10},
        {"neighbours:0:4=20", K::NEIGHBOURS, {}, 4, 20},
        {"final:9=10", K::FINAL, {}, 9, 10},
        {"series:3=10", K::SERIES, {}, 3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BetSpec bet;
        std::string error;
        ASSERT_TRUE(BetSpec::Parse(c.text, bet, &error)) << error;
        // The text is kept as typed, unsorted, because the entries and error messages name a bet
        // by it.
        EXPECT_EQ(bet.text, c.text);
        EXPECT_EQ(bet.kind, c.kind);
        EXPECT_EQ(bet.numbers, c.numbers);
        EXPECT_EQ(bet.count, c.count);
        EXPECT_EQ(bet.amount, c.amount);
    }
    BetSpec bet;
    std::string error;
    ASSERT_TRUE(BetSpec::Parse("17=1660", bet, &error));
    // 1000 + 500 + 100 + 50 + 10 = 1660, largest chip first.
    EXPECT_EQ(bet.Chips(), (std::vector<int>{1000, 500, 100, 50, 10}));
}

TEST(BetSpecTest, WrongBetsNameTheirFault) {
    // Each row pairs a bet with a fragment of its message. 3/4 and 2/3/4 fail although the numbers
    // follow one another, since 3 ends a row of the table and 4 begins the next. The amount of
    // twenty nines does not fit into 64 bits and must be refused like any other wrong amount, not
    // wrap round to a valid one.
    const std::pair<const char*, const char*> cases[] = {
        {"17", "not NUMBERS=AMOUNT"},
        {"17=", "the amount '' is not"},
        {"17=15", "the amount '15' is not"},
        {"17=0", "the amount '0' is not"},
        {"17=-10", "the amount '-10' is not"},
        {"17=1000010", "the amount '1000010' is not"},
        {"17=99999999999999999999", "is not a multiple"},
        {"37=10", "'37' is not a number"},
        {"=10", "'' is not a number"},
        {"17//20=10", "'' is not a number"},
        {"green=10", "'green' is not a number"},
        {"17/19=10", "make no bet"},
        {"3/4=10", "make no bet"},
        {"17/17=10", "make no bet"},
        {"0/4=10", "make no bet"},
        {"2/3/4=10", "make no bet"},
        {"0/1/3=10", "make no bet"},
        {"3/4/6/7=10", "make no bet"},
        {"1/2/3/4/5=10", "make no bet"},
        {"4/5/6/7/8/9/10=10", "make no bet"},
        {"34/35/36/37/38/39=10", "'37' is not"},
        {"neighbours:17=10", "not neighbours:N:K"},
        {"neighbours:17:5=10", "not neighbours:N:K"},
        {"neighbours:37:1=10", "not neighbours:N:K"},
        {"final:10=10", "not final:D"},
        {"series:4=10", "not series:S"},
        {"series:=10", "not series:S"},
    };
    for (const auto& [text, why] : cases) {
        BetSpec bet;
        std::string error;
        EXPECT_FALSE(BetSpec::Parse(text, bet, &error)) << text;
        EXPECT_NE(error.find(why), std::string::npos) << text << ": " << error;
        // A search from the end limited to position 0 finds the text only at the start, so the
        // message has to open with the quoted bet.
        EXPECT_EQ(error.rfind(std::string("'") + text + "': ", 0), 0u) << error;
    }
}

// ---- laying through the input -------------------------------------------------------------------

class AutoplayTest : public ::testing::Test {
protected:
    // The seed and the store have to be in place before Open builds the game, because a
    // UniformRandom reads the fixed seed when it is constructed. A constructor cannot use ASSERT,
    // which returns from the function, hence EXPECT.
    AutoplayTest() {
        Application::FixedSeed(7);
        std::string error;
        store = SettingsStore::Open(folder.File(SettingsStore::kFileName), &error);
        EXPECT_TRUE(store) << error;
        PlayerPrefs::Use(store.get());
    }
    // The game goes first, while its preferences and output file still exist. The preferences then
    // let go of the store before the members are destroyed, and the seed is cleared so that later
    // tests in the process do not inherit it.
    ~AutoplayTest() override {
        autoplay.reset();
        PlayerPrefs::Use(nullptr);
        Application::FixedSeed(std::nullopt);
        if (out) std::fclose(out);
    }
    // Gives a test a new game with an empty output file; the store stays, so saved credits carry
    // over between two calls. A failed ASSERT leaves only this helper, not the calling test.
    void Open() {
        // The old game holds the file pointer, so it is destroyed before the file is closed.
        autoplay.reset();
        if (out) std::fclose(out);
        out = std::tmpfile();
        // Both outputs go to one file, so Written returns them mixed and the tests pick out the
        // lines that begin with a brace.
        autoplay = std::make_unique<Autoplay>(out, out);
        std::string error;
        ASSERT_TRUE(autoplay->Open(&error)) << error;
    }
    static std::vector<BetSpec> Bets(const std::vector<std::string>& texts) {
        std::vector<BetSpec> bets;
        for (const std::string& t : texts) {
            BetSpec b;
            std::string error;
            // A bet that does not parse fails the test but is still appended, so the list keeps
            // one entry per text.
            EXPECT_TRUE(BetSpec::Parse(t, b, &error)) << error;
            bets.push_back(b);
        }
        return bets;
    }
    std::string Written() const {
        std::string text;
        // The stream was last written to, and C requires a reposition before it may be read. The
        // loop ends at the end of the file, so later output is appended.
        std::rewind(out);
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, out))
            text.append(buffer, n);
        return text;
    }

    // Members are destroyed in reverse order: the store goes before the folder that holds its
    // file.
    TempFolder folder{"autoplay"};
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<Autoplay> autoplay;
    std::FILE* out = nullptr;
};

using Entry = Autoplay::Entry;

// Collects the numbers 0 to 36 that the predicate accepts, in ascending order, the order in which
// the chips' numbers are compared.
std::vector<int> Where(bool (*covers)(int)) {
    std::vector<int> numbers;
    for (int n = 0; n <= 36; ++n)
        if (covers(n)) numbers.push_back(n);
    return numbers;
}

// Spells the entries out for failure messages; the error is added only where there is one.
std::string Show(std::vector<Entry> entries) {
    std::ostringstream s;
    for (const Entry& e : entries) {
        s << "{" << e.bet << ": ";
        for (int n : e.numbers)
            s << n << " ";
        s << "x " << e.wager << (e.error.empty() ? "" : " error " + e.error) << "} ";
    }
    return s.str();
}

// Works on its own copy, so the caller's list keeps its order.
std::vector<Entry> Sorted(std::vector<Entry> entries) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.bet, a.numbers, a.wager) < std::tie(b.bet, b.numbers, b.wager);
    });
    return entries;
}

// Compares two lists without regard to the order in which the chips were read. The form of equal
// with four iterators also fails on different lengths, so a missing or an extra chip is noticed.
bool Same(const std::vector<Entry>& a, const std::vector<Entry>& b) {
    const auto x = Sorted(a), y = Sorted(b);
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const Entry& p, const Entry& q) {
        return p.bet == q.bet && p.numbers == q.numbers && p.wager == q.wager && p.error == q.error;
    });
}

// One entry a chip: the bet's text, the numbers and wager read back from the chip.
std::vector<Entry> Each(const std::string& bet, const std::vector<std::vector<int>>& numbers, int64_t wager) {
    // The amount holds for each chip and is not shared out: neighbours:17:2=60 expects five chips
    // of 60, 300 in all.
    std::vector<Entry> entries;
    for (const auto& n : numbers)
        entries.push_back({bet, n, wager, ""});
    return entries;
}

// Every kind of bet, laid by the finger alone, reads back from the chips as the numbers it
// covers; the chips of one amount merge into one chip of the whole amount.
TEST_F(AutoplayTest, EveryKindOfBetIsLaidThroughTheInputAndReadBack) {
    // The expected chips of series 0 come from the table's own list of pieces. A piece that is a
    // plain number contributes its enum value, and the numbers NumbersOf lists for it are added.
    std::vector<std::vector<int>> series0;
    for (FT piece : AFieldScript::PiecesOf(FT::FIELD_SERIES0)) {
        std::vector<int> n;
        if (AFieldScript::IsNumber(piece)) n.push_back(static_cast<int>(piece));
        for (int32_t k : AFieldScript::NumbersOf(piece))
            n.push_back(k);
        // Vectors compare element by element, so the numbers must be ascending like those of the
        // other cases.
        std::sort(n.begin(), n.end());
        series0.push_back(n);
    }
    // Both ends are included: range(3, 36, 3) gives the twelve numbers 3, 6 and so on to 36, the
    // third column.
    const auto range = [](int from, int to, int step) {
        std::vector<int> n;
        for (int k = from; k <= to; k += step)
            n.push_back(k);
        return n;
    };
    // Named bets spread over several chips. Neighbours take the number and those beside it in
    // wheel order, so 17 with two on each side gives 25, 2, 17, 34, 6. A final takes the numbers
    // with that last digit: 7, 17, 27 for 7, and for 0 also the zero itself.
    const struct {
        std::string bet;
        std::vector<Entry> chips;
    } cases[] = {
        {"17=160", Each("17=160", {{17}}, 160)},
        {"0=10", Each("0=10", {{0}}, 10)},
        {"17/20=50", Each("17/20=50", {{17, 20}}, 50)},
        {"16/17=10", Each("16/17=10", {{16, 17}}, 10)},
        {"0/2=10", Each("0/2=10", {{0, 2}}, 10)},
        {"34/35/36=10", Each("34/35/36=10", {{34, 35, 36}}, 10)},
        {"1/2/3=10", Each("1/2/3=10", {{1, 2, 3}}, 10)},
        {"0/1/2=10", Each("0/1/2=10", {{0, 1, 2}}, 10)},
        {"0/2/3=10", Each("0/2/3=10", {{0, 2, 3}}, 10)},
        {"0/1/2/3=10", Each("0/1/2/3=10", {{0, 1, 2, 3}}, 10)},
        {"1/2/4/5=10", Each("1/2/4/5=10", {{1, 2, 4, 5}}, 10)},
        {"32/33/35/36=10", Each("32/33/35/36=10", {{32, 33, 35, 36}}, 10)},
        {"31/32/33/34/35/36=10", Each("31/32/33/34/35/36=10", {{31, 32, 33, 34, 35, 36}}, 10)},
        {"1/2/3/4/5/6=10", Each("1/2/3/4/5/6=10", {{1, 2, 3, 4, 5, 6}}, 10)},
        {"red=100", Each("red=100", {Where(AFieldScript::IsRed)}, 100)},
        {"black=10", Each("black=10", {Where(AFieldScript::IsBlack)}, 10)},
        {"even=10", Each("even=10", {range(2, 36, 2)}, 10)},
        {"odd=10", Each("odd=10", {range(1, 35, 2)}, 10)},
        {"low=10", Each("low=10", {range(1, 18, 1)}, 10)},
        {"high=10", Each("high=10", {range(19, 36, 1)}, 10)},
        {"dozen1=10", Each("dozen1=10", {range(1, 12, 1)}, 10)},
        {"dozen2=10", Each("dozen2=10", {range(13, 24, 1)}, 10)},
        {"dozen3=10", Each("dozen3=10", {range(25, 36, 1)}, 10)},
        {"column1=10", Each("column1=10", {range(1, 34, 3)}, 10)},
        {"column2=10", Each("column2=10", {range(2, 35, 3)}, 10)},
        {"column3=10", Each("column3=10", {range(3, 36, 3)}, 10)},
        {"neighbours:17:2=60", Each("neighbours:17:2=60", {{25}, {2}, {17}, {34}, {6}}, 60)},
        {"neighbours:0:1=10", Each("neighbours:0:1=10", {{26}, {0}, {32}}, 10)},
        {"final:7=10", Each("final:7=10", {{7}, {17}, {27}}, 10)},
        {"final:0=20", Each("final:0=20", {{0}, {10}, {20}, {30}}, 20)},
        {"series:0=10", Each("series:0=10", series0, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bet);
        // A fresh table each: the round timer, once running, would close the bets meanwhile.
        Open();
        const std::vector<Entry> laid = autoplay->Lay(Bets({c.bet}));
        EXPECT_TRUE(Same(laid, c.chips)) << Show(laid) << "\nwanted " << Show(c.chips);
    }
}

// Bets on one place merge into one chip, labelled with the bet that laid it first. A bet over
// the credits or over the table's limit is reported in every round's line and the rounds go on;
// a round in which no chip can be laid ends the run with code 1.
TEST_F(AutoplayTest, MergedChipsAndBetsThatCannotBeLaid) {
    // With 300 credits the two bets on 17 fit and red=9000 does not. 0/3=10000 exceeds the credits
    // as well, yet the limit is the reason expected for it.
    SavedGame::Save(300, {});
    Open();
    const std::vector<BetSpec> bets = Bets({"17=10", "red=9000", "17=20", "0/3=10000"});
    // Bets that cannot be laid do not change the exit code as long as some chip lies on the table.
    EXPECT_EQ(autoplay->Run(2, bets), 0);
    // The wager of 30 is 10 + 20 on 17 under the text of the first bet, and 17=20 has no entry of
    // its own. The drawn number, win and credits are left open, since this test is about the bets.
    const std::regex line(R"(\{"round":(\d),"number":\d+,"wager":30,"win":\d+,"credits":\d+,"bets":\[)"
                          R"(\{"bet":"17=10","numbers":\[17\],"wager":30\},)"
                          R"(\{"bet":"red=9000","error":"over the credits: [^"]+"\},)"
                          R"(\{"bet":"0/3=10000","error":"over the table's limit: [^"]+"\}\]\})");
    std::istringstream written(Written());
    int rounds = 0;
    for (std::string l; std::getline(written, l);) {
        if (l.rfind("{", 0) != 0) continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line)) << l;
        // Counts the round while checking it, so a skipped or repeated round number fails here.
        EXPECT_EQ(m[1], std::to_string(++rounds));
    }
    EXPECT_EQ(rounds, 2) << "the run goes on";

    // Opening again starts an empty file, so the search below cannot hit a line of the first run.
    // The stake of 20000 is out of reach: 300 - 2 * 30 plus two wins of 30 * 36 = 1080 makes 2400
    // credits at most.
    Open();
    EXPECT_EQ(autoplay->Run(3, Bets({"red=20000"})), 1);
    EXPECT_NE(Written().find(
                  R"({"round":1,"error":"no chip could be laid","bets":[{"bet":"red=20000","error":"over)"),
              std::string::npos)
        << Written();
}

// ---- the program ----------------------------------------------------------------------------------

std::vector<std::string> JsonLines(const std::string& output) {
    // Keeps the lines that begin with a brace, the rounds' reports, and drops other text the
    // program prints.
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("{", 0) == 0) lines.push_back(line);
    return lines;
}

TEST(AutoplayProgramTest, WrongBetsAndOptionsGiveOneLineAndCodeTwo) {
    const TempFolder folder("autoplay");
    // Points the program at a folder of the test's own, so that no other saved game is read or
    // changed.
    const std::string data = "--data-dir " + folder.File("data") + " ";
    // Each row gives the arguments and how the output must begin. The last one ends with a bare
    // --bet, so there is no next argument to take as its value.
    const std::pair<std::string, std::string> cases[] = {
        {"--headless --rounds 3", "roulette: option --rounds needs at least one --bet"},
        {"--rounds 3 --bet red=10", "roulette: option --rounds runs without a window; add --headless"},
        {"--headless --bet red=10", "roulette: option --bet needs --rounds"},
        {"--headless --rounds 0 --bet red=10", "roulette: option --rounds: '0' is not a number of rounds"},
        {"--headless --rounds 3 --bet 17/19=10",
         "roulette: option --bet: '17/19=10': the numbers make no bet"},
        {"--headless --rounds 3 --bet red=15", "roulette: option --bet: 'red=15': the amount '15' is not"},
        {"--headless --rounds 3 --bet", "roulette: option --bet needs a value"},
    };
    for (const auto& [arguments, first] : cases) {
        const ProgramResult r = RunProgram(data + arguments);
        EXPECT_EQ(r.code, 2) << arguments;
        EXPECT_EQ(r.output.rfind(first, 0), 0u) << arguments << "\n" << r.output;
        // A wrong option must stop the program before it reports any round.
        EXPECT_TRUE(JsonLines(r.output).empty());
    }
}

// The program's ledger round by round: the chips of red=100 and 17=10 read back, the credits of
// each round those of the one before less the wager plus wager x 36 / numbers covered of each
// chip on the number, the saved game equal to the last line. The same seed on a fresh data
// folder gives the same lines. (The bench under bench/autoplay runs the 100 rounds and more.)
TEST(AutoplayProgramTest, TheLedgerHoldsRoundByRoundAndRepeatsWithTheSeed) {
    constexpr int kRounds = 6;
    const TempFolder folder("autoplay");
    // The folder is a parameter because a run leaves its credits behind: a second run in the same
    // folder would start from them and not repeat the first. The redirection keeps error text out
    // of the captured output.
    const auto run = [&](const std::string& data, int rounds) {
        return RunProgram("--headless --seed 11 --rounds " + std::to_string(rounds) +
                          " --bet red=100 --bet 17=10 --data-dir " + folder.File(data) + " 2>/dev/null");
    };
    const ProgramResult r = run("a", kRounds);
    ASSERT_EQ(r.code, 0) << r.output;
    const std::vector<std::string> lines = JsonLines(r.output);
    ASSERT_EQ(lines.size(), size_t(kRounds)) << r.output;
    // The groups are round, number, wager, win, credits and the numbers of red. The two bets and
    // their stakes are written out, so a missing or merged chip breaks the match.
    const std::regex shape(
        R"(\{"round":(\d+),"number":(\d+),"wager":(\d+),"win":(\d+),"credits":(\d+),"bets":\[)"
        R"(\{"bet":"red=100","numbers":\[([\d,]+)\],"wager":100\},)"
        R"(\{"bet":"17=10","numbers":\[17\],"wager":10\}\]\})");
    // Joins the red numbers with commas in ascending order, as the sixth group holds them.
    std::string reds;
    for (int n : Where(AFieldScript::IsRed))
        reds += (reds.empty() ? "" : ",") + std::to_string(n);
    // The credits a game starts with in a fresh data folder; the ledger is recomputed from here.
    int64_t credits = 10000;
    for (int i = 0; i < kRounds; ++i) {
        SCOPED_TRACE(lines[i]);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, shape));
        EXPECT_EQ(std::stoi(m[1]), i + 1);
        const int number = std::stoi(m[2]);
        EXPECT_EQ(m[6], reds);
        // Red covers 18 numbers, so its 100 returns 100 * 36 / 18 = 200, a gain of 90 after the
        // 110 staked. A 17 adds 10 * 36 = 360. If neither bet hits, the round costs the full 110.
        const int64_t win = (AFieldScript::IsRed(number) ? 100 * 36 / 18 : 0) + (number == 17 ? 10 * 36 : 0);
        EXPECT_EQ(std::stoll(m[3]), 110);
        EXPECT_EQ(std::stoll(m[4]), win);
        // Carried from round to round from the computed win, so an error in one round's credits is
        // not taken over as the base of the next.
        credits += win - 110;
        EXPECT_EQ(std::stoll(m[5]), credits);
    }
    std::string error;
    // The program has ended by now, so its file holds the final state and can be opened here.
    auto store = SettingsStore::Open(folder.File("a/") + SettingsStore::kFileName, &error);
    ASSERT_TRUE(store) << error;
    PlayerPrefs::Use(store.get());
    EXPECT_EQ(PlayerPrefs::GetInt(SavedGame::CreditsKey()), credits) << "the saved game";
    // Detached before the store goes out of scope; the ASSERT below may leave the test early.
    PlayerPrefs::Use(nullptr);

    // Two rounds in a new folder must equal the first two of the six, which also shows that the
    // number of rounds asked for does not affect the draws.
    const ProgramResult again = run("b", 2);
    ASSERT_EQ(again.code, 0) << again.output;
    EXPECT_EQ(JsonLines(again.output), std::vector<std::string>(lines.begin(), lines.begin() + 2));
}

}  // namespace
