#pragma once
#include <cstdint>
#include <random>

// std::mt19937 is the same everywhere; the distributions of <random> are not, so a seed
// gives the same logger on every machine only with plain arithmetic on its output.
class Dice {
public:
    explicit Dice(uint32_t seed = 1) : engine(seed) {}
    int below(int n) { return n <= 0 ? 0 : int(engine() % uint32_t(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }

private:
    std::mt19937 engine;
};
