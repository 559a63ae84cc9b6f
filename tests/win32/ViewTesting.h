// What the tests of the native windows share: a control's expected place and caption,
// reading back what a window shows, pumping messages, and a fixture whose message box
// answers without a box.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Win32Api.h"
#include "Win32DialogView.h"
#include "Win32LibraryLoader.h"
#include "Win32MessageBox.h"
#include "Win32Testing.h"
#include "Win32Window.h"

namespace pt::win32::testing {

// One control: where it is and what it says.
struct ControlCase {
    const char* name;
    int id;
    const wchar_t* className;
    bool inFrame;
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

// Checks a control's class, rectangle and caption.
inline void ExpectControl(HWND window, HWND frame, int dpi, const ControlCase& c) {
    HWND control = ::GetDlgItem(c.inFrame ? frame : window, c.id);
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(ClassOf(control), c.className) << c.name;
    const RECT r = RectInParent(control);
    const int left = TwipsToPixels(c.at.left, dpi), top = TwipsToPixels(c.at.top, dpi);
    EXPECT_EQ(r.left, left) << c.name;
    EXPECT_EQ(r.top, top) << c.name;
    EXPECT_EQ(r.right - r.left, TwipsToPixels(c.at.width, dpi)) << c.name;
    if (c.id != kDriveList) {  // the drop-down list's height is its open list's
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
