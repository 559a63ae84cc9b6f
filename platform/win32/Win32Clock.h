// Local time and waiting on Windows: GetLocalTime, Sleep and GetTickCount of kernel32.
#pragma once

#include "shared/services/Clock.h"

namespace pt::win32 {

class Win32Api;

class Win32Clock : public Clock {
public:
    explicit Win32Clock(Win32Api& api) : api_(api) {}
    LocalTime Now() override;
    void Sleep(std::uint32_t milliseconds) override;
    std::uint32_t Milliseconds() override;

private:
    Win32Api& api_;
};

}  // namespace pt::win32
