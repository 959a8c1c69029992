#pragma once
// Enumerator names for the toolkit's text forms (the debug log, links to other apps). They come
// from the EnumNames table an enumeration keeps beside itself, the same table the scene loader
// reads.
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/EnumNames.h"

namespace util::detail {

template <class E, class = void>
struct HasNames : std::false_type {};
template <class E>
struct HasNames<E, std::void_t<decltype(EnumNames<E>::Get())>> : std::true_type {};

// The name the table gives `value`, or nullptr for a value it does not list.
template <class E>
const char* NameOf(E value) {
    for (const auto& [v, name] : EnumNames<E>::Get())
        if (v == value) return name;
    return nullptr;
}

template <class E>
std::optional<E> ValueOf(std::string_view name) {
    for (const auto& [v, n] : EnumNames<E>::Get())
        if (name == n) return v;
    return std::nullopt;
}

}  // namespace util::detail
