// The wallpaper of a plain X11 session: a root-window pixmap that we draw, published in
// _XROOTPMAP_ID and ESETROOT_PMAP_ID and kept after the program ends (RetainPermanent).
// The pixmap that an earlier run kept is freed, so however many runs there were, exactly
// one is kept: which one is ours a root-window property of our own says, which goes with
// the server (a number kept in a file could name another program's after a restart).
// The picture is drawn on each monitor centred on black (cut at the monitor's edges when
// larger) or stretched over it, or tiled from the root's top left corner over the whole
// root (as is a spanned picture, laid out over every monitor already); none given is centred (a
// plain X11 desktop keeps no placement of its own). It is drawn a strip at a time, only the parts
// of it that show read from the bitmap.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <vector>

#include "platform/qt/desktop/WallpaperSetter.h"
#include "platform/qt/desktop/X11Scene.h"  // the monitors

namespace pt::qt {

// The root-window property (type PIXMAP) that names the pixmap the changer kept last.
inline constexpr const char* kOwnPixmapProperty = "_PANELTROVE_PMAP_ID";

// The picture drawn on a root window of `root` size with these monitors, as one image (for
// a desktop that is handed a whole image, pcmanfm's tiles): on each monitor centred on
// black (cut at the monitor's edges when larger) or stretched over it; tiled from the
// root's top left corner over the whole root. None given is centred.
QImage ComposeWallpaper(const QImage& picture, QSize root, const std::vector<QRect>& monitors,
                        Placement placement);

class X11RootWallpaper : public WallpaperSetter {
public:
    // `display`: the X display to use; empty for $DISPLAY.
    explicit X11RootWallpaper(std::string display = {}) : display_(std::move(display)) {}
    std::string Name() const override { return "X11"; }
    // The picture is read at once and drawn into the pixmap: nothing refers to the file.
    FileForm Form() const override { return FileForm::kAsGiven; }
    // Accepted when the X server took the pixmap, the properties and the root background.
    // The monitors are RandR 1.5's, else Xinerama's, else the whole root.
    SetterAnswer Set(const std::string& file, Placement placement) override;

private:
    std::string display_;
};

}  // namespace pt::qt
