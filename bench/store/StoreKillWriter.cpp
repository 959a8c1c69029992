// The writer and the checker of kill_loop.sh.
//
//   store_kill_writer write FILE FIRST       writes iteration FIRST, FIRST+1, ... until killed, and
//                                            prints each iteration once its write has returned
//   store_kill_writer check FILE FIRST LAST  checks the store after a kill: every key holds a whole
//                                            value, and none lost a write of FIRST..LAST
//
// Iteration i writes key i % 24, an integer, a float or a long text by turns, each naming its
// iteration. check prints the highest iteration held (the next writer's FIRST minus one) and
// "recovered" when opening the store had to recover it; it exits 1 on a lost or torn value.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "platform/store/SettingsStore.h"

namespace {

constexpr int64_t kKeys = 24;

std::string KeyOf(int64_t i) {
    return "key/" + std::to_string(i % kKeys);
}
int KindOf(int64_t i) {
    return static_cast<int>(i / kKeys % 3);
}
int64_t IntOf(int64_t i) {
    return i * 1'000'000'007 + i % 1000;
}
double FloatOf(int64_t i) {
    return static_cast<double>(static_cast<float>(i) + 0.5f);
}
// Several pages long, so a write torn between pages would show.
std::string StringOf(int64_t i) {
    std::string text = "i=" + std::to_string(i) + ";";
    const size_t length = 500 + static_cast<size_t>(i * 7919 % 9000);
    while (text.size() < length)
        text += static_cast<char>('a' + (text.size() + i) % 26);
    return text;
}

bool WriteIteration(SettingsStore& store, int64_t i) {
    switch (KindOf(i)) {
        case 0:
            return store.SetInt(KeyOf(i), IntOf(i));
        case 1:
            return store.SetFloat(KeyOf(i), static_cast<float>(FloatOf(i)));
        default:
            return store.SetString(KeyOf(i), StringOf(i));
    }
}

// The iteration whose value key `k` holds; -1 when it holds none, -2 when it holds a value that
// no iteration wrote (torn or mixed).
int64_t IterationHeld(const SettingsStore& store, int64_t k) {
    const std::string key = KeyOf(k);
    if (!store.HasKey(key)) return -1;
    constexpr int64_t kNoInt = std::numeric_limits<int64_t>::min();
    const int64_t asInt = store.GetInt(key, kNoInt);
    const float asFloat = store.GetFloat(key, NAN);
    const std::string asString = store.GetString(key, "");
    int64_t i = -2;
    if (asInt != kNoInt)
        i = asInt / 1'000'000'007;
    else if (!std::isnan(asFloat))
        i = std::llround(asFloat - 0.5f);
    else if (asString.rfind("i=", 0) == 0)
        i = std::atoll(asString.c_str() + 2);
    if (i < 0 || i % kKeys != k) return -2;
    switch (KindOf(i)) {
        case 0:
            return asInt == IntOf(i) ? i : -2;
        case 1:
            return asFloat == static_cast<float>(FloatOf(i)) ? i : -2;
        default:
            return asString == StringOf(i) ? i : -2;
    }
}

int Write(const std::string& file, int64_t first) {
    std::string error;
    auto store = SettingsStore::Open(file, &error);
    if (!store) {
        std::fprintf(stderr, "store_kill_writer: %s\n", error.c_str());
        return 1;
    }
    for (int64_t i = first;; ++i) {
        if (!WriteIteration(*store, i)) return 1;
        // Unbuffered: what is printed was committed.
        const std::string line = std::to_string(i) + "\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
    }
}

int Check(const std::string& file, int64_t first, int64_t last) {
    std::string error;
    auto store = SettingsStore::Open(file, &error);
    if (!store) {
        std::fprintf(stderr, "store_kill_writer: the store does not open: %s\n", error.c_str());
        return 1;
    }
    int faults = 0;
    int64_t highest = -1;
    for (int64_t k = 0; k < kKeys; ++k) {
        const int64_t held = IterationHeld(*store, k);
        // The last write of this key that had returned, and the one that may have been under way.
        int64_t returned = last - ((last - k) % kKeys + kKeys) % kKeys;
        if (returned < first) returned = -1;
        const bool inFlight = held == last + 1;
        if (held == -2) {
            std::fprintf(stderr, "store_kill_writer: %s holds a value no write gave it\n", KeyOf(k).c_str());
            ++faults;
        } else if (returned >= 0 && held != returned && !inFlight) {
            std::fprintf(stderr, "store_kill_writer: %s holds iteration %lld, but %lld had been written\n",
                         KeyOf(k).c_str(), static_cast<long long>(held), static_cast<long long>(returned));
            ++faults;
        } else if (held > last + 1) {
            std::fprintf(stderr, "store_kill_writer: %s holds iteration %lld, never written\n",
                         KeyOf(k).c_str(), static_cast<long long>(held));
            ++faults;
        }
        highest = std::max(highest, held);
    }
    std::printf("%lld%s\n", static_cast<long long>(highest), store->Recovered() ? " recovered" : "");
    return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 4) return Write(argv[2], std::atoll(argv[3]));
    if (mode == "check" && argc == 5) return Check(argv[2], std::atoll(argv[3]), std::atoll(argv[4]));
    std::fprintf(stderr, "usage: store_kill_writer write FILE FIRST | check FILE FIRST LAST\n");
    return 2;
}
