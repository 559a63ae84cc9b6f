// The wallpaper of LXDE and LXQt: the desktop that their file manager draws (pcmanfm,
// pcmanfm-qt), told with "--set-wallpaper", started with an argument vector (never through
// a shell).
#pragma once

#include <QStringList>
#include <chrono>
#include <optional>

#include "platform/qt/desktop/DesktopWait.h"
#include "platform/qt/desktop/WallpaperSetter.h"

namespace pt::qt {

struct PcmanfmTarget {
    const char* desktop;  // the desktop's name
    const char* program;  // the file manager, found on PATH; also its desktop window's
                          // WM_CLASS instance
};

inline constexpr PcmanfmTarget kLxdeDesktop{"LXDE", "pcmanfm"};
inline constexpr PcmanfmTarget kLxqtDesktop{"LXQt", "pcmanfm-qt"};

// --set-wallpaper=FILE and --wallpaper-mode=center|tile|stretch; no mode for none given,
// so that the desktop keeps its own.
QStringList PcmanfmArguments(const std::string& file, Placement placement);

class PcmanfmWallpaper : public WallpaperSetter {
public:
    // `display`: the X display, empty for $DISPLAY; `wait`: how long the desktop window may
    // take to come up.
    explicit PcmanfmWallpaper(const PcmanfmTarget& target, std::string display = {},
                              std::chrono::milliseconds wait = kDesktopStartWait)
        : target_(target), display_(std::move(display)), wait_(wait) {}
    std::string Name() const override { return target_.desktop; }
    FileForm Form() const override { return FileForm::kBmp; }
    // Only while the program's desktop window is mapped on the display (waited for up to
    // `wait`) and the session has its bus (SessionBusAddress): a file manager started
    // without its desktop would open a window or a box of its own instead. The program
    // hands the change to the running desktop and ends; it gets the session's bus address
    // in DBUS_SESSION_BUS_ADDRESS and at most ten seconds. Accepted when it ended with
    // status 0. pcmanfm sets the wallpaper of its first monitor, pcmanfm-qt of every one;
    // pcmanfm-qt, which has no mode that spans the screen, tiles a spanned bitmap (from the
    // screen's origin, as the bitmap is laid out).
    SetterAnswer Set(const std::string& file, Placement placement) override;

private:
    PcmanfmTarget target_;
    std::string display_;
    std::chrono::milliseconds wait_;
};

}  // namespace pt::qt
