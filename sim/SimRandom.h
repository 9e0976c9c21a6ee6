#pragma once
#include <cstdint>
#include <random>

// The simulator's one source of noise. Seeded, so a run with the same seed
// and the same command timing gives the same readings.
class SimRandom {
public:
    explicit SimRandom(uint64_t seed = DefaultSeed) : engine_(seed) {}

    static constexpr uint64_t DefaultSeed = 410;

    void reseed(uint64_t seed) { engine_.seed(seed); }
    double gauss(double sigma) { return sigma > 0 ? std::normal_distribution<double>(0.0, sigma)(engine_) : 0.0; }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }

private:
    std::mt19937_64 engine_;
};
