/*
 * Builds an outgoing link from a scheme and a specific part, and reads values back out of link
 * text. Both parts are static strings shared by all callers. AddPart appends to the specific part
 * while SetSchemeSpecificPart replaces it, so a new link is begun with the setter. For reading,
 * FindMessagePart cuts out a value's text, which the Parse functions can turn into numbers.
 */
#include "util/OpenUrlScript.h"

#include <charconv>

#include "platform/core/Application.h"
#include "platform/core/Log.h"

std::string OpenUrlScript::msScheme;
std::string OpenUrlScript::msSpecificPart;

namespace {

// Whole-text decimal numbers only: links come from other apps, and a value that does not fit
// its type ("b300", an "i" beyond 32 bits, an empty part) must read as none, never as a
// truncated number.
template <class N>
std::optional<N> ParseWhole(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    N value{};
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    // from_chars succeeds on a numeric prefix, so "12x" is refused by the stop test, while 300 for
    // a byte is refused by the error.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

void OpenUrlScript::SetScheme(std::string scheme) {
    msScheme = std::move(scheme);
}
void OpenUrlScript::SetSchemeSpecificPart(std::string specificPart) {
    msSpecificPart = std::move(specificPart);
}
const std::string& OpenUrlScript::GetScheme() {
    return msScheme;
}
const std::string& OpenUrlScript::GetSchemeSpecificPart() {
    return msSpecificPart;
}

std::string OpenUrlScript::GetUrl() {
    return msScheme + "://" + msSpecificPart;
}

void OpenUrlScript::OpenUrl() {
    if (msScheme.empty()) return;
    Application::OpenUrl(GetUrl());
}

void OpenUrlScript::AddPart(std::string_view messageName, const std::string& value) {
    // Without escaping, a "/" would split the message into parts that the receiving app reads
    // as messages of their own.
    if (messageName.find('/') != std::string_view::npos || value.find('/') != std::string::npos) {
        Log::Warning("OpenUrlScript: message '" + std::string(messageName) + "' with value '" + value +
                     "' not added to the link: '/' would split it into further parts");
        return;
    }
    // Name "Lv" with value "7" appends "/mLv/7". FindMessagePart looks for that "m", so the two
    // must change together.
    msSpecificPart += "/m";
    msSpecificPart += messageName;
    msSpecificPart += '/';
    msSpecificPart += value;
}

std::string OpenUrlScript::SerializeBytes(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t b : bytes)
        text += "b" + std::to_string(b);
    return text;
}

std::optional<int32_t> OpenUrlScript::ParseInt32(std::string_view digits) {
    return ParseWhole<int32_t>(digits);
}

std::optional<uint8_t> OpenUrlScript::ParseByte(std::string_view digits) {
    return ParseWhole<uint8_t>(digits);
}

// Takes the text without the first "b" that SerializeBytes writes: "1b20" gives 1 and 20, but
// "b1b20" begins with an empty run and gives none. One bad run discards the whole list.
std::optional<std::vector<uint8_t>> OpenUrlScript::ParseBytes(std::string_view runs) {
    std::vector<uint8_t> bytes;
    while (true) {
        const size_t next = runs.find('b');
        const std::optional<uint8_t> b = ParseByte(runs.substr(0, next));
        if (!b) return std::nullopt;
        bytes.push_back(*b);
        if (next == std::string_view::npos) return bytes;
        runs.remove_prefix(next + 1);
    }
}

// The result is a view into `url` and lives only as long as that text. The first match wins. A
// name that ends the link gives none, but a name followed by a final "/" gives an empty value.
std::optional<std::string_view> OpenUrlScript::FindMessagePart(std::string_view url,
                                                               std::string_view messageName) {
    bool found = false;
    while (true) {
        const size_t slash = url.find('/');
        const std::string_view part = url.substr(0, slash);
        if (found) return part;
        // The length test comes first, so front() is never called on an empty part.
        found = part.size() == messageName.size() + 1 && part.front() == 'm' && part.substr(1) == messageName;
        if (slash == std::string_view::npos) return std::nullopt;
        url.remove_prefix(slash + 1);
    }
}
