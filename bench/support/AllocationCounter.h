#pragma once
// Counts the heap allocations of the benchmark programs, to show that a steady-state frame or
// pass allocates nothing. The count is taken at the C allocator (AllocationCounter.cpp), so
// malloc, calloc, realloc, the aligned forms and operator new (which is malloc underneath) all
// count alike, whether our code, the standard library, Bullet or a driver asks. A program
// whose counter misses one of malloc, calloc, realloc and operator new stops before main
// with a line saying so, so that a counter not in place cannot pass for a frame without
// allocations.
#include <cstdint>

// Allocations made by the calling thread since it started. A realloc to a non-zero size counts
// as one; a free counts nothing.
uint64_t AllocationCount();
