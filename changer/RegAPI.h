// The desktop wallpaper settings: the placement values in the registry and the wallpaper
// itself.
#pragma once

#include <cstdint>
#include <string>

#include "changer/RunOutcome.h"
#include "shared/DirListing.h"
#include "shared/SystemNames.h"
#include "shared/services/Desktop.h"
#include "shared/services/MessageBox.h"
#include "shared/services/Registry.h"

namespace pt {

// Where the desktop reads its placement, and the two value names.

// The text of the box shown when the desktop did not take the wallpaper; the reason
// follows on the next line.
inline constexpr const char* kWallpaperNotSet = "壁紙を設定できませんでした。";

class RegAPI {
public:
    struct Services {
        Registry& registry;
        Desktop& desktop;
        DirListing& listing;
        MessageBox& messages;
        RunOutcome& outcome;  // the change, or the refusal
    };

    explicit RegAPI(const Services& services) : s_(services) {}
    RegAPI(const RegAPI&) = delete;
    RegAPI& operator=(const RegAPI&) = delete;

    // Writes the placement mode ("0" centred, "1" tiled, "2" stretched, anything else none
    // given), then makes the bitmap at `path` the wallpaper. Returns what SetWallpaperFile
    // returns; ends the program as it does.
    bool ApplyWallpaper(const std::string& mode, const std::string& path);

    // The same for a bitmap composed over every monitor (each monitor's own picture in its
    // rectangle, laid out for tiling from the screen's origin): the placement values of
    // the tiled mode, then the wallpaper with kComposedWallpaper, so that a desktop that
    // spans one picture over its monitors or takes one a monitor shows each its own.
    bool ApplyComposedWallpaper(const std::string& path);

    // Writes TileWallpaper and then WallpaperStyle under "Control Panel\desktop" of the
    // current user: "0"/"0" for mode "0", "1"/"0" for "1", "0"/"2" for "2", and both
    // empty for any other text. The second write happens whatever the first gave.
    void ApplyTileMode(const std::string& mode);

    // Creates or opens `subkey` under `root` and writes `value` there as registry text
    // under `name`, with a byte count of twice the text's length in characters. True only
    // when both the create-or-open and the write succeeded.
    bool SetRegistryText(RegistryKey root, const std::string& subkey, const std::string& name,
                         const std::string& value);

    // Ends the program at once, silently, when `path` names no normal file (missing, a
    // folder, hidden or system). Otherwise asks the desktop to make it the wallpaper
    // (action 20, param 0, the path, flags 3) and returns true when it accepted. When it
    // did not, one message box titled "Paneltrove" says that the wallpaper could not be
    // set and why, and the result is false.
    bool SetWallpaperFile(const std::string& path, std::uint32_t param = 0);

private:
    Services s_;
};

}  // namespace pt
