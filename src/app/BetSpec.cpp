/*
 * Turns the text of one bet into a checked BetSpec and breaks its stake into chips. Parse cuts the
 * text at the last '=', settles the amount first, then tries the outside names, the announced bets
 * and finally a list of numbers, which IsTableBet must accept. Chips depends on the amount rules
 * that Parse enforces. A failed Parse can leave its output half filled, so the result counts only
 * when the answer is true.
 */
#include "app/BetSpec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace {

// The whole text must be decimal digits: "12x" stops short of the end and fails, as does a value
// too large for int64_t. The sign test also refuses "-0", which would otherwise pass as 0. `out`
// may have changed even when the answer is false.
bool Number(const std::string& text, int64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty() && text[0] != '-' && text[0] != '+';
}

bool Small(const std::string& text, int lo, int hi, int& out) {
    int64_t v = 0;
    if (!Number(text, v) || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// Empty parts are kept, so the result has at least one element and front() is valid even for an
// empty text. "17/" gives "17" and "", and the empty part then fails in Small.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(by, from);
        parts.push_back(text.substr(from, at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

// The row of three a number of 1 to 36 stands in (1 for 1, 2, 3).
int Row(int n) {
    return (n - 1) / 3;
}

}  // namespace

bool BetSpec::IsTableBet(const std::vector<int>& n) {
    const auto is = [&](std::initializer_list<int> want) {
        return std::equal(n.begin(), n.end(), want.begin(), want.end());
    };
    if (n.empty() || n.front() < 0 || n.back() > 36) return false;
    // Equal neighbours fail here too, so the cases below can count on distinct numbers from 0 to
    // 36.
    for (size_t i = 1; i < n.size(); ++i)
        if (n[i] <= n[i - 1]) return false;
    const int a = n.front();
    switch (n.size()) {
        case 1:
            return true;
        case 2:
            if (a == 0) return n[1] <= 3;
            // The number one row on is 3 higher. A step of 1 counts only inside a row: 2/3 passes,
            // but 3/4 stand in rows 0 and 1 and fail.
            return n[1] == a + 3 || (n[1] == a + 1 && Row(a) == Row(n[1]));
        case 3:
            if (is({0, 1, 2}) || is({0, 2, 3})) return true;
            return a % 3 == 1 && n[1] == a + 1 && n[2] == a + 2;
        case 4:
            if (is({0, 1, 2, 3})) return true;
            // The lowest number of a square cannot end its row: 2/3/5/6 passes, 3/4/6/7 does not.
            return a >= 1 && a % 3 != 0 && n[1] == a + 1 && n[2] == a + 3 && n[3] == a + 4;
        case 6:
            if (a < 1 || a % 3 != 1) return false;
            for (size_t i = 1; i < 6; ++i)
                if (n[i] != a + static_cast<int>(i)) return false;
            return true;
        default:
            return false;
    }
}

bool BetSpec::Parse(const std::string& text, BetSpec& out, std::string* error) {
    out = BetSpec{};
    out.text = text;
    const auto fail = [&](const std::string& why) {
        *error = "'" + text + "': " + why;
        return false;
    };
    const size_t eq = text.rfind('=');
    if (eq == std::string::npos) return fail("not NUMBERS=AMOUNT");
    const std::string what = text.substr(0, eq), amount = text.substr(eq + 1);
    if (!Number(amount, out.amount) || out.amount <= 0 || out.amount % 10 != 0 || out.amount > kMaxAmount)
        return fail("the amount '" + amount + "' is not a multiple of 10 from 10 to 1000000");

    static const std::array<std::pair<const char*, Outside>, 12> kOutside = {{
        {"red", Outside::RED},
        {"black", Outside::BLACK},
        {"even", Outside::EVEN},
        {"odd", Outside::ODD},
        {"low", Outside::LOW},
        {"high", Outside::HIGH},
        {"dozen1", Outside::DOZEN1},
        {"dozen2", Outside::DOZEN2},
        {"dozen3", Outside::DOZEN3},
        {"column1", Outside::COLUMN1},
        {"column2", Outside::COLUMN2},
        {"column3", Outside::COLUMN3},
    }};
    for (const auto& [name, kind] : kOutside)
        if (what == name) {
            out.kind = Kind::OUTSIDE;
            out.outside = kind;
            return true;
        }

    const std::vector<std::string> words = Split(what, ':');
    if (words.front() == "neighbours") {
        out.kind = Kind::NEIGHBOURS;
        if (words.size() != 3 || !Small(words[1], 0, 36, out.number) || !Small(words[2], 1, 4, out.count))
            return fail("not neighbours:N:K with N from 0 to 36 and K from 1 to 4");
        return true;
    }
    if (words.front() == "final") {
        out.kind = Kind::FINAL;
        if (words.size() != 2 || !Small(words[1], 0, 9, out.count))
            return fail("not final:D with D from 0 to 9");
        return true;
    }
    if (words.front() == "series") {
        out.kind = Kind::SERIES;
        if (words.size() != 2 || !Small(words[1], 0, 3, out.count))
            return fail("not series:S with S from 0 to 3");
        return true;
    }

    out.kind = Kind::NUMBERS;
    for (const std::string& part : Split(what, '/')) {
        int n = 0;
        if (!Small(part, 0, 36, n))
            return fail("'" + part + "' is not a number from 0 to 36 nor a bet's name");
        out.numbers.push_back(n);
    }
    // Numbers may be given in any order, but IsTableBet needs them ascending: "20/17" becomes 17,
    // 20.
    std::sort(out.numbers.begin(), out.numbers.end());
    if (!IsTableBet(out.numbers)) return fail("the numbers make no bet of the table");
    return true;
}

std::vector<int> BetSpec::Chips() const {
    std::vector<int> chips;
    int64_t left = amount;
    // Takes the largest chip that still fits, so 1780 becomes 1000, 500, 100, 100, 50, 10, 10, 10.
    // Nothing is left over because Parse admits only multiples of the smallest chip.
    for (int chip : {1000, 500, 100, 50, 10})
        for (; left >= chip; left -= chip)
            chips.push_back(chip);
    return chips;
}
