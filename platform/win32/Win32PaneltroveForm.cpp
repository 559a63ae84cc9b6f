#include "platform/win32/Win32PaneltroveForm.h"

#include "changer/Recursive.h"  // kChangerTitle
#include "platform/win32/Win32Api.h"

namespace pt::win32 {

namespace {

// Posted after the first showing: the window's first activation.
constexpr UINT kActivated = WM_APP + 1;

}  // namespace

Win32PaneltroveForm::Win32PaneltroveForm(Win32Api& api)
    : LaidOutWindow(api, kChangerTitle, kPaneltroveFormLayout, kPaneltroveFormIds) {
    Build(WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, nullptr, CW_USEDEFAULT,
          CW_USEDEFAULT);
}

void Win32PaneltroveForm::Show() {
    api_.user32.ShowWindow(hwnd_, SW_SHOWNORMAL);
    if (shownOnce_) return;
    shownOnce_ = true;
    api_.user32.PostMessageW(hwnd_, kActivated, 0, 0);
}

void Win32PaneltroveForm::Repaint() {
    api_.user32.RedrawWindow(hwnd_, nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void Win32PaneltroveForm::EnableStartTimer(std::uint32_t milliseconds) {
    api_.user32.SetTimer(hwnd_, kStartTimer, milliseconds, nullptr);
    timerOn_ = true;
}

void Win32PaneltroveForm::DisableStartTimer() {
    api_.user32.KillTimer(hwnd_, kStartTimer);
    timerOn_ = false;
}

LRESULT Win32PaneltroveForm::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kActivated:
            if (onActivate_) Guarded(onActivate_);
            return 0;
        case WM_TIMER:
            // A tick already queued when the timer was disabled is dropped.
            if (wParam == kStartTimer && timerOn_ && onStartTimer_) Guarded(onStartTimer_);
            return 0;
        case WM_CLOSE:
            DisableStartTimer();
            api_.user32.DestroyWindow(hwnd_);
            return 0;
        case WM_DESTROY:
            if (quitOnDestroy_) api_.user32.PostQuitMessage(0);
            return 0;
        default:
            return LaidOutWindow::Handle(message, wParam, lParam);
    }
}

}  // namespace pt::win32
