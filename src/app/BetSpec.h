#pragma once
// One bet of an autoplay run as the command line names it: NUMBERS=AMOUNT, where NUMBERS is a
// bet of the table ("17", "17/20", "34/35/36", "0/1/2", "0/1/2/3", "1/2/4/5", "31/32/33/34/35/36"),
// an outside bet ("red", "black", "even", "odd", "low", "high", "dozen1".."dozen3",
// "column1".."column3") or an announced bet ("neighbours:N:K" with K from 1 to 4, "final:D",
// "series:S" with S from 0 to 3). AMOUNT is the stake on each place the bet covers, a multiple
// of 10 (it is laid in chips of 1000, 500, 100, 50 and 10).
//
//   BetSpec bet;
//   if (!BetSpec::Parse("17/20=50", bet, &error)) ...   // bet.numbers {17, 20}, bet.amount 50
#include <cstdint>
#include <string>
#include <vector>

struct BetSpec {
    enum class Kind { NUMBERS, OUTSIDE, NEIGHBOURS, FINAL, SERIES };
    enum class Outside {
        RED,
        BLACK,
        EVEN,
        ODD,
        LOW,
        HIGH,
        DOZEN1,
        DOZEN2,
        DOZEN3,
        COLUMN1,
        COLUMN2,
        COLUMN3
    };

    static constexpr int64_t kMaxAmount = 1000000;  // far over the table's limit, never near a wrap

    std::string text;  // as given
    Kind kind = Kind::NUMBERS;
    std::vector<int> numbers;  // NUMBERS: ascending
    Outside outside = Outside::RED;
    int number = 0;  // NEIGHBOURS: the number in the middle
    int count = 0;   // NEIGHBOURS: the neighbours each side; FINAL: the last digit; SERIES: the series
    int64_t amount = 0;

    // Reads one bet; on a wrong one answers false with the reason in `error`.
    static bool Parse(const std::string& text, BetSpec& out, std::string* error);
    // The chips the amount is laid in, largest first: 160 is 100, 50, 10.
    std::vector<int> Chips() const;
    // Whether ascending numbers make one bet of the table.
    static bool IsTableBet(const std::vector<int>& numbers);
};
