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
#include "store/KillIterations.h"

namespace {

using namespace storekill;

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
        if (held == kHoldsAStranger) {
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
