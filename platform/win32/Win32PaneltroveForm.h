// The start-up window of the changer on Windows: the product name, the version and the
// emblem in a small native window, and the timer that starts the run.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "PaneltroveFormView.h"
#include "Win32Controls.h"
#include "Win32Window.h"

namespace pt::win32 {

// The ids of the window's controls.
enum PaneltroveFormId : int {
    kFrame1 = 10,
    kText2 = 11,
    kText3 = 12,
    kLabel1 = 13,
    kTmpImageBox = 14,
    kShape2 = 20,
    kShape1 = 30,  // elements 0 to 3: kShape1 + element
    kStartTimer = 1,
};

class Win32PaneltroveForm : public NativeWindow, public PaneltroveFormView {
  public:
    // The window (class "PaneltroveForm") with its controls at their geometry for the
    // DPI of its monitor, `StartTimer` disabled. Not shown yet.
    explicit Win32PaneltroveForm(Win32Api& api);

    // Shows the window; the activation handler runs once, from the message loop, right
    // after this first showing, whether or not the window got the focus.
    void Show();

    void Repaint() override;
    void EnableStartTimer(std::uint32_t milliseconds) override;
    void DisableStartTimer() override;

    // The handler of the window's activation; runs inside Guarded.
    void OnActivate(std::function<void()> handler) { onActivate_ = std::move(handler); }
    // The handler of a tick of `StartTimer`; runs inside Guarded.
    void OnStartTimer(std::function<void()> handler) { onStartTimer_ = std::move(handler); }
    // The window posts the quit message when it is destroyed (closing it before the first
    // tick ends the program without a run).
    void QuitOnDestroy(bool quit) { quitOnDestroy_ = quit; }

    // The picture buffer of the picture conversion; it lies beyond the window's right edge.
    HWND TmpImageBox() const { return tmpImageBox_; }

  protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    std::vector<std::unique_ptr<NativeWindow>> parts_;
    HWND tmpImageBox_ = nullptr;
    std::function<void()> onActivate_;
    std::function<void()> onStartTimer_;
    bool shownOnce_ = false;
    bool timerOn_ = false;
    bool quitOnDestroy_ = false;
};

}  // namespace pt::win32
