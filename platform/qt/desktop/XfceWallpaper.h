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
    // ("0" is used then, as older desktops name their first monitor).
    // `bus`: the session's; `wait`: how long xfdesktop may take to come up.
    explicit XfceWallpaper(std::string monitor, DesktopBus bus = DesktopBus::Session(),
                           std::chrono::milliseconds wait = kDesktopStartWait)
        : monitor_(std::move(monitor)), bus_(std::move(bus)), wait_(wait) {}
    std::string Name() const override { return "Xfce"; }
    FileForm Form() const override { return FileForm::kBmp; }
    // Sets every /backdrop/screen*/monitor*/workspace*/last-image to the file and its
    // image-style to 1 (centred), 2 (tiled) or 3 (stretched; left alone for none given),
    // creating the entry of the current monitor's first workspace when there is none (after
    // up to five seconds in which an xfdesktop that has just started may make its own).
    // Accepted when xfconf took every property. Only while xfdesktop, which shows the
    // wallpaper, owns its name on the session's bus (waited for up to `wait`): xfconf is
    // started by the bus on demand and would keep a change that no desktop shows.
    SetterAnswer Set(const std::string& file, Placement placement) override;

    // How long an xfdesktop that owns its name may take to make its entries.
    static constexpr std::chrono::milliseconds kSettleWait = std::chrono::seconds(5);

private:
    QStringList LastImages();

    std::string monitor_;
    DesktopBus bus_;
    std::chrono::milliseconds wait_;
};

}  // namespace pt::qt
