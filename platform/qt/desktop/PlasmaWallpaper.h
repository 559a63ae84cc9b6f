// The wallpaper of KDE Plasma: a script for the shell, sent over D-Bus.
#pragma once

#include <QDBusConnection>

#include "WallpaperSetter.h"

namespace pt::qt {

// The text as a JavaScript string literal in double quotes: everything but printable ASCII
// other than the quote and the backslash is written as \uXXXX, so no text can end the
// literal or change what the script around it does.
std::string JsStringLiteral(const std::string& utf8);

// The script that puts the image plugin with `imageUri` on every desktop, with FillMode 6
// (centred), 3 (tiled) or 0 (stretched); none given leaves FillMode alone.
std::string PlasmaScript(const std::string& imageUri, Placement placement);

class PlasmaWallpaper : public WallpaperSetter {
public:
    explicit PlasmaWallpaper(QDBusConnection bus = QDBusConnection::sessionBus())
        : bus_(std::move(bus)) {}
    std::string Name() const override { return "KDE Plasma"; }
    FileForm Form() const override { return FileForm::kBmp; }
    // org.kde.PlasmaShell.evaluateScript with PlasmaScript of the file's file:// URI;
    // accepted when the shell ran the script without an error.
    SetterAnswer Set(const std::string& file, Placement placement) override;

private:
    QDBusConnection bus_;
};

}  // namespace pt::qt
