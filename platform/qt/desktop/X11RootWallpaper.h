// The wallpaper of a plain X11 session: a root-window pixmap that we draw, published in
// _XROOTPMAP_ID and ESETROOT_PMAP_ID and kept after the program ends (RetainPermanent).
// The pixmap that an earlier run kept is freed, so however many runs there were, exactly
// one is kept.
#pragma once

#include <QImage>
#include <QSize>

#include "WallpaperSetter.h"

namespace pt::qt {

// The picture drawn on a screen of `screen` size: centred on black (cut at the edges when
// larger), tiled from the top left corner, or stretched over the whole screen. None given
// is centred: a plain X11 desktop keeps no placement of its own.
QImage ComposeWallpaper(const QImage& picture, QSize screen, Placement placement);

class X11RootWallpaper : public WallpaperSetter {
public:
    // `display`: the X display to use; empty for $DISPLAY.
    explicit X11RootWallpaper(std::string display = {}) : display_(std::move(display)) {}
    std::string Name() const override { return "X11"; }
    // The picture is read at once and drawn into the pixmap: nothing refers to the file.
    FileForm Form() const override { return FileForm::kAsGiven; }
    // Accepted when the X server took the pixmap, the properties and the root background.
    SetterAnswer Set(const std::string& file, Placement placement) override;

private:
    std::string display_;
};

}  // namespace pt::qt
