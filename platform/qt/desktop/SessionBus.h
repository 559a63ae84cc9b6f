// The session's own D-Bus bus: where the desktops that take their settings over D-Bus
// listen. Never a bus started for us: a private one would take the change that the
// running desktop never hears of.
#pragma once

#include <QProcessEnvironment>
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
// The address NameNoSessionBus sets (kNoBusAddress) counts as none too, as the address it
// replaced did.
std::optional<std::string> SessionBusAddress(const EnvLookup& env = ProcessEnv);

// An address that names no bus: a socket path that does not exist, so that libdbus fails
// at once, without a word, where it would otherwise start a bus of its own.
inline constexpr const char* kNoBusAddress = "unix:path=/nonexistent/paneltrove-no-session-bus";

// Called first thing in main, before Qt starts: when the session has no bus
// (SessionBusAddress finds none), sets DBUS_SESSION_BUS_ADDRESS of this process to
// kNoBusAddress, so that neither Qt's accessibility bridge nor anything else in the
// process makes libdbus launch a bus that would outlive the program.
void NameNoSessionBus();

// The environment for a program this process starts: its own, less the address that
// NameNoSessionBus set, so that the program gets the environment the process was started
// with.
QProcessEnvironment ProgramEnvironment();

}  // namespace pt::qt
