#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// Seedable pseudo-random source. The same seed gives the same sequence on every platform and
/// standard library: the generator is the fully defined 32-bit Mersenne Twister and every
/// distribution on top of it is our own code. Copying a Random copies its position.
class Random {
public:
    /// Starts the sequence for seed.
    explicit Random(std::uint32_t seed = 0);

    /// Restarts the sequence for seed, as if newly constructed with it.
    void seed(std::uint32_t seed);

    /// Uniform int in [a, b), without bias; returns a without drawing when b <= a.
    int range(int a, int b);
    /// Uniform float between a and b, both ends included, whichever order they come in;
    /// returns a without drawing when a == b or either bound is not finite.
    float range(float a, float b);
    /// Uniform float in [0, 1], both ends included.
    float value();

private:
    std::mt19937 engine_;
};

} // namespace engine
