// The pseudo-random generator of the display history's shuffle.
#pragma once

#include <cstdint>

namespace pt {

// Values uniformly distributed in [0, 1). Every new generator starts from the same fixed
// state and is never reseeded, so the same sequence comes out on every run and on every
// build (the algorithm, splitmix64, is spelled out here rather than taken from a library).
class Random {
public:
    Random() = default;
    Random(const Random&) = delete;
    Random& operator=(const Random&) = delete;

    double Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-53;  // 53 bits: exactly representable
    }

private:
    std::uint64_t state_ = 0x50616E656C54726Full;
};

}  // namespace pt
