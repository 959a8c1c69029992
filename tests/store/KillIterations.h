#pragma once
// The values that the kill tests write: iteration i writes key i % kKeys, an integer, a float or
// a long text by turns (the kind changes every pass over the keys, so a kill may land in a write
// that changes both a key's kind and its value), and every value names its iteration. Shared by
// SettingsStoreKillTest and the kill loop's writer (bench/store).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/store/SettingsStore.h"

namespace storekill {

constexpr int64_t kKeys = 24;

inline std::string KeyOf(int64_t i) {
    return "key/" + std::to_string(i % kKeys);
}
inline int KindOf(int64_t i) {
    return static_cast<int>(i / kKeys % 3);
}
inline int64_t IntOf(int64_t i) {
    return i * 1'000'000'007 + i % 1000;
}
// Exact for every iteration count the kill runs reach.
inline float FloatOf(int64_t i) {
    return static_cast<float>(i) + 0.5f;
}
// Several pages long, so a write torn between pages would show.
inline std::string StringOf(int64_t i) {
    std::string text = "i=" + std::to_string(i) + ";";
    const size_t length = 500 + static_cast<size_t>(i * 7919 % 9000);
    while (text.size() < length)
        text += static_cast<char>('a' + (text.size() + i) % 26);
    return text;
}

inline bool WriteIteration(SettingsStore& store, int64_t i) {
    switch (KindOf(i)) {
        case 0:
            return store.SetInt(KeyOf(i), IntOf(i));
        case 1:
            return store.SetFloat(KeyOf(i), FloatOf(i));
        default:
            return store.SetString(KeyOf(i), StringOf(i));
    }
}

constexpr int64_t kHoldsNothing = -1;
constexpr int64_t kHoldsAStranger = -2;  // a value no iteration wrote: torn or mixed

// The iteration whose value key `k` holds, or one of the two answers above.
inline int64_t IterationHeld(const SettingsStore& store, int64_t k) {
    const std::string key = KeyOf(k);
    if (!store.HasKey(key)) return kHoldsNothing;
    constexpr int64_t kNoInt = std::numeric_limits<int64_t>::min();
    const int64_t asInt = store.GetInt(key, kNoInt);
    const float asFloat = store.GetFloat(key, NAN);
    const std::string asString = store.GetString(key, "");
    int64_t i = kHoldsAStranger;
    if (asInt != kNoInt)
        i = asInt / 1'000'000'007;
    else if (!std::isnan(asFloat))
        i = std::llround(asFloat - 0.5f);
    else if (asString.rfind("i=", 0) == 0)
        i = std::atoll(asString.c_str() + 2);
    if (i < 0 || i % kKeys != k) return kHoldsAStranger;
    switch (KindOf(i)) {
        case 0:
            return asInt == IntOf(i) ? i : kHoldsAStranger;
        case 1:
            return asFloat == FloatOf(i) ? i : kHoldsAStranger;
        default:
            return asString == StringOf(i) ? i : kHoldsAStranger;
    }
}

}  // namespace storekill
