#pragma once
#include <cstdint>
#include <random>

// The simulated logger's dice for its faults: a seed gives the same faults on every machine.
class FaultDice {
public:
    explicit FaultDice(uint32_t seed) : engine(seed) {}
    // True about once in n throws; never for n = 0.
    bool oneIn(int n) { return n > 0 && engine() % uint32_t(n) == 0; }
    uint32_t below(uint32_t n) { return n == 0 ? 0 : engine() % n; }

private:
    std::mt19937 engine;
};
