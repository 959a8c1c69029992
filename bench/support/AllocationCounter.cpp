// The count is taken where every heap allocation ends up: the C allocator. A plain build puts
// its own malloc family in the program, which counts and hands on to glibc's allocator (the
// __libc_ entry points), so the shared libraries' calls (libstdc++'s operator new, Bullet,
// SDL, the GL driver) reach it too. Under AddressSanitizer the sanitizer owns malloc; there
// its allocation hook counts instead.
#include "AllocationCounter.h"

#include <malloc.h>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROULETTE_BENCH_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ROULETTE_BENCH_ASAN 1
#endif

namespace {
// Static TLS of the program itself: there from the first instruction of every thread, so the
// allocator may touch it at any time.
thread_local uint64_t tAllocations = 0;
}  // namespace

uint64_t AllocationCount() {
    return tAllocations;
}

#if defined(ROULETTE_BENCH_ASAN)

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {
void CountAllocation(const volatile void*, size_t) {
    ++tAllocations;
}
void IgnoreFree(const volatile void*) {}
// Before main, so that the benchmarks' set-up is counted as well.
[[maybe_unused]] const int kHooked = __sanitizer_install_malloc_and_free_hooks(&CountAllocation, &IgnoreFree);
}  // namespace

#else

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);

// The declarations of <stdlib.h> and <malloc.h> give these their attributes; they replace
// glibc's for the whole program, as glibc allows.
void* malloc(size_t size) noexcept {
    ++tAllocations;
    return __libc_malloc(size);
}

void free(void* p) noexcept {
    __libc_free(p);
}

void* calloc(size_t count, size_t size) noexcept {
    ++tAllocations;
    return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) noexcept {
    // glibc frees on realloc(p, 0); with no block it allocates a smallest one.
    if (size != 0 || !p) ++tAllocations;
    return __libc_realloc(p, size);
}

void* reallocarray(void* p, size_t count, size_t size) noexcept {
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(p, bytes);
}

void* memalign(size_t alignment, size_t size) noexcept {
    ++tAllocations;
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) {
        errno = EINVAL;
        return nullptr;
    }
    return memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0) return EINVAL;
    void* p = memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(size_t size) noexcept {
    ++tAllocations;
    return __libc_valloc(size);
}

void* pvalloc(size_t size) noexcept {
    ++tAllocations;
    return __libc_pvalloc(size);
}
}  // extern "C"

#endif

namespace {

// Whether the counter sees malloc, calloc, realloc and operator new, each once.
bool SeesEveryKind() {
    // Each through an opaque pointer, so that the compiler can neither drop nor merge them;
    // operator new comes from libstdc++, which shows that calls from a shared library arrive.
    auto counts = [](auto&& allocate) {
        const uint64_t before = AllocationCount();
        allocate();
        return AllocationCount() - before == 1;
    };
    bool all = true;
    all &= counts([] {
        void* p = std::malloc(24);
        benchmark::DoNotOptimize(p);
        std::free(p);
    });
    all &= counts([] {
        void* p = std::calloc(3, 8);
        benchmark::DoNotOptimize(p);
        std::free(p);
    });
    void* grown = nullptr;
    all &= counts([&] {
        grown = std::realloc(nullptr, 16);
        benchmark::DoNotOptimize(grown);
    });
    all &= counts([&] {
        grown = std::realloc(grown, 4096);
        benchmark::DoNotOptimize(grown);
    });
    std::free(grown);
    all &= counts([] {
        int* p = new int(7);
        benchmark::DoNotOptimize(p);
        delete p;
    });
    return all;
}

// Every benchmark program links this file, so none of them reports a figure of a counter that
// is not in place: a program whose counter misses a kind stops before main.
[[maybe_unused]] const bool kChecked = [] {
    if (SeesEveryKind()) return true;
    std::fputs("the allocation counter misses calls of malloc, calloc, realloc or new\n", stderr);
    std::exit(1);
}();

}  // namespace
