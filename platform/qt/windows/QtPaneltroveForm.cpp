#include "platform/qt/windows/QtPaneltroveForm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "changer/PaneltroveFormLayout.h"
#include "packaging/icons/Paneltrove.xpm"  // paneltrove_xpm, the icon
#include "platform/qt/windows/QtBoundary.h"
#include "platform/qt/windows/Twips.h"

namespace pt::qt {

QtPaneltroveForm::QtPaneltroveForm()
    : controls_(this, kPaneltroveFormLayout, ScreenDpi()),
      startTimer_(new QTimer(this)),
      tmpImageBox_(controls_.Get<QLabel>("TmpImageBox")) {
    setWindowIcon(QIcon(QPixmap(paneltrove_xpm)));
    startTimer_->setObjectName("StartTimer");
    // Its interval as the clock sees it: a coarse timer may fire up to 5% late.
    startTimer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(startTimer_, &QTimer::timeout, this, [this] {
        if (onStartTimer_) Guarded(onStartTimer_);
    });
}

void QtPaneltroveForm::Repaint() {
    repaint();
}

void QtPaneltroveForm::EnableStartTimer(std::uint32_t milliseconds) {
    startTimer_->start(static_cast<int>(milliseconds));
}

void QtPaneltroveForm::DisableStartTimer() {
    startTimer_->stop();
}

void QtPaneltroveForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    // After the events of the showing itself, so that the window is up when it runs.
    QTimer::singleShot(0, this, [this] {
        if (onActivate_) Guarded(onActivate_);
    });
}

void QtPaneltroveForm::closeEvent(QCloseEvent* event) {
    startTimer_->stop();
    QWidget::closeEvent(event);
}

}  // namespace pt::qt
