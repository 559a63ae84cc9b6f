// The wallpaper of the GNOME family, Cinnamon and MATE: their background schema in
// GSettings, through GIO.
#pragma once

#include "platform/qt/desktop/DesktopSession.h"
#include "platform/qt/desktop/WallpaperSetter.h"

namespace pt::qt {

struct GSettingsTarget {
    const char* desktop;  // the desktop's name
    const char* schema;
    const char* fileKey;  // the key that names the picture
    bool uri;             // the key takes a file:// URI (else a plain path)
    bool darkKey;         // "<fileKey>-dark" is written too, where the schema has it
};

inline constexpr GSettingsTarget kGnomeBackground{"GNOME", "org.gnome.desktop.background",
                                                  "picture-uri", true, true};
inline constexpr GSettingsTarget kCinnamonBackground{"Cinnamon", "org.cinnamon.desktop.background",
                                                     "picture-uri", true, false};
inline constexpr GSettingsTarget kMateBackground{"MATE", "org.mate.background", "picture-filename",
                                                 false, false};

class GSettingsWallpaper : public WallpaperSetter {
public:
    // `env`: where the session's bus is looked up (SessionBusAddress).
    explicit GSettingsWallpaper(const GSettingsTarget& target, EnvLookup env = ProcessEnv)
        : target_(target), env_(std::move(env)) {}
    std::string Name() const override { return target_.desktop; }
    FileForm Form() const override { return FileForm::kBmp; }
    // Writes the picture key(s) and "picture-options" (centered, wallpaper, stretched;
    // left alone for none given) in one change, and waits until the settings backend has
    // them. Not accepted when the schema is not installed or a key is not writable, nor
    // without the session's bus (SessionBusAddress): the settings service reached on any
    // other would keep the change from the running desktop. The bus found is put into
    // DBUS_SESSION_BUS_ADDRESS of the process when that is not set.
    SetterAnswer Set(const std::string& file, Placement placement) override;

private:
    GSettingsTarget target_;
    EnvLookup env_;
};

}  // namespace pt::qt
