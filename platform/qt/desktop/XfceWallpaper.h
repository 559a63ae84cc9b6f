// The wallpaper of Xfce: the xfce4-desktop channel of xfconf, over D-Bus.
#pragma once

#include <QStringList>

#include "platform/qt/desktop/DBusCall.h"
#include "platform/qt/desktop/DesktopWait.h"
#include "platform/qt/desktop/WallpaperSetter.h"

namespace pt::qt {

class XfceWallpaper : public WallpaperSetter {
public:
    // `monitor`: the name of the output shown first ("eDP-1"), or empty when unknown
    // ("0" is used then, as older desktops name their first monitor); used only when the
    // display has no RandR monitor names. `bus`: the session's; `wait`: how long xfdesktop
    // may take to come up; `display`: the X display, empty for $DISPLAY.
    explicit XfceWallpaper(std::string monitor, DesktopBus bus = DesktopBus::Session(),
                           std::chrono::milliseconds wait = kDesktopStartWait,
                           std::string display = {})
        : monitor_(std::move(monitor)),
          bus_(std::move(bus)),
          wait_(wait),
          display_(std::move(display)) {}
    std::string Name() const override { return "Xfce"; }
    FileForm Form() const override { return FileForm::kBmp; }
    // Sets every /backdrop/screen*/monitor*/workspace*/last-image to the file and its
    // image-style to 1 (centred), 2 (tiled) or 3 (stretched; left alone for none given):
    // the entries there are, and those of each current monitor, named as RandR names it
    // (xfdesktop 4.20 reads /backdrop/screen0/monitor<name>/workspace<N>/ and makes none
    // itself), for workspace 0 and every workspace number the entries name. Without RandR
    // names: the entries there are (after up to five seconds in which an xfdesktop that has
    // just started may make its own), else the first workspace of `monitor`.
    // Accepted when xfconf took every property. Only while xfdesktop, which shows the
    // wallpaper, owns its name on the session's bus (waited for up to `wait`): xfconf is
    // started by the bus on demand and would keep a change that no desktop shows.
    SetterAnswer Set(const std::string& file, Placement placement) override;

    // How long an xfdesktop that owns its name may take to make its entries.
    static constexpr std::chrono::milliseconds kSettleWait = std::chrono::seconds(5);

private:
    QStringList LastImages();
    std::vector<std::string> MonitorNames() const;

    std::string monitor_;
    DesktopBus bus_;
    std::chrono::milliseconds wait_;
    std::string display_;
};

}  // namespace pt::qt
