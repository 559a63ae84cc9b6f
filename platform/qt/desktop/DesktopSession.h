// Which desktop runs the session, from the session's environment.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/qt/desktop/WallpaperSetter.h"

namespace pt::qt {

enum class SessionKind {
    kNone,
    kGnome,
    kGnomeFlashback,
    kCinnamon,
    kMate,
    kPlasma,
    kXfce,
    kLxde,
    kLxqt,
    kSway,
    kWayland,  // another Wayland compositor
    kX11
};

struct Session {
    SessionKind kind = SessionKind::kNone;
    std::string detail;  // for kNone: what the session told, in the user's words
};

// The value of an environment variable, or nothing when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> ProcessEnv(const char* name);

// XDG_CURRENT_DESKTOP first, a colon-separated list read without regard to letter case,
// whose first known entry wins (GNOME-Flashback; GNOME, Ubuntu, Unity, Budgie, Pantheon; Cinnamon
// and X-Cinnamon; MATE; KDE; XFCE; LXDE; LXQt; sway); then SWAYSOCK (sway), then WAYLAND_DISPLAY
// (another Wayland compositor), then DISPLAY (plain X11); none otherwise.
Session DetectSession(const EnvLookup& env = ProcessEnv);

// The setter for a session's desktop; nullptr for kNone. MATE, Cinnamon and GNOME
// Flashback change only while the program that draws their desktop is there
// (DrawnDesktop). For plain X11 it looks at the
// display first: where a desktop program or the window manager draws over the root window
// (WhatCoversTheRoot), that desktop's setter when the changer has one, else a setter that
// refuses and names the program; on Xwayland, whose root window no one sees, a setter that
// refuses and says so; the root window's otherwise. For another Wayland compositor it asks
// the compositor for its globals: with the layer-shell protocol, the background client's
// setter (SwaybgWallpaper), else a setter that refuses and names the compositor. A sway
// found so, or named without SWAYSOCK, gets sway's setter with SWAYSOCK set to its socket
// where that is found.
std::unique_ptr<WallpaperSetter> MakeSetter(SessionKind kind);

}  // namespace pt::qt
