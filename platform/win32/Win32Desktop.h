// The desktop wallpaper on Windows: SystemParametersInfoA of user32, bound by name, the
// bitmap's path in the ANSI code page.
#pragma once

#include "shared/services/Desktop.h"

namespace pt::win32 {

class Win32Api;

// The desktop that LastFailure names.
inline constexpr const char* kWindowsDesktop = "Windows";

class Win32Desktop : public Desktop {
public:
    explicit Win32Desktop(Win32Api& api) : api_(api) {}

    // Any action goes to SystemParametersInfoA with the path as its pointer argument (a
    // null pointer for an empty path). A path that the ANSI code page cannot hold is not
    // handed on: the result is 0, the failure the bad-file-name description.
    std::int32_t SystemParametersInfo(std::uint32_t action, std::uint32_t param,
                                      const std::string& path, std::uint32_t flags) override;
    // "Windows" and the system's text for the GetLastError code of the failed call (its
    // number when the system has no text for it).
    DesktopFailure LastFailure() override { return failure_; }

private:
    Win32Api& api_;
    DesktopFailure failure_;
};

}  // namespace pt::win32
