#include "changer/RegAPI.h"

#include <cstdint>

#include "shared/RuntimeError.h"

namespace pt {

namespace {

// Characters of a UTF-8 text: every byte that does not continue a sequence.
std::uint32_t CharacterCount(const std::string& text) {
    std::uint32_t n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

struct Placement {
    const char* mode;
    const char* tile;
    const char* style;
};

constexpr Placement kPlacements[] = {
    {kModeCentred, "0", "0"},    // centred
    {kModeTiled, "1", "0"},      // tiled
    {kModeStretched, "0", "2"},  // stretched to the screen
};

std::string Reason(const DesktopFailure& failure) {
    if (failure.desktop.empty()) return failure.answer;
    return failure.desktop + ": " + failure.answer;
}

}  // namespace

bool RegAPI::ApplyWallpaper(const std::string& mode, const std::string& path) {
    ApplyTileMode(mode);
    return SetWallpaperFile(path);
}

bool RegAPI::ApplyComposedWallpaper(const std::string& path) {
    ApplyTileMode(kModeTiled);
    return SetWallpaperFile(path, kComposedWallpaper);
}

void RegAPI::ApplyTileMode(const std::string& mode) {
    std::string tile;
    std::string style;
    for (const Placement& p : kPlacements) {
        if (mode == p.mode) {
            tile = p.tile;
            style = p.style;
            break;
        }
    }
    SetRegistryText(kHkeyCurrentUser, kDesktopSubkey, kTileWallpaperValue, tile);
    SetRegistryText(kHkeyCurrentUser, kDesktopSubkey, kWallpaperStyleValue, style);
}

bool RegAPI::SetRegistryText(RegistryKey root, const std::string& subkey, const std::string& name,
                             const std::string& value) {
    RegistryKey key = 0;
    if (s_.registry.CreateKey(root, subkey, key) != kRegistrySuccess) return false;
    const std::int32_t status =
        s_.registry.SetValueEx(key, name, 0, kRegSz, value, 2 * CharacterCount(value));
    s_.registry.CloseKey(key);
    return status == kRegistrySuccess;
}

bool RegAPI::SetWallpaperFile(const std::string& path, std::uint32_t param) {
    if (!s_.listing.NormalFilePresent(path)) EndProgram();
    const std::int32_t result = s_.desktop.SystemParametersInfo(
        kSpiSetDeskWallpaper, param, path, kSpifUpdateIniFile | kSpifSendWinIniChange);
    if (result != 0) {
        s_.outcome.Changed();
        return true;
    }
    s_.outcome.Failed(RunEnd::kDesktopRefused);
    s_.messages.Show(std::string(kWallpaperNotSet) + "\r\n" + Reason(s_.desktop.LastFailure()),
                     kChangerTitle);
    return false;
}

}  // namespace pt
