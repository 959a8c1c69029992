#pragma once
// Counts the program's calls of the global operator new, which the benchmarks replace (in
// AllocationCounter.cpp) to show that a steady-state frame or pass allocates nothing.
#include <cstdint>

// Allocations since the program started. The benchmarks run on one thread.
uint64_t AllocationCount();
