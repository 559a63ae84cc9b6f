// The start-up window of the changer on Windows: the product name, the version and the
// emblem in a small native window, and the timer that starts the run.
#pragma once

#include <functional>

#include "changer/PaneltroveFormLayout.h"
#include "changer/PaneltroveFormView.h"
#include "platform/win32/Win32Layout.h"

namespace pt::win32 {

// The ids of the window's controls, in the order of its description, and of its timer.
inline constexpr ControlIds kPaneltroveFormIds{10, 30};
inline constexpr UINT_PTR kStartTimer = 1;

class Win32PaneltroveForm : public LaidOutWindow, public PaneltroveFormView {
public:
    // The window (class "PaneltroveForm") with its controls from the window's description
    // at their geometry for the DPI of its monitor, `StartTimer` disabled. Not shown yet.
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

protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::function<void()> onActivate_;
    std::function<void()> onStartTimer_;
    bool shownOnce_ = false;
    bool timerOn_ = false;
    bool quitOnDestroy_ = false;
};

}  // namespace pt::win32
