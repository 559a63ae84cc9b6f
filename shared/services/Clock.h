// The current local date and time, and waiting.
#pragma once

#include <cstdint>

#include "shared/Text.h"

namespace pt {

class Clock {
public:
    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    virtual ~Clock() = default;

    virtual LocalTime Now() = 0;
    // Blocks the calling thread for the given number of milliseconds.
    virtual void Sleep(std::uint32_t milliseconds) = 0;
    // Milliseconds from an arbitrary start, never going back (it wraps around at 2^32, so
    // only differences count): how long something took.
    virtual std::uint32_t Milliseconds() = 0;
};

}  // namespace pt
