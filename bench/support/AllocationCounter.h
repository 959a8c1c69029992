#pragma once
// Counts the heap allocations of the benchmark programs, to show that a steady-state frame or
// pass allocates nothing. The count is taken at the C allocator (AllocationCounter.cpp), so
// malloc, calloc, realloc, the aligned forms and operator new (which is malloc underneath) all
// count alike, whether our code, the standard library, Bullet or a driver asks.
#include <cstdint>

// Allocations made by the calling thread since it started. A realloc to a non-zero size counts
// as one; a free counts nothing.
uint64_t AllocationCount();

// Whether the counter sees malloc, calloc, realloc and operator new, each once: a benchmark
// checks this before it reports a figure, so that a counter that is not in place cannot pass
// for a frame without allocations.
bool AllocationCounterSeesEveryKind();
