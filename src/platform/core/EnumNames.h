#pragma once
// Names of an enumeration's values, for scene files, logs and links. Specialise it next to the
// enumeration, from one table:
//   template <> struct EnumNames<Colour> {
//       static const std::vector<std::pair<Colour, const char*>>& Get();
//   };
#include <algorithm>
#include <cstdint>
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

namespace detail {
// What a table of values says about the numbers of its enumeration.
struct EnumShape {
    bool flags = false;  // a set of flags: any combination of `bits` is a value
    uint64_t bits = 0;
};

// A table is a set of flags when its values are not one run of numbers (as counted values
// are), every value is made of the single bits the table lists, and some value has several
// (FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ).
inline EnumShape ShapeOf(std::vector<int64_t> values) {
    EnumShape shape;
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    if (values.empty() || values.front() < 0) return shape;
    const bool run = values.back() - values.front() == static_cast<int64_t>(values.size()) - 1;
    uint64_t single = 0;
    bool combined = false;
    for (int64_t v : values)
        if (v != 0 && (v & (v - 1)) == 0) single |= static_cast<uint64_t>(v);
    for (int64_t v : values) {
        if ((static_cast<uint64_t>(v) & ~single) != 0) return shape;
        combined = combined || (v & (v - 1)) != 0;
    }
    shape.flags = !run && combined;
    shape.bits = single;
    return shape;
}
}  // namespace detail

// Whether a number is a value of E: one its table lists, or, for a set of flags, a combination
// of its bits. Scene files may give only such numbers.
template <class E>
bool EnumValid(int64_t value) {
    static const detail::EnumShape shape = [] {
        std::vector<int64_t> values;
        for (const auto& [v, name] : EnumNames<E>::Get())
            values.push_back(static_cast<int64_t>(v));
        return detail::ShapeOf(std::move(values));
    }();
    if (shape.flags) return value >= 0 && (static_cast<uint64_t>(value) & ~shape.bits) == 0;
    for (const auto& [v, name] : EnumNames<E>::Get())
        if (static_cast<int64_t>(v) == value) return true;
    return false;
}
