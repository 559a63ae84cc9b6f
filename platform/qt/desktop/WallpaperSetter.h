// What the Linux desktop service asks of each desktop's own wallpaper mechanism.
#pragma once

#include <string>

namespace pt::qt {

enum class Placement {
    kNone,  // none given: the desktop keeps its own placement
    kCentred,
    kTiled,
    kStretched,
    kSpanned,  // one picture over every monitor's bounding box, as it is (each monitor's
               // own picture already in its place, laid out for tiling from the origin)
};

// The placement that the registry values TileWallpaper and WallpaperStyle give, read as
// the Windows desktop reads them: TileWallpaper "1" tiles; otherwise WallpaperStyle "2"
// stretches and "0" centres; anything else (both empty included) gives none.
Placement PlacementFrom(const std::string& tileWallpaper, const std::string& wallpaperStyle);

// How a desktop wants the picture handed over.
enum class FileForm {
    kAsGiven,  // it reads the file at once and keeps nothing: the path itself
    kBmp,      // a copy of the bitmap under a new name per change
    kPng,      // a PNG under a new name per change (it cannot read bitmaps)
};

struct SetterAnswer {
    bool accepted = false;
    std::string answer;  // why it was not accepted (the desktop's own words where it gave any)
};

class WallpaperSetter {
public:
    virtual ~WallpaperSetter() = default;
    // The desktop's name as users know it ("GNOME", "KDE Plasma", ...).
    virtual std::string Name() const = 0;
    virtual FileForm Form() const = 0;
    // Makes the picture at the full path `file` the wallpaper with the placement; accepted
    // only when the desktop took the change. Raises nothing; never waits without a limit.
    virtual SetterAnswer Set(const std::string& file, Placement placement) = 0;
};

}  // namespace pt::qt
