// Bytes as JSON text, read as UTF-8 and as UTF-16 code units: the reader answers through its
// flag, never nests deeper than its limit, and every string it answers is valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "settings/JsonMapper.h"
#include "settings/detail/Utf16.h"

namespace {

using wuz::JsonMapper;
using wuz::JsonValue;

void CheckString(const std::string& text) {
    if (settings::detail::Utf16ToUtf8(settings::detail::Utf8ToUtf16(text)) != text) std::abort();
}

// The tree, walked without recursion: depth within the limit, strings valid.
void Check(const JsonValue& root) {
    std::vector<std::pair<const JsonValue*, size_t>> todo = {{&root, 0}};
    while (!todo.empty()) {
        const auto [value, depth] = todo.back();
        todo.pop_back();
        if (depth > JsonMapper::MAX_DEPTH) std::abort();
        if (const std::string* text = value->String()) CheckString(*text);
        if (const auto* list = value->List())
            for (const JsonValue& item : *list)
                todo.push_back({&item, depth + 1});
        if (const auto* map = value->Map())
            for (const auto& [key, item] : *map) {
                CheckString(key);
                todo.push_back({&item, depth + 1});
            }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool success = false;
    const JsonValue value =
        JsonMapper::JsonDecode(std::string_view(reinterpret_cast<const char*>(data), size), success);
    if (success) Check(value);

    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const JsonValue wide = JsonMapper::JsonDecode(std::u16string_view(units), success);
    if (success) Check(wide);

    // From a position inside the text, as a caller of the parse steps would start.
    if (size > 0) {
        JsonMapper::Index index = data[0] % (units.size() + 1);
        success = true;
        const JsonValue part = JsonMapper::ParseValue(units, index, success);
        if (success) Check(part);
        if (index < 0 || static_cast<size_t>(index) > units.size()) std::abort();
    }
    return 0;
}
