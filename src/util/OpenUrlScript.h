#pragma once
// Links that hand data to other apps through the game's own link scheme, and read it back from
// links that arrive:
//
//   OpenUrlScript::SetScheme("roulette");
//   OpenUrlScript::SetSchemeSpecificPart("L", Language::German);                // /mL/sGerman
//   OpenUrlScript::AddSchemeSpecificPart("B", std::vector<uint8_t>{1, 20});     // /mB/b1b20
//   OpenUrlScript::GetUrl();  // "roulette:///mL/sGerman/mB/b1b20"
//   OpenUrlScript::DeserializeUrl<std::vector<uint8_t>>(url, "B");             // {1, 20}
//
// A value travels as one part of the link, its type told by the first letter: "s" + an
// enumerator's name (from the enumeration's EnumNames table), "i" + a 32-bit integer, "b" + a
// byte, "b" + byte, repeated, for bytes. The type is the template argument; other types write
// an empty part and read as none. Nothing is escaped, so a name or value holding "/" is refused.
// A link from elsewhere may hold anything: what does not fit the asked type reads as none.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "util/detail/EnumText.h"

class OpenUrlScript {
public:
    OpenUrlScript() = delete;

    static void SetScheme(std::string scheme);
    static void SetSchemeSpecificPart(std::string specificPart);
    static const std::string& GetScheme();
    static const std::string& GetSchemeSpecificPart();

    // Starts the specific part afresh with one message.
    template <class V>
    static void SetSchemeSpecificPart(std::string_view messageName, const V& obj) {
        SetSchemeSpecificPart(std::string());
        AddSchemeSpecificPart(messageName, obj);
    }
    // Appends "/m" + messageName + "/" + the value's text; nothing for an empty name.
    template <class V>
    static void AddSchemeSpecificPart(std::string_view messageName, const V& obj) {
        if (messageName.empty()) return;
        AddPart(messageName, Serialize(obj));
    }

    static std::string GetUrl();
    // Hands the link to the desktop's opener; nothing while no scheme is set.
    static void OpenUrl();

    template <class V>
    static std::string Serialize(const V& obj) {
        using Bytes = std::vector<uint8_t>;
        if constexpr (std::is_enum_v<V>) {
            static_assert(util::detail::HasNames<V>::value,
                          "OpenUrlScript writes an enumeration by name: give it an EnumNames table");
            const char* name = util::detail::NameOf(obj);
            return name ? "s" + std::string(name) : std::string();
        } else if constexpr (std::is_same_v<V, int32_t>) {
            return "i" + std::to_string(obj);
        } else if constexpr (std::is_same_v<V, uint8_t>) {
            return "b" + std::to_string(obj);
        } else if constexpr (std::is_same_v<V, Bytes>) {
            return SerializeBytes(obj);
        } else {
            return std::string();
        }
    }

    template <class V>
    static std::optional<V> Deserialize(std::string_view str) {
        using Bytes = std::vector<uint8_t>;
        if (str.empty()) return std::nullopt;
        const char kind = str.front();
        const std::string_view rest = str.substr(1);
        if constexpr (std::is_enum_v<V>) {
            static_assert(util::detail::HasNames<V>::value,
                          "OpenUrlScript reads an enumeration by name: give it an EnumNames table");
            if (kind == 's') return util::detail::ValueOf<V>(rest);
        } else if constexpr (std::is_same_v<V, std::string>) {
            if (kind == 's') return std::string(rest);
        } else if constexpr (std::is_same_v<V, int32_t>) {
            if (kind == 'i') return ParseInt32(rest);
        } else if constexpr (std::is_same_v<V, uint8_t>) {
            if (kind == 'b') return ParseByte(rest);
        } else if constexpr (std::is_same_v<V, Bytes>) {
            if (kind == 'b') return ParseBytes(rest);
        }
        return std::nullopt;
    }

    // The value of the first message `messageName` in `url`, or none.
    template <class V>
    static std::optional<V> DeserializeUrl(std::string_view url, std::string_view messageName) {
        const std::optional<std::string_view> part = FindMessagePart(url, messageName);
        if (!part) return std::nullopt;
        return Deserialize<V>(*part);
    }

private:
    static void AddPart(std::string_view messageName, const std::string& value);
    static std::string SerializeBytes(const std::vector<uint8_t>& bytes);
    static std::optional<int32_t> ParseInt32(std::string_view digits);
    static std::optional<uint8_t> ParseByte(std::string_view digits);
    static std::optional<std::vector<uint8_t>> ParseBytes(std::string_view runs);
    static std::optional<std::string_view> FindMessagePart(std::string_view url,
                                                           std::string_view messageName);

    static std::string msScheme;
    static std::string msSpecificPart;
};
