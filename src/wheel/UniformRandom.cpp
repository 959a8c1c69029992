#include "wheel/UniformRandom.h"

#include "platform/core/Application.h"

namespace {

// SplitMix64's finaliser: a bijection, so different inputs can never give the same seed.
uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

uint64_t EntropySeed() {
    std::random_device device;
    return uint64_t(device()) << 32 | uint64_t(device());
}

}  // namespace

UniformRandom::UniformRandom(uint64_t stream) {
    const auto fixed = Application::FixedSeed();
    Reseed(fixed ? DeriveSeed(*fixed, stream) : EntropySeed());
}

void UniformRandom::Reseed(uint64_t seed) {
    mSeed = seed;
    mEngine.seed(seed);
}

double UniformRandom::NextDouble() {
    // The top 53 bits: every double of the grid k / 2^53 equally likely, 1 never reached.
    return double(mEngine() >> 11) * 0x1.0p-53;
}

uint64_t UniformRandom::DeriveSeed(uint64_t fixedSeed, uint64_t stream) {
    return Mix(fixedSeed ^ Mix(stream));
}
