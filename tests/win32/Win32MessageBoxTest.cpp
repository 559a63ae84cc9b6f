// The real message box: the text in wide characters, an OK button only, no icon. It needs a
// display; a watcher thread reads the box and presses OK, so the test never waits on it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32LibraryLoader.h"
#include "platform/win32/Win32MessageBox.h"
#include "tests/win32/Win32Testing.h"

namespace pt::win32 {
namespace {

using namespace pt::win32::testing;

struct SeenBox {
    std::wstring text;
    int buttons = 0;
    int icons = 0;
};

BOOL CALLBACK CountControls(HWND child, LPARAM param) {
    auto* seen = reinterpret_cast<SeenBox*>(param);
    wchar_t cls[32] = {};
    ::GetClassNameW(child, cls, 32);
    if (std::wstring(cls) == L"Button" && ::IsWindowVisible(child)) ++seen->buttons;
    if (std::wstring(cls) == L"Static" && (::GetWindowLongW(child, GWL_STYLE) & SS_ICON) &&
        ::SendMessageW(child, STM_GETICON, 0, 0) != 0) {
        ++seen->icons;
    }
    return TRUE;
}

TEST(Win32MessageBoxTest, ShowsTheTextWithAnOkButtonOnlyAndNoIcon) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs a display";
    const std::string title = UniqueName("Paneltrove box ");
    const std::string text = "壁紙設定に失敗しました。\r\nx";

    SeenBox seen;
    std::atomic<bool> found{false};
    std::thread watcher([&] {
        for (int i = 0; i < 200; ++i) {
            if (HWND box = ::FindWindowW(L"#32770", W(title).c_str())) {
                wchar_t buf[256] = {};
                ::GetDlgItemTextW(box, 0xFFFF, buf, 256);
                seen.text = buf;
                ::EnumChildWindows(box, CountControls, reinterpret_cast<LPARAM>(&seen));
                found = true;
                ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                return;
            }
            ::Sleep(50);
        }
    });
    Win32LibraryLoader loader;
    Win32Api api(loader);
    Win32MessageBox(api).Show(text, title);
    watcher.join();
    ASSERT_TRUE(found);
    EXPECT_EQ(U(seen.text), text);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_EQ(seen.icons, 0);
}

TEST(Win32MessageBoxTest, AResponderStandsInForTheBox) {
    std::string got;
    Win32MessageBox::SetResponder(
        [&](const std::string& t, const std::string& title) { got = title + ":" + t; });
    Win32LibraryLoader loader;
    Win32Api api(loader);
    Win32MessageBox(api).Show("File Error", "Paneltrove");
    Win32MessageBox::SetResponder(nullptr);
    EXPECT_EQ(got, "Paneltrove:File Error");
}

}  // namespace
}  // namespace pt::win32
