// The desktop wallpaper on Linux: the running desktop's own mechanism, chosen from the
// session, with the placement that the registry text store holds.
#pragma once

#include <functional>
#include <memory>

#include "platform/qt/desktop/WallpaperSetter.h"
#include "platform/qt/services/IniRegistry.h"
#include "shared/services/Desktop.h"

namespace pt::qt {

class LinuxDesktop : public Desktop {
public:
    // The setter for the session, or nullptr with `why` telling what the session is.
    using SetterSource = std::function<std::unique_ptr<WallpaperSetter>(std::string& why)>;

    // The setter of the running session (DetectSession, MakeSetter).
    explicit LinuxDesktop(const IniRegistry& registry);
    LinuxDesktop(const IniRegistry& registry, SetterSource source)
        : registry_(registry), source_(std::move(source)) {}

    // Only kSpiSetDeskWallpaper is carried out; param and flags are not looked at (every
    // desktop keeps the change and shows it at once). The desktop is handed the bitmap
    // under a new name per change in the bitmap's folder ("Paneltrove-<n>.bmp", a copy,
    // or "Paneltrove-<n>.png" where it cannot read bitmaps), since desktops do not reload
    // a path they already show; the file of the previous change (with the monitors' cuts
    // of it, "Paneltrove-<n>-<k>.png") is deleted only after the desktop took the new one,
    // and the new one is deleted when it did not.
    std::int32_t SystemParametersInfo(std::uint32_t action, std::uint32_t param,
                                      const std::string& path, std::uint32_t flags) override;
    DesktopFailure LastFailure() override { return last_; }

private:
    std::int32_t Fail(std::string desktop, std::string answer);

    const IniRegistry& registry_;
    SetterSource source_;
    DesktopFailure last_;
};

}  // namespace pt::qt
