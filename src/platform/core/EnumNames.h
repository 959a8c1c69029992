#pragma once
// Names of an enumeration's values, for scene files, logs and links. Specialise it next to the
// enumeration, from one table:
//   template <> struct EnumNames<Colour> {
//       static const std::vector<std::pair<Colour, const char*>>& Get();
//   };
#include <utility>
#include <vector>

template <class E>
struct EnumNames;

// The name of a value, or nullptr when the table does not list it.
template <class E>
const char* EnumName(E value) {
    for (const auto& [v, name] : EnumNames<E>::Get())
        if (v == value) return name;
    return nullptr;
}
