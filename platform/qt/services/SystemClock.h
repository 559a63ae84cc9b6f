// Local time and waiting, from the C library.
#pragma once

#include "platform/Clock.h"

namespace pt::qt {

class SystemClock : public Clock {
public:
    LocalTime Now() override;
    void Sleep(std::uint32_t milliseconds) override;
};

}  // namespace pt::qt
