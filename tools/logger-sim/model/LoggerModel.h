#pragma once
#include <array>
#include <cstdint>

// A simulated logger: its information answers and its 64 KB memory.
class LoggerModel {
public:
    std::array<uint8_t, 256> info{};
    std::array<uint8_t, 65536> memory{};
};
