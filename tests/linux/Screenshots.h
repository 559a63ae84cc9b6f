// Pictures of the windows for a look by eye: with PT_SCREENSHOT_DIR set, a test saves the
// window it shows there (scripts/screenshots-qt).
#pragma once

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QWidget>

#include "platform/qt/windows/Twips.h"

namespace pt::qt::testing {

// The screen as a part of a name: "96dpi", or "96dpi-x2" with 2 device pixels to a pixel.
inline QString ScreenName() {
    const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    QString name = QString::number(qRound(ScreenDpi())) + "dpi";
    if (dpr != 1) name += "-x" + QString::number(dpr);
    return name;
}

inline void SaveShot(QWidget* window, const char* name) {
    const QString dir = qEnvironmentVariable("PT_SCREENSHOT_DIR");
    if (!dir.isEmpty()) window->grab().save(dir + "/qt-" + name + "-" + ScreenName() + ".png");
}

}  // namespace pt::qt::testing
