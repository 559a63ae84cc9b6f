// The session's own D-Bus bus: where the desktops that take their settings over D-Bus
// listen. Never a bus started for us: a private one would take the change that the
// running desktop never hears of.
#pragma once

#include <optional>
#include <string>

#include "platform/qt/desktop/DesktopSession.h"

namespace pt::qt {

// What the box says when the session has no bus that we may use.
inline constexpr const char* kNoSessionBus =
    "デスクトップのセッションバスが見つかりません。デスクトップのセッションの中で起動してください "
    "(DBUS_SESSION_BUS_ADDRESS がなく、$XDG_RUNTIME_DIR/bus もありません)。";

// DBUS_SESSION_BUS_ADDRESS when set and not empty, else "unix:path=" and the socket
// $XDG_RUNTIME_DIR/bus when that is a socket; nothing otherwise. An address whose
// entries ask to start a bus ("autolaunch:") counts as none: it would make a new one.
std::optional<std::string> SessionBusAddress(const EnvLookup& env = ProcessEnv);

}  // namespace pt::qt
