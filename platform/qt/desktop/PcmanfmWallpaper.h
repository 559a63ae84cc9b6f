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
    bool needsBus;        // it reaches its running desktop over the session's bus
    bool tilesItself;     // its tiled mode tiles each monitor (pcmanfm 1.4's paints one tile)
    bool spansMonitors;   // it places one picture over the whole desktop, not per monitor
};

inline constexpr PcmanfmTarget kLxdeDesktop{"LXDE", "pcmanfm", false, false, false};
inline constexpr PcmanfmTarget kLxqtDesktop{"LXQt", "pcmanfm-qt", true, true, true};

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
    // `wait`) and, for pcmanfm-qt, the session has its bus (SessionBusAddress; pcmanfm
    // reaches its desktop through a socket of its own): a file manager started without its
    // desktop would open a window or a box of its own instead. The program hands the
    // change to the running desktop and ends; it gets the session's bus address, when there
    // is one, in DBUS_SESSION_BUS_ADDRESS and at most ten seconds. Accepted when it ended
    // with status 0. pcmanfm 1.3 sets the wallpaper of its first monitor, pcmanfm 1.4 of
    // every one. For pcmanfm a tiled placement is drawn into the file first, tiled over the
    // first monitor from its corner, and handed over centred (the tiled mode of pcmanfm 1.4
    // paints one tile, and with it saved pcmanfm 1.4 fails at its next start). pcmanfm-qt
    // places one picture over the whole desktop: on more than one monitor the file is
    // first drawn as the whole desktop, the picture placed on each monitor as on a plain
    // X11 root window, and handed over stretched (its own size); a spanned bitmap, laid out
    // for tiling from the screen's origin, is drawn so too (pcmanfm-qt has no mode that
    // spans the screen).
    SetterAnswer Set(const std::string& file, Placement placement) override;

private:
    PcmanfmTarget target_;
    std::string display_;
    std::chrono::milliseconds wait_;
};

}  // namespace pt::qt
