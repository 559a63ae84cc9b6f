// The names of an X display's monitors as RandR gives them, for the desktops that key
// their settings by them (Xfce).
#pragma once

#include <xcb/xcb.h>

#include <string>
#include <vector>

namespace pt::qt {

// The name of each active monitor (RandR 1.5: "screen" on a plain Xvfb, the names given by
// `xrandr --setmonitor`), then of each output that shows a picture ("eDP-1", "screen")
// that is not a monitor's name too, in RandR's order; empty without RandR.
std::vector<std::string> RandrMonitorNames(xcb_connection_t* c, const xcb_screen_t* screen);

}  // namespace pt::qt
