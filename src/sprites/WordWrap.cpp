#include "sprites/WordWrap.h"

#include <algorithm>
#include <vector>

namespace {

// Widths within this much above the limit count as fitting, and the limit moves up to them.
constexpr float kWidthTolerance = 0.2f;

// A word with the blanks in front of it, or a line feed; where it starts in the text.
struct Token {
    std::string text;
    size_t start;
};

std::vector<Token> Tokens(const std::string& text) {
    std::vector<Token> tokens;
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '\n') {
            tokens.push_back({"\n", pos++});
            continue;
        }
        const size_t start = pos;
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        // Blanks before a line feed or at the end are dropped.
        if (pos == text.size() || text[pos] == '\n') continue;
        while (pos < text.size() && text[pos] != ' ' && text[pos] != '\n')
            ++pos;
        tokens.push_back({text.substr(start, pos - start), start});
    }
    return tokens;
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

size_t CodePoints(const std::string& s) {
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return !IsContinuationByte(c); }));
}

// Moves the last character (a whole UTF-8 sequence) of `from` to the front of `to`.
void MoveLastCharacter(std::string& from, std::string& to) {
    size_t cut = from.size();
    while (cut > 0 && IsContinuationByte(from[cut - 1]))
        --cut;
    if (cut > 0) --cut;
    to.insert(0, from, cut);
    from.erase(cut);
}

}  // namespace

// Measuring is what costs (each candidate is a text layout), so a line no longer in characters
// than the longest line verified so far is taken on trust until it grows past that, holds the
// last token, starts after a line feed or meets one; the verification then takes tokens off its
// end until it fits, and the first token taken off is wrapped onto the next line (split by
// characters when it is wider than a line on its own).
WordWrap::Result WordWrap::Wrap(const std::string& text, float maxWidth, int maxLines,
                                const Measure& measure) {
    float limit = maxWidth;
    auto fits = [&](const std::string& candidate) {
        const float width = measure(candidate);
        if (width <= limit) return true;
        if (width - limit < kWidthTolerance) {
            limit = width;
            return true;
        }
        return false;
    };

    const std::vector<Token> tokens = Tokens(text);
    std::string done;    // the finished lines
    std::string line;    // the current line (while wrapping, a few lines)
    std::string cut;     // the characters of a split word that go on the next line
    int lines = 1;       // lines begun
    size_t i = 0;        // the token at hand
    size_t longest = 0;  // the longest verified line, in bytes
    bool verified = true;
    bool fresh = false;   // the line begins after a line feed
    size_t consumed = 0;  // bytes of token i placed while wrapping it
    auto over = [&] { return maxLines > 0 && lines > maxLines; };
    // A line feed the wrap put at the end of the line, with nothing after it within the limit,
    // is no line of the text: it would only make the text higher.
    auto finish = [&] {
        if (!line.empty() && line.back() == '\n') line.pop_back();
        done += line;
    };

    enum class Step { NEXT, VERIFY, AFTER_LINE, ADVANCE, DONE };
    Step step = tokens.empty() ? Step::DONE : Step::NEXT;
    while (step != Step::DONE) {
        switch (step) {
            case Step::NEXT: {
                const Token& t = tokens[i];
                cut.clear();
                if (t.text == "\n") {
                    if (i > 0 && !verified) {
                        --i;
                        step = Step::VERIFY;
                        break;
                    }
                    ++lines;
                    consumed = 0;
                    if (over()) {
                        done += line;
                        step = Step::DONE;
                        break;
                    }
                    done += line;
                    line.clear();
                    done += '\n';
                    fresh = true;
                    step = Step::ADVANCE;
                    break;
                }
                line += t.text;
                if (line.size() <= longest && i + 1 != tokens.size() && !fresh) {
                    verified = false;
                    consumed = 0;
                    step = Step::AFTER_LINE;
                    break;
                }
                step = Step::VERIFY;
                break;
            }
            case Step::VERIFY: {
                size_t k = i;
                bool removed = false;
                for (;;) {
                    if (fits(line)) {
                        verified = true;
                        break;
                    }
                    const std::string& last = tokens[k].text;
                    if (line.size() < last.size())
                        line.clear();
                    else
                        line.erase(line.size() - last.size());
                    removed = true;
                    i = k;
                    if (!line.empty() && k > 0) {
                        --k;
                        continue;
                    }
                    verified = false;
                    break;
                }
                longest = std::max(longest, line.size());
                if (!removed || over()) {
                    consumed = 0;
                    step = Step::AFTER_LINE;
                    break;
                }
                std::string word = tokens[i].text;
                consumed = 0;
                size_t blanks = 0;
                bool placed = false;
                while (!over()) {
                    if (fits(line + word) || CodePoints(word) < 2) {
                        line += word;
                        consumed += blanks + word.size();
                        if (cut.empty()) {
                            placed = true;
                            break;
                        }
                        // The rest of a split word continues on the next line.
                        ++lines;
                        word = cut;
                        cut.clear();
                        line += '\n';
                        blanks = 0;
                        continue;
                    }
                    if (line.empty() || line.back() == '\n') {
                        MoveLastCharacter(word, cut);
                        continue;
                    }
                    line += '\n';
                    blanks = static_cast<size_t>(std::count(word.begin(), word.end(), ' '));
                    std::erase(word, ' ');
                    ++lines;
                }
                if (placed) {
                    const size_t lastFeed = line.rfind('\n');
                    if (lastFeed != std::string::npos) {
                        done += line.substr(0, lastFeed + 1);
                        line.erase(0, lastFeed + 1);
                    }
                    verified = true;
                }
                step = Step::AFTER_LINE;
                break;
            }
            case Step::AFTER_LINE:
                fresh = false;
                if (over()) {
                    finish();
                    step = Step::DONE;
                    break;
                }
                step = Step::ADVANCE;
                break;
            case Step::ADVANCE:
                if (++i < tokens.size()) {
                    step = Step::NEXT;
                    break;
                }
                done += line;
                i = 0;
                step = Step::DONE;
                break;
            case Step::DONE:
                step = Step::DONE;
                break;
        }
    }
    Result result;
    result.text = std::move(done);
    if (over()) result.remainingTextPos = static_cast<int>(tokens[i].start + consumed);
    return result;
}
