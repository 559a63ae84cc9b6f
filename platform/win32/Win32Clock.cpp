#include "platform/win32/Win32Clock.h"

#include "platform/win32/Win32Api.h"

namespace pt::win32 {

LocalTime Win32Clock::Now() {
    SYSTEMTIME st{};
    api_.kernel32.GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

void Win32Clock::Sleep(std::uint32_t milliseconds) {
    api_.kernel32.Sleep(milliseconds);
}

std::uint32_t Win32Clock::Milliseconds() {
    return api_.kernel32.GetTickCount();
}

}  // namespace pt::win32
