#pragma once
// A fixed pseudo-random sequence, so every run of a benchmark works on the same data.
#include <cstdint>

class Random {
public:
    explicit Random(uint32_t seed) : state_(seed) {}
    int Below(int n) {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 8) % static_cast<uint32_t>(n));
    }

private:
    uint32_t state_;
};
