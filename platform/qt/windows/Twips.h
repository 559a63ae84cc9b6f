// Window geometry given in twips (1/1440 inch), turned into pixels at the screen's DPI.
#pragma once

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "shared/WindowLayout.h"

namespace pt::qt {

// A control's rectangle (left, top, width, height in twips) in pixels; each of the four
// is rounded on its own.
inline QRect TwipsRect(int left, int top, int width, int height, double dpi) {
    return QRect(TwipsToPixels(left, dpi), TwipsToPixels(top, dpi), TwipsToPixels(width, dpi),
                 TwipsToPixels(height, dpi));
}

inline QRect TwipsRect(const Twips& at, double dpi) {
    return TwipsRect(at.left, at.top, at.width, at.height, dpi);
}

// The logical DPI of the screen that shows the widget, or of the primary screen when it
// is not on one yet (or is null); 96 without any screen.
inline double ScreenDpi(const QWidget* widget = nullptr) {
    const QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

}  // namespace pt::qt
