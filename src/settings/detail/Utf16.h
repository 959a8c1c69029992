#pragma once
// UTF-8 and UTF-16 text into each other, total: a byte that starts no valid UTF-8 sequence, and a
// surrogate half that has no partner, each become U+FFFD.
#include <string>
#include <string_view>

namespace settings::detail {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace settings::detail
