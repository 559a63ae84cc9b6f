// The start-up window of the changer on Linux: a small Qt window with the product name,
// the version and the emblem, and the timer that starts the run.
#pragma once

#include <QWidget>
#include <functional>

#include "changer/PaneltroveFormView.h"
#include "platform/qt/windows/QtControls.h"

class QLabel;
class QTimer;

namespace pt::qt {

class QtPaneltroveForm : public QWidget, public PaneltroveFormView {
public:
    // The window with its controls from the window's description, at their geometry for
    // the primary screen's dots per inch, `StartTimer` disabled. Not shown yet.
    QtPaneltroveForm();

    void Repaint() override;
    void EnableStartTimer(std::uint32_t milliseconds) override;
    void DisableStartTimer() override;

    // The handler of the window's activation. It is raised once, right after the window is
    // first shown, whether or not the window manager gives the window the focus (a changer
    // started while the user works in another program still runs). Runs inside Guarded.
    void OnActivate(std::function<void()> handler) { onActivate_ = std::move(handler); }
    // The handler of a tick of `StartTimer`. Runs inside Guarded.
    void OnStartTimer(std::function<void()> handler) { onStartTimer_ = std::move(handler); }

    // The picture buffer of the picture conversion; it lies beyond the window's right edge.
    QLabel* TmpImageBox() const { return tmpImageBox_; }

protected:
    void showEvent(QShowEvent* event) override;
    // Closing the window before the first tick takes the timer with it: no run follows.
    void closeEvent(QCloseEvent* event) override;

private:
    QtControls controls_;
    QTimer* startTimer_;
    QLabel* tmpImageBox_;
    std::function<void()> onActivate_;
    std::function<void()> onStartTimer_;
    bool shownOnce_ = false;
};

}  // namespace pt::qt
