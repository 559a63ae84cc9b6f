// The desktop wallpaper, in the shape of the platform's SystemParametersInfoA.
#pragma once

#include <cstdint>
#include <string>

namespace pt {

// Actions and flags that the system uses.
inline constexpr std::uint32_t kSpiSetDeskWallpaper = 20;
inline constexpr std::uint32_t kSpifUpdateIniFile = 1;     // keep the change in the profile
inline constexpr std::uint32_t kSpifSendWinIniChange = 2;  // tell every window about it

// The `param` of kSpiSetDeskWallpaper for a bitmap composed over every monitor: it covers
// the monitors' bounding box, each monitor's own picture in its rectangle, laid out so that
// tiling it from the screen's origin (0, 0) puts each picture on its monitor. A desktop
// that spans one picture over all monitors shows it so; one that takes a picture a monitor
// gets each monitor's cut. (The platform's own call takes 0 here: the tiled placement does
// the rest there.)
inline constexpr std::uint32_t kComposedWallpaper = 1;

// Why the last desktop call failed.
struct DesktopFailure {
    std::string desktop;  // the desktop that was tried ("GNOME", "KDE Plasma", ...); empty
                          // when no supported desktop was found
    std::string answer;   // what it answered, or why it could not be asked
};

class Desktop {
public:
    Desktop() = default;
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;
    virtual ~Desktop() = default;

    // Carries out a desktop action. With kSpiSetDeskWallpaper, `param` 0 and `path` the
    // full path of a bitmap, makes that bitmap the desktop wallpaper, placed as the
    // registry values TileWallpaper and WallpaperStyle under "Control Panel\desktop" of
    // the current user say; `flags` kSpifUpdateIniFile | kSpifSendWinIniChange keep the
    // change and announce it. `param` kComposedWallpaper marks a bitmap composed over every
    // monitor (above). Returns non-zero only when the desktop accepted the change,
    // 0 otherwise (an action the platform does not carry out included). Raises nothing.
    virtual std::int32_t SystemParametersInfo(std::uint32_t action, std::uint32_t param,
                                              const std::string& path, std::uint32_t flags) = 0;

    // After a call that returned 0: the desktop that was tried and its answer. After a
    // successful call, or before any call: both texts empty.
    virtual DesktopFailure LastFailure() = 0;
};

}  // namespace pt
