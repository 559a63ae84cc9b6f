#include "platform/win32/Win32Controls.h"

#include <algorithm>

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Text.h"

namespace pt::win32 {

ShapeWindow::ShapeWindow(Win32Api& api, HWND parent, int id, COLORREF fill, bool border)
    : NativeWindow(api, {}),
      brush_(fill == kNoFill ? nullptr : api.gdi32.CreateSolidBrush(fill)),
      border_(border) {
    Create(L"PaneltroveShape", WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS, 0, parent,
           L"", 0, 0, 0, 0);
    api.user32.SetWindowLongW(hwnd_, GWL_ID, id);
}

ShapeWindow::~ShapeWindow() {
    if (brush_) api_.gdi32.DeleteObject(brush_);
}

LRESULT ShapeWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = api_.user32.BeginPaint(hwnd_, &ps);
            RECT r;
            api_.user32.GetClientRect(hwnd_, &r);
            api_.user32.FillRect(dc, &r,
                                 brush_ ? brush_ : api_.user32.GetSysColorBrush(COLOR_BTNFACE));
            if (border_)
                api_.user32.FrameRect(dc, &r,
                                      static_cast<HBRUSH>(api_.gdi32.GetStockObject(BLACK_BRUSH)));
            api_.user32.EndPaint(hwnd_, &ps);
            return 0;
        }
        default:
            return NativeWindow::Handle(message, wParam, lParam);
    }
}

FrameWindow::FrameWindow(Win32Api& api, HWND parent, int id, Border border)
    : NativeWindow(api, {}), border_(border) {
    Create(L"PaneltroveFrame", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
           WS_EX_CONTROLPARENT, parent, L"", 0, 0, 0, 0);
    api.user32.SetWindowLongW(hwnd_, GWL_ID, id);
}

LRESULT FrameWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
            return api_.user32.SendMessageW(api_.user32.GetAncestor(hwnd_, GA_PARENT), message,
                                            wParam, lParam);
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = api_.user32.BeginPaint(hwnd_, &ps);
            RECT r;
            api_.user32.GetClientRect(hwnd_, &r);
            if (border_ == Border::Plain) {
                api_.user32.FrameRect(dc, &r,
                                      static_cast<HBRUSH>(api_.gdi32.GetStockObject(BLACK_BRUSH)));
            } else {
                api_.user32.DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
            }
            api_.user32.EndPaint(hwnd_, &ps);
            return 0;
        }
        default:
            return NativeWindow::Handle(message, wParam, lParam);
    }
}

TextBlockWindow::TextBlockWindow(Win32Api& api, HWND parent, int id, const std::string& text,
                                 bool tabStop)
    : NativeWindow(api, {}) {
    Create(L"PaneltroveText", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | (tabStop ? WS_TABSTOP : 0),
           0, parent, L"", 0, 0, 0, 0);
    api.user32.SetWindowLongW(hwnd_, GWL_ID, id);
    SetText(hwnd_, text);
}

LRESULT TextBlockWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    User32& u = api_.user32;
    switch (message) {
        case WM_SETFONT:
            font_ = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam)) u.InvalidateRect(hwnd_, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_);
        case WM_SETTEXT: {
            const LRESULT result = Default(message, wParam, lParam);
            u.InvalidateRect(hwnd_, nullptr, TRUE);
            return result;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            u.InvalidateRect(hwnd_, nullptr, TRUE);
            return 0;
        case WM_LBUTTONDOWN:
            if (u.GetWindowLongW(hwnd_, GWL_STYLE) & WS_TABSTOP) u.SetFocus(hwnd_);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            Paint(u.BeginPaint(hwnd_, &ps));
            u.EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            Paint(reinterpret_cast<HDC>(wParam));
            return 0;
        default:
            return NativeWindow::Handle(message, wParam, lParam);
    }
}

void TextBlockWindow::Paint(HDC dc) {
    User32& u = api_.user32;
    Gdi32& g = api_.gdi32;
    RECT r;
    u.GetClientRect(hwnd_, &r);
    u.FillRect(dc, &r, u.GetSysColorBrush(COLOR_MENU));
    HGDIOBJ old = g.SelectObject(dc, font_ ? font_ : g.GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics = {};
    g.GetTextMetricsW(dc, &metrics);
    const int em = std::max<int>(1, metrics.tmHeight - metrics.tmInternalLeading);
    g.SetBkMode(dc, TRANSPARENT);
    g.SetTextColor(dc, u.GetSysColor(COLOR_MENUTEXT));
    const std::wstring text = WideForDisplay(api_.kernel32, TextOf(hwnd_));
    int top = 1;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        RECT line = {r.left + 2, top - (metrics.tmInternalLeading), r.right,
                     top + metrics.tmHeight};
        u.DrawTextW(dc, text.c_str() + start, static_cast<int>(end - start), &line,
                    DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        top += em;
        start = end + 2;
    }
    g.SelectObject(dc, old);
    if (u.GetFocus() == hwnd_) u.DrawFocusRect(dc, &r);
}

}  // namespace pt::win32
