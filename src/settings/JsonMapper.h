#pragma once
// A small, forgiving JSON reader: text into a tree of JsonValue (maps, lists, strings, numbers,
// booleans, none). It reads the text's UTF-16 code units with a one-token look-ahead and reports
// failure through a flag, never by an exception. It is forgiving where a strict reader is not:
// commas between members and elements may be left out or doubled, text after the first complete
// value is not looked at, and a backslash before an unknown letter is dropped.
//
// Every read is bounded: work and memory grow linearly with the text, a text longer than
// MAX_LENGTH is refused, and so are maps and lists nested deeper than MAX_DEPTH (the reader keeps
// its own stack, so no text can overflow the program's). An index outside the text makes a parse
// fail and a token read answer TOKEN_NONE.
//
// A \u escape that names a surrogate half is kept as that code unit; when a string becomes UTF-8,
// a high half followed by a low half is one character and any other half is U+FFFD.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/JsonValue.h"

namespace wuz {

class JsonMapper {
public:
    JsonMapper() = delete;

    // Token kinds.
    static constexpr int32_t TOKEN_NONE = 0;
    static constexpr int32_t TOKEN_CURLY_OPEN = 1;
    static constexpr int32_t TOKEN_CURLY_CLOSE = 2;
    static constexpr int32_t TOKEN_SQUARED_OPEN = 3;
    static constexpr int32_t TOKEN_SQUARED_CLOSE = 4;
    static constexpr int32_t TOKEN_COLON = 5;
    static constexpr int32_t TOKEN_COMMA = 6;
    static constexpr int32_t TOKEN_STRING = 7;
    static constexpr int32_t TOKEN_NUMBER = 8;
    static constexpr int32_t TOKEN_TRUE = 9;
    static constexpr int32_t TOKEN_FALSE = 10;
    static constexpr int32_t TOKEN_NULL = 11;
    // The initial capacity, in code units, of the buffer of each string being read.
    static constexpr int32_t BUILDER_CAPACITY = 2000;
    // The deepest nesting of maps and lists that is read; one more level is a failure.
    static constexpr size_t MAX_DEPTH = 512;
    // The longest text, in code units, that a value is read from; a longer one is a failure at
    // once. The worst text for memory (a list of one-digit numbers) takes about 60 bytes a code
    // unit as a tree, so no text costs more than some 250 MiB.
    static constexpr size_t MAX_LENGTH = size_t(4) << 20;

    // A position in the text, in code units.
    using Index = std::ptrdiff_t;

    // One value from the start of the text; `success` is set first and cleared by a failure.
    // No text (nullopt) answers none with success.
    static JsonValue JsonDecode(std::optional<std::u16string_view> json);
    static JsonValue JsonDecode(std::optional<std::u16string_view> json, bool& success);
    // The same for UTF-8 text (a byte that is no UTF-8 reads as U+FFFD).
    static JsonValue JsonDecode(std::string_view json);
    static JsonValue JsonDecode(std::string_view json, bool& success);

    // The parse steps, each from `index` on, which they advance. A failure clears `success`
    // and answers none (a number answers 0, a string the empty string); that value is not to
    // be used.
    static JsonValue ParseValue(std::u16string_view json, Index& index, bool& success);
    static JsonValue ParseObject(std::u16string_view json, Index& index, bool& success);
    static JsonValue ParseArray(std::u16string_view json, Index& index, bool& success);
    static std::string ParseString(std::u16string_view json, Index& index, bool& success);
    static double ParseNumber(std::u16string_view json, Index& index, bool& success);

    // The kind of the next token, advancing past it (LookAhead leaves `index` where it is).
    static int32_t NextToken(std::u16string_view json, Index& index);
    static int32_t LookAhead(std::u16string_view json, Index index);
    // Past the whitespace: space, tab, line feed, carriage return.
    static void EatWhitespace(std::u16string_view json, Index& index);
    // The position of the last of the number characters ("0123456789+-.eE") that follow from
    // `index` on without a break; `index` - 1 when there is none.
    static Index GetLastIndexOfNumber(std::u16string_view json, Index index);
};

}  // namespace wuz
