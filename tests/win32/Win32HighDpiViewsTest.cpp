// The configuration tool started for real on a system of 192 dots per inch (Wine takes a
// program's system DPI from LogPixels under HKCU\Control Panel\Desktop when the program
// starts; it is put back at once, so nothing else runs at that DPI): its window at its
// twips for 192 dpi, and the folder chooser kept inside the work area of the test's screen
// (1024 × 768), which its fixed place would leave at the right and the bottom. Needs a
// display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/win32/Win32PaneltroveConfigView.h"
#include "tests/win32/Win32Testing.h"

namespace pt::win32 {
namespace {

using namespace pt::win32::testing;

constexpr const wchar_t* kDesktopKey = L"Control Panel\\Desktop";

// The system DPI of the programs started while it lives; the value before is put back by
// Restore or on destruction (removed when there was none).
class SystemDpi {
public:
    explicit SystemDpi(DWORD dpi) {
        ::RegCreateKeyW(HKEY_CURRENT_USER, kDesktopKey, &key_);
        DWORD size = sizeof before_;
        had_ = ::RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr,
                                  reinterpret_cast<BYTE*>(&before_), &size) == 0;
        ::RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                         sizeof dpi);
    }
    ~SystemDpi() {
        Restore();
        ::RegCloseKey(key_);
    }
    void Restore() {
        if (restored_) return;
        restored_ = true;
        if (had_) {
            ::RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&before_), sizeof before_);
        } else {
            ::RegDeleteValueW(key_, L"LogPixels");
        }
    }

private:
    HKEY key_ = nullptr;
    DWORD before_ = 0;
    bool had_ = false, restored_ = false;
};

// Waits (at most about 10 s) for a visible window of the class; nullptr when none came.
HWND WaitForWindow(const wchar_t* className) {
    for (int i = 0; i < 200; ++i) {
        HWND w = ::FindWindowW(className, nullptr);
        if (w && ::IsWindowVisible(w)) return w;
        ::Sleep(50);
    }
    return nullptr;
}

TEST(HighDpiViews, OnA192DpiSystemTheChooserOpensInsideTheWorkArea) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs a display";
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    ASSERT_LT(work.bottom - work.top, 926) << "a screen on which the chooser fits anyway";

    SystemDpi dpi(192);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string program = std::string("Z:") + PT_PROGRAMS_DIR + "\\PaneltroveConfig.exe";
    for (char& c : program) c = c == '/' ? '\\' : c;  // Wine's Z: drive is the Unix root
    std::wstring line = L"\"" + W(program) + L"\"";
    ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &si, &pi));
    ::CloseHandle(pi.hThread);
    HWND window = WaitForWindow(L"PaneltroveConfigForm");
    dpi.Restore();
    ASSERT_NE(window, nullptr);

    RECT client;
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, 736);  // 5520 twips at 192 dpi
    EXPECT_EQ(client.bottom, 546);
    HWND frame = ::GetDlgItem(window, kPaneltroveConfigFrame);
    ::PostMessageW(::GetDlgItem(frame, kCmdRef), BM_CLICK, 0, 0);
    HWND chooser = WaitForWindow(L"Dialog");
    ASSERT_NE(chooser, nullptr);
    RECT r;
    ::GetWindowRect(chooser, &r);
    // Its fixed place (2760, 3750 twips: 368, 500) would take it past the right and the
    // bottom edges: moved up and left just enough.
    EXPECT_EQ(r.right, work.right);
    EXPECT_EQ(r.bottom, work.bottom);
    EXPECT_GE(r.left, work.left);
    EXPECT_GE(r.top, work.top);
    ::GetClientRect(chooser, &client);
    EXPECT_EQ(client.right, 672);  // 5040 × 3195 twips
    EXPECT_EQ(client.bottom, 426);

    ::PostMessageW(chooser, WM_CLOSE, 0, 0);
    for (int i = 0; i < 100 && ::IsWindowVisible(chooser); ++i) ::Sleep(50);
    ::PostMessageW(::GetDlgItem(window, kCloseCmd), BM_CLICK, 0, 0);
    EXPECT_EQ(::WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
    ::TerminateProcess(pi.hProcess, 1);
    ::CloseHandle(pi.hProcess);
}

}  // namespace
}  // namespace pt::win32
