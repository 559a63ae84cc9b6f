#include "platform/win32/Win32Desktop.h"

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Text.h"
#include "shared/RuntimeError.h"

namespace pt::win32 {

namespace {

// The system's text for an error code, without its line break.
std::string SystemText(Win32Api& api, DWORD code) {
    wchar_t buffer[512] = {};
    DWORD n =
        api.kernel32.FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, 0, buffer, 512, nullptr);
    while (n > 0 && (buffer[n - 1] == L'\r' || buffer[n - 1] == L'\n' || buffer[n - 1] == L' '))
        --n;
    std::string text = Utf8FromWide(api.kernel32, std::wstring_view(buffer, n));
    if (text.empty()) text = std::to_string(static_cast<std::int32_t>(code));
    return text;
}

}  // namespace

std::int32_t Win32Desktop::SystemParametersInfo(std::uint32_t action, std::uint32_t param,
                                                const std::string& path, std::uint32_t flags) {
    failure_ = {};
    std::string ansi;
    try {
        ansi = AnsiFromUtf8(api_.kernel32, path);
    } catch (const RuntimeError& e) {
        failure_ = {kWindowsDesktop, e.description()};
        return 0;
    }
    void* pointer = path.empty() ? nullptr : ansi.data();
    // A bitmap composed over the monitors needs nothing more here: set tiled, as it is,
    // the tiling from the primary's corner puts each picture on its monitor.
    if (action == kSpiSetDeskWallpaper && param == kComposedWallpaper) param = 0;
    const BOOL ok = api_.user32.SystemParametersInfoA(action, param, pointer, flags);
    if (ok) return ok;
    const DWORD code = api_.kernel32.GetLastError();
    failure_ = {kWindowsDesktop, SystemText(api_, code)};
    return 0;
}

}  // namespace pt::win32
