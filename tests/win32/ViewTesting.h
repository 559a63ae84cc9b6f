// What the tests of the native windows share: a control's expected place and caption,
// reading back what a window shows, pumping messages, keys pressed as the keyboard does,
// and a fixture whose message box answers without a box.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Layout.h"
#include "platform/win32/Win32LibraryLoader.h"
#include "platform/win32/Win32MessageBox.h"
#include "platform/win32/Win32Window.h"
#include "tests/win32/Win32Testing.h"

namespace pt::win32::testing {

// One control: where it is and what it says.
struct ControlCase {
    const char* name;
    const wchar_t* className;
    const char* container;  // nullptr: the window
    Twips at;
    const char* caption;  // nullptr: not checked
};

inline RECT RectInParent(HWND control) {
    RECT r;
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline std::wstring ClassOf(HWND w) {
    wchar_t name[64] = {};
    ::GetClassNameW(w, name, 64);
    return name;
}

inline std::string WindowText(HWND w) {
    wchar_t text[512] = {};
    ::GetWindowTextW(w, text, 512);
    return U(text);
}

// Checks a control's class, container, rectangle and caption.
inline void ExpectControl(const LaidOutWindow& window, int dpi, const ControlCase& c) {
    HWND control = window.Control(c.name);
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(::GetParent(control), c.container ? window.Control(c.container) : window.hwnd())
        << c.name;
    EXPECT_EQ(ClassOf(control), c.className) << c.name;
    const RECT r = RectInParent(control);
    const int left = TwipsToPixels(c.at.left, dpi), top = TwipsToPixels(c.at.top, dpi);
    EXPECT_EQ(r.left, left) << c.name;
    EXPECT_EQ(r.top, top) << c.name;
    EXPECT_EQ(r.right - r.left, TwipsToPixels(c.at.width, dpi)) << c.name;
    if (ClassOf(control) != L"ComboBox") {  // the drop-down list's height is its open list's
        EXPECT_EQ(r.bottom - r.top, TwipsToPixels(c.at.height, dpi)) << c.name;
    }
    if (c.caption) {
        EXPECT_EQ(WindowText(control), c.caption) << c.name;
    }
}

inline void ExpectClientSize(HWND window, int dpi, int width, int height) {
    RECT client;
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, TwipsToPixels(width, dpi));
    EXPECT_EQ(client.bottom, TwipsToPixels(height, dpi));
}

inline LOGFONTW FontOf(HWND control) {
    LOGFONTW f = {};
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    ::GetObjectW(font, sizeof f, &f);
    return f;
}

// Pumps messages until `done` or about `milliseconds` have passed.
inline void PumpUntil(const std::function<bool()>& done, int milliseconds = 2000) {
    for (int i = 0; i < milliseconds / 10 && !done(); ++i) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (!done()) ::Sleep(10);
    }
}

// Presses the keys as the keyboard does (virtual-key codes; each one held down until the
// ones after it are released: {VK_SHIFT, VK_TAB} is Shift+Tab), for the window in front.
inline void Send(std::initializer_list<WORD> keys) {
    std::vector<INPUT> input;
    for (WORD key : keys) {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = key;
        input.push_back(i);
    }
    for (auto key = keys.end(); key != keys.begin();) {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = *--key;
        i.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(i);
    }
    ::SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

// Sends the keys and pumps the thread's messages as the programs do (the windows' keyboard
// rules, then the dialog keys) until none is left.
inline void Press(Win32Api& api, std::initializer_list<WORD> keys) {
    Send(keys);
    for (DWORD wait : {15, 5}) {  // for the keys to arrive, then for what they set off
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
        PumpMessages(api, [] {
            MSG msg;
            return !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        });
    }
}

// The name of the control of `window` that has the focus, among `names`.
inline std::string FocusAmong(const LaidOutWindow& window,
                              std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (window.Control(name) == ::GetFocus()) return name;
    }
    return "<another>";
}

// The client area of `control` as it draws it (through WM_PRINTCLIENT): the grey of each
// pixel, row by row.
struct Drawn {
    int width = 0, height = 0;
    std::vector<int> grey;
    int At(int x, int y) const { return grey[static_cast<std::size_t>(y * width + x)]; }
};

inline Drawn DrawnOf(HWND control) {
    RECT r;
    ::GetClientRect(control, &r);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = r.right;
    info.bmiHeader.biHeight = -r.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    ::GdiFlush();
    Drawn drawn{r.right, r.bottom, {}};
    const auto* pixel = static_cast<const DWORD*>(bits);
    for (int i = 0; i < r.right * r.bottom; ++i) {
        const DWORD p = pixel[i];
        drawn.grey.push_back(
            static_cast<int>(((p & 0xff) + ((p >> 8) & 0xff) + ((p >> 16) & 0xff)) / 3));
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
    ::ReleaseDC(nullptr, screen);
    return drawn;
}

// How much darker than its top-left pixel a control is drawn, in units of one black pixel.
inline int InkOf(HWND control) {
    const Drawn drawn = DrawnOf(control);
    long long ink = 0;
    for (int g : drawn.grey) ink += std::max(0, drawn.grey.front() - g);
    return static_cast<int>(ink / 255);
}

// The last row of a control's drawing that holds something clearly darker than its
// top-left pixel, or -1.
inline int LastInkRow(HWND control) {
    const Drawn drawn = DrawnOf(control);
    for (int y = drawn.height - 1; y >= 0; --y) {
        for (int x = 0; x < drawn.width; ++x) {
            if (drawn.At(x, y) < drawn.grey.front() - 64) return y;
        }
    }
    return -1;
}

class Win32Views : public ::testing::Test {
protected:
    void SetUp() override {
        Win32MessageBox::SetResponder([this](const std::string& text, const std::string& title) {
            shown.push_back(title + ": " + text);
        });
    }
    void TearDown() override { Win32MessageBox::SetResponder(nullptr); }

    std::vector<std::string> shown;
    Win32LibraryLoader loader;
    Win32Api api{loader};
};

}  // namespace pt::win32::testing
