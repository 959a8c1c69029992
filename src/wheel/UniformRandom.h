#pragma once
// The wheel's and the ball's own generators of uniform doubles in [0, 1). Each owner seeds its
// generator on its own: from the operating system's entropy, so that every launch of the game
// spins differently, or, when the program runs with a fixed seed (--seed N), from N and the
// owner's stream number, so that a run repeats exactly and no two owners share a sequence.
#include <cstdint>
#include <random>

class UniformRandom {
public:
    // The stream numbers of the owners.
    static constexpr uint64_t WHEEL_STREAM = 1;
    static constexpr uint64_t BALL_STREAM = 2;

    // Seeded for `stream` from Application::FixedSeed() when it is set, else from the entropy.
    explicit UniformRandom(uint64_t stream);

    double NextDouble();
    uint64_t Seed() const { return mSeed; }
    void Reseed(uint64_t seed);

    // The seed of a stream under a fixed seed; distinct streams give distinct seeds.
    static uint64_t DeriveSeed(uint64_t fixedSeed, uint64_t stream);

private:
    uint64_t mSeed = 0;
    std::mt19937_64 mEngine;
};
