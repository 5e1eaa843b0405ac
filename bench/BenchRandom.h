#pragma once

#include <cstdint>

// A small deterministic generator, so every run writes the same files.
struct BenchRandom
{
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::uint32_t Next(std::uint32_t bound)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint32_t>(state % bound);
    }
};
