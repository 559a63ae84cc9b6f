// Local time and waiting, from the C library.
#pragma once

#include "shared/services/Clock.h"

namespace pt::qt {

class SystemClock : public Clock {
public:
    LocalTime Now() override;
    void Sleep(std::uint32_t milliseconds) override;
    std::uint32_t Milliseconds() override;
};

}  // namespace pt::qt
