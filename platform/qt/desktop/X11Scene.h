// What a plain X11 display shows over its root window: the monitors, the windows that draw
// a desktop over them, and the window manager. Through xcb, RandR and Xinerama.
#pragma once

#include <xcb/xcb.h>

#include <QRect>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/desktop/DesktopSession.h"
#include "shared/services/Monitors.h"

namespace pt::qt {

// A connection to an X display and its default screen.
class X11Display {
public:
    // `display`: ":N", or empty for $DISPLAY.
    explicit X11Display(const std::string& display);
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;
    ~X11Display();

    // False when the server could not be reached; `problem` says so.
    bool open() const { return screen_ != nullptr; }
    const std::string& problem() const { return problem_; }
    xcb_connection_t* connection() const { return connection_; }
    const xcb_screen_t* screen() const { return screen_; }

private:
    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
    std::string problem_;
};

// A mapped window of type _NET_WM_WINDOW_TYPE_DESKTOP: what a file manager or a desktop
// shell draws the desktop in.
struct DesktopWindow {
    std::string instance;  // WM_CLASS: the program's instance name ("pcmanfm")
    std::string cls;       // and its class ("Pcmanfm")
    QRect area;            // on the root window
};

struct X11Scene {
    // The monitors, from RandR 1.5, else the Xinerama screens, else the whole root; never
    // empty.
    std::vector<QRect> monitors;
    std::vector<DesktopWindow> desktops;
    // The name of the window manager (_NET_SUPPORTING_WM_CHECK, _NET_WM_NAME), or empty.
    std::string windowManager;
};

std::vector<QRect> Monitors(xcb_connection_t* c, const xcb_screen_t* screen);
// The same with each monitor's primary flag and name (RandR's; none from Xinerama, whose
// first screen counts as the primary), and nothing where neither tells.
std::vector<MonitorArea> MonitorAreas(xcb_connection_t* c, const xcb_screen_t* screen);

// True when the X server is Xwayland, a Wayland session's X server, whose root window
// nobody sees: it has the XWAYLAND extension (Xwayland 23.1 and later), or its RandR
// outputs are named "XWAYLAND<n>" (every Xwayland).
bool IsXwayland(xcb_connection_t* c, const xcb_screen_t* screen);
X11Scene ReadScene(xcb_connection_t* c, const xcb_screen_t* screen);

// What keeps the root window from being seen.
struct RootCover {
    std::string program;  // the WM_CLASS of the desktop window, or the window manager's name
    SessionKind kind;     // the desktop to drive instead; kNone when the changer has none
};

// A desktop window that covers a whole monitor (the first such), else a window manager
// that paints a background of its own (GNOME Shell, Mutter, Cinnamon's Muffin, KWin);
// nothing when the root window is seen. Known drawers: pcmanfm (LXDE), pcmanfm-qt (LXQt),
// xfdesktop (Xfce), caja (MATE), nemo (Cinnamon), nautilus (GNOME), plasmashell (Plasma).
std::optional<RootCover> WhatCoversTheRoot(const X11Scene& scene);

}  // namespace pt::qt
