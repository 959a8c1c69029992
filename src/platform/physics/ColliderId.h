#pragma once
// The identity of a collider, for tables keyed by collider (a pocket floor's number, say). It is
// unique in the process and never given out again, so the entry of a destroyed collider can
// never match a new collider that happens to reuse its memory.
#include <cstddef>
#include <cstdint>
#include <functional>

struct ColliderId {
    uint64_t value = 0;  // 0: no collider

    bool operator==(const ColliderId&) const = default;
    auto operator<=>(const ColliderId&) const = default;
    explicit operator bool() const { return value != 0; }
};

template <>
struct std::hash<ColliderId> {
    size_t operator()(const ColliderId& id) const noexcept { return std::hash<uint64_t>{}(id.value); }
};
