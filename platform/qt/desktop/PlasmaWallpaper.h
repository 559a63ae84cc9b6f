// The wallpaper of KDE Plasma: a script for the shell, sent over D-Bus.
#pragma once

#include <string>
#include <vector>

#include "platform/qt/desktop/DBusCall.h"
#include "platform/qt/desktop/DesktopWait.h"
#include "platform/qt/desktop/WallpaperSetter.h"
#include "shared/services/Monitors.h"

namespace pt::qt {

// The text as a JavaScript string literal in double quotes: everything but printable ASCII
// other than the quote and the backslash is written as \uXXXX, so no text can end the
// literal or change what the script around it does.
std::string JsStringLiteral(const std::string& utf8);

// The script that puts the image plugin with `imageUri` on every desktop, with FillMode 6
// (centred), 3 (tiled) or 0 (stretched); none given leaves FillMode alone.
std::string PlasmaScript(const std::string& imageUri, Placement placement);

// A monitor's own picture: where the monitor's top-left corner is, and the image's URI.
struct MonitorImage {
    ScreenRect rect;
    std::string uri;
};

// The script that puts on each desktop the image of the monitor whose top-left corner is
// where its screen's is (screenGeometry), stretched (FillMode 0: at 1:1 on a screen of the
// image's size); a desktop of no screen, or of a screen where no monitor is, is left alone.
std::string PlasmaMonitorsScript(const std::vector<MonitorImage>& images);

class PlasmaWallpaper : public WallpaperSetter {
public:
    // `bus`: the session's; `wait`: how long plasmashell may take to come up.
    explicit PlasmaWallpaper(DesktopBus bus = DesktopBus::Session(),
                             std::chrono::milliseconds wait = kDesktopStartWait)
        : bus_(std::move(bus)), wait_(wait) {}
    std::string Name() const override { return "KDE Plasma"; }
    FileForm Form() const override { return FileForm::kBmp; }
    // org.kde.PlasmaShell.evaluateScript with PlasmaScript of the file's file:// URI;
    // accepted when the shell ran the script without an error. Only while plasmashell owns
    // its name on the session's bus (waited for up to `wait`); never started for the call.
    // A bitmap spanned over every monitor is cut per monitor of the X display (CutMonitors)
    // and handed over with PlasmaMonitorsScript; with no monitor known, it goes whole.
    SetterAnswer Set(const std::string& file, Placement placement) override;

private:
    DesktopBus bus_;
    std::chrono::milliseconds wait_;
};

}  // namespace pt::qt
