/*
 * Reads JSON text into a JsonValue tree in one forward pass over UTF-16 code units. The JsonDecode
 * overloads narrow down to ParseValue, which like ParseObject and ParseArray is a thin entry into
 * the local Parse loop. That loop classifies with LookAhead, consumes with NextToken and hands
 * scalars to ParseString and ParseNumber. The caller's index is the one cursor they all share and
 * move forward. The parse steps only ever clear `success`, so whoever calls them directly sets it
 * to true first, as JsonDecode does.
 */
#include "settings/JsonMapper.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <utility>
#include <vector>

#include "settings/detail/Utf16.h"

namespace wuz {

namespace {

using Index = JsonMapper::Index;

// An index equal to the size counts as inside: it is the cursor after the last unit. Passing this
// check is therefore no licence to read json[index]; callers still compare with the size before
// they do.
bool InText(std::u16string_view json, Index index) {
    return index >= 0 && static_cast<size_t>(index) <= json.size();
}

bool IsWhitespace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Deliberately loose: it only marks how far a number may reach. A run such as "1-2" is collected
// whole and then refused by IsNumberText.
bool IsNumberChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whitespace around a number as the invariant culture allows it.
bool IsNumberWhite(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Four code units of a \u escape as a hexadecimal number, whitespace allowed around the digits.
bool ParseHex4(std::u16string_view digits, char16_t& unit) {
    size_t first = 0, last = digits.size();
    while (first < last && IsNumberWhite(digits[first]))
        ++first;
    while (last > first && IsNumberWhite(digits[last - 1]))
        --last;
    if (first == last) return false;
    unsigned value = 0;
    for (size_t i = first; i < last; ++i) {
        const char16_t c = digits[i];
        unsigned digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        // At most four digits arrive from ParseString, so the value ends at 0xFFFF or below and
        // the narrowing cast after the loop loses nothing.
        value = value * 16 + digit;
    }
    unit = static_cast<char16_t>(value);
    return true;
}

// A sign, digits with at most one decimal point (a digit on at least one side of it), and an
// optional exponent with digits: the forms the invariant culture reads as a floating number.
bool IsNumberText(const std::string& text) {
    // The index walks the text once and each part is optional except the digits. "-.5e3" passes
    // with one digit counted; "1.2.3" stops at the second point, at position 3 of 5, and fails the
    // final comparison.
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < text.size() && IsDigit(text[i]))
            ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == text.size();
}

// strtod of the "C" locale, whatever locale the program runs in.
locale_t CLocale() {
    // Created on the first call and kept for the life of the program. Under a locale with a
    // decimal comma, plain strtod would stop at the point of "1.5".
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// VALUE lets the first token decide what is read. OBJECT and ARRAY make Parse consume the next
// token as the opening bracket without checking its kind, so the caller has to have looked at it.
enum class Start { VALUE, OBJECT, ARRAY };

// One open map or list, and the key its next value goes under.
struct Frame {
    // Chooses which bracket closes the frame and which kind `value` holds; open() sets both
    // together, so Attach can use Map() or List() without a null check.
    bool object;
    JsonValue value;
    std::string key;
};

// A repeated key overwrites the earlier value: {"a":1,"a":2} ends with a = 2.
void Attach(Frame& frame, JsonValue value) {
    if (frame.object)
        frame.value.Map()->insert_or_assign(frame.key, std::move(value));
    else
        frame.value.List()->push_back(std::move(value));
}

// The recursive descent of the reader, with its own stack of open maps and lists instead of the
// program's, so that the depth limit is the only limit.
JsonValue Parse(std::u16string_view json, Index& index, bool& success, Start start) {
    // The length limit applies to the whole text, not to what is left after `index`. An index at
    // the very end passes here and fails later, when the first token turns out to be TOKEN_NONE.
    if (!InText(json, index) || json.size() > JsonMapper::MAX_LENGTH) {
        success = false;
        return {};
    }
    std::vector<Frame> stack;
    auto open = [&](bool object) {
        // Tested before the bracket is consumed or anything is pushed: with 512 frames open, the
        // bracket that would open number 513 is refused.
        if (stack.size() >= JsonMapper::MAX_DEPTH) return false;
        JsonMapper::NextToken(json, index);
        stack.push_back(Frame{object, object ? JsonValue(JsonMap{}) : JsonValue(JsonList{}), {}});
        return true;
    };
    enum class Step { FAILED, SCALAR, OPENED };
    // A value from `index`: a scalar into `out`, or the map or list it opens pushed.
    auto begin = [&](JsonValue& out) {
        bool ok = true;
        switch (JsonMapper::LookAhead(json, index)) {
            case JsonMapper::TOKEN_CURLY_OPEN:
                return open(true) ? Step::OPENED : Step::FAILED;
            case JsonMapper::TOKEN_SQUARED_OPEN:
                return open(false) ? Step::OPENED : Step::FAILED;
            case JsonMapper::TOKEN_STRING: {
                std::string text = JsonMapper::ParseString(json, index, ok);
                if (!ok) return Step::FAILED;
                out = JsonValue(std::move(text));
                return Step::SCALAR;
            }
            case JsonMapper::TOKEN_NUMBER:
                // `out` is set even when the number is bad, because ParseValue hands that 0 back
                // together with the cleared flag.
                out = JsonValue(JsonMapper::ParseNumber(json, index, ok));
                return ok ? Step::SCALAR : Step::FAILED;
            case JsonMapper::TOKEN_TRUE:
            case JsonMapper::TOKEN_FALSE:
            case JsonMapper::TOKEN_NULL: {
                const int32_t token = JsonMapper::NextToken(json, index);
                out = token == JsonMapper::TOKEN_NULL ? JsonValue()
                                                      : JsonValue(token == JsonMapper::TOKEN_TRUE);
                return Step::SCALAR;
            }
            // A comma, a colon, a closing bracket or the end of the text is no value. Commas are
            // skipped in the main loop alone, so {"a":,1} fails here.
            default:
                return Step::FAILED;
        }
    };
    auto fail = [&] {
        success = false;
        return JsonValue();
    };

    if (start == Start::VALUE) {
        JsonValue out;
        const Step step = begin(out);
        if (step == Step::FAILED) success = false;  // a number still answers its 0
        if (step != Step::OPENED) return out;
    } else {
        // The result can be ignored: the stack is still empty, so the depth limit cannot refuse
        // the first frame.
        open(start == Start::OBJECT);
    }
    // Each round handles a comma, a closing bracket or one member. For [1,[2]] the outer list
    // takes 1, the comma is skipped, the inner bracket pushes a second frame that takes 2, its
    // closing bracket attaches [2] to the outer list, and the last bracket empties the stack and
    // returns.
    while (true) {
        Frame& top = stack.back();
        const int32_t token = JsonMapper::LookAhead(json, index);
        if (token == JsonMapper::TOKEN_COMMA) {
            JsonMapper::NextToken(json, index);
            continue;
        }
        if (token == JsonMapper::TOKEN_NONE) return fail();
        if (token == (top.object ? JsonMapper::TOKEN_CURLY_CLOSE : JsonMapper::TOKEN_SQUARED_CLOSE)) {
            JsonMapper::NextToken(json, index);
            // Moved out first, since pop_back destroys the frame that holds it. When it was the
            // outermost one, `index` is left just behind its closing bracket.
            JsonValue done = std::move(top.value);
            stack.pop_back();
            if (stack.empty()) return done;
            Attach(stack.back(), std::move(done));
            continue;
        }
        if (top.object) {
            bool ok = true;
            std::string key = JsonMapper::ParseString(json, index, ok);
            if (!ok) return fail();
            if (JsonMapper::NextToken(json, index) != JsonMapper::TOKEN_COLON) return fail();
            // Kept in the frame rather than in a local, because a nested map or list is attached
            // many rounds later, when its own bracket closes.
            top.key = std::move(key);
        }
        JsonValue value;
        const Step step = begin(value);  // may push: `top` is not used after this
        if (step == Step::FAILED) return fail();
        // OPENED needs nothing here: the new frame is attached to this one once it closes.
        if (step == Step::SCALAR) Attach(stack.back(), std::move(value));
    }
}

}  // namespace

JsonValue JsonMapper::JsonDecode(std::optional<std::u16string_view> json) {
    // The flag is dropped, so a none from this overload may be a JSON null, a missing text or a
    // failure.
    bool success = true;
    return JsonDecode(json, success);
}

JsonValue JsonMapper::JsonDecode(std::optional<std::u16string_view> json, bool& success) {
    success = true;
    // A missing text differs from an empty one: the empty text goes on to ParseValue and fails, as
    // it holds no token.
    if (!json) return {};
    Index index = 0;
    return ParseValue(*json, index, success);
}

JsonValue JsonMapper::JsonDecode(std::string_view json) {
    bool success = true;
    return JsonDecode(json, success);
}

JsonValue JsonMapper::JsonDecode(std::string_view json, bool& success) {
    // Three bytes of UTF-8 make one code unit at the most: a longer text fails before it is
    // converted.
    if (json.size() / 3 > MAX_LENGTH) {
        success = false;
        return {};
    }
    // The converted text has to outlive the parse, which works on a view of it. The tree keeps its
    // own UTF-8 strings, so nothing points into `units` after the return.
    const std::u16string units = settings::detail::Utf8ToUtf16(json);
    return JsonDecode(std::u16string_view(units), success);
}

JsonValue JsonMapper::ParseValue(std::u16string_view json, Index& index, bool& success) {
    return Parse(json, index, success, Start::VALUE);
}

JsonValue JsonMapper::ParseObject(std::u16string_view json, Index& index, bool& success) {
    return Parse(json, index, success, Start::OBJECT);
}

JsonValue JsonMapper::ParseArray(std::u16string_view json, Index& index, bool& success) {
    return Parse(json, index, success, Start::ARRAY);
}

std::string JsonMapper::ParseString(std::u16string_view json, Index& index, bool& success) {
    if (!InText(json, index)) {
        success = false;
        return {};
    }
    const auto size = static_cast<Index>(json.size());
    // One buffer for every string read on this thread: a text of many short strings costs no
    // allocation a string, and a buffer grown by a long one is given back after it.
    static thread_local std::u16string builder;
    std::u16string& text = builder;
    // Above 65536 units the swap with an empty string releases the memory; clear() alone would
    // keep the capacity.
    if (text.capacity() > size_t(1) << 16) std::u16string().swap(text);
    text.clear();
    text.reserve(BUILDER_CAPACITY);
    EatWhitespace(json, index);
    if (index < size) ++index;  // the opening quote, taken on trust
    while (index < size) {
        char16_t c = json[index++];
        if (c == u'"') return settings::detail::Utf16ToUtf8(text);
        if (c != u'\\') {
            text.push_back(c);
            continue;
        }
        // A backslash as the last unit leaves the loop, not a switch, and so ends in the failure
        // below for a string without a closing quote.
        if (index == size) break;
        c = json[index++];
        switch (c) {
            case u'"':
            case u'\\':
            case u'/':
                text.push_back(c);
                break;
            case u'b':
                text.push_back(u'\b');
                break;
            case u'f':
                text.push_back(u'\f');
                break;
            case u'n':
                text.push_back(u'\n');
                break;
            case u'r':
                text.push_back(u'\r');
                break;
            case u't':
                text.push_back(u'\t');
                break;
            case u'u': {
                // The four units must all be there before substr, which would otherwise return a
                // shorter piece that ParseHex4 could still accept.
                if (size - index < 4) {
                    success = false;
                    return {};
                }
                char16_t unit;
                if (!ParseHex4(json.substr(index, 4), unit)) {
                    success = false;
                    return {};
                }
                text.push_back(unit);
                index += 4;
                break;
            }
            default:
                break;  // an unknown escape stands for nothing
        }
    }
    success = false;
    return {};
}

// Cuts out the run of number characters, checks its form and only then converts it. Called
// directly it also takes ".5" or "+5"; as a value inside a text these fail earlier, since
// NextToken sees a number only at a minus or a digit.
double JsonMapper::ParseNumber(std::u16string_view json, Index& index, bool& success) {
    if (!InText(json, index)) {
        success = false;
        return 0;
    }
    EatWhitespace(json, index);
    // Without any number character this is index - 1: the length below is 0, the loop does not run
    // and the empty text is refused.
    const Index last = GetLastIndexOfNumber(json, index);
    std::string text;
    text.reserve(static_cast<size_t>(last + 1 - index));
    for (Index i = index; i <= last; ++i)
        text.push_back(static_cast<char>(json[i]));
    // Moves past the run before it is judged, so the cursor advances over a malformed number too.
    index = last + 1;
    if (!IsNumberText(text)) {
        success = false;
        return 0;
    }
    // No end pointer is needed, as IsNumberText has accepted every character. "1e999" becomes
    // infinity and fails below, while "1e-999" becomes 0 and is kept.
    const double value = strtod_l(text.c_str(), nullptr, CLocale());
    // Too large for a double: no number (a value too small to hold reads as its nearest, 0).
    if (!std::isfinite(value)) {
        success = false;
        return 0;
    }
    return value;
}

// For a string or a number only the first unit is consumed, which is why Parse merely looks ahead
// at those two and lets ParseString or ParseNumber start from the beginning.
int32_t JsonMapper::NextToken(std::u16string_view json, Index& index) {
    if (!InText(json, index)) return TOKEN_NONE;
    EatWhitespace(json, index);
    const auto size = static_cast<Index>(json.size());
    if (index == size) return TOKEN_NONE;
    const char16_t c = json[index++];
    switch (c) {
        case u'{':
            return TOKEN_CURLY_OPEN;
        case u'}':
            return TOKEN_CURLY_CLOSE;
        case u'[':
            return TOKEN_SQUARED_OPEN;
        case u']':
            return TOKEN_SQUARED_CLOSE;
        case u',':
            return TOKEN_COMMA;
        case u'"':
            return TOKEN_STRING;
        case u':':
            return TOKEN_COLON;
        default:
            if (c == u'-' || (c >= u'0' && c <= u'9')) return TOKEN_NUMBER;
    }
    // Steps back so that the words are compared from their first letter. If none matches, the
    // cursor stays on the unknown unit, behind any whitespace.
    --index;
    const Index left = size - index;
    if (left >= 5 && json.substr(index, 5) == u"false") {
        index += 5;
        return TOKEN_FALSE;
    }
    if (left >= 4 && json.substr(index, 4) == u"true") {
        index += 4;
        return TOKEN_TRUE;
    }
    if (left >= 4 && json.substr(index, 4) == u"null") {
        index += 4;
        return TOKEN_NULL;
    }
    return TOKEN_NONE;
}

// The index is a copy, so the advance made by NextToken is lost on return.
int32_t JsonMapper::LookAhead(std::u16string_view json, Index index) {
    return NextToken(json, index);
}

void JsonMapper::EatWhitespace(std::u16string_view json, Index& index) {
    if (!InText(json, index)) return;
    while (static_cast<size_t>(index) < json.size() && IsWhitespace(json[index]))
        ++index;
}

// For "12," from index 0 the scan stops at 2 and the answer is 1. Returning index - 1 for an empty
// run lets callers compute the length as last + 1 - index.
JsonMapper::Index JsonMapper::GetLastIndexOfNumber(std::u16string_view json, Index index) {
    if (!InText(json, index)) return index - 1;
    Index last = index;
    while (static_cast<size_t>(last) < json.size() && IsNumberChar(json[last]))
        ++last;
    return last - 1;
}

}  // namespace wuz
