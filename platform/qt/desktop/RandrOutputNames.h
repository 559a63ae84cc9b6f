// The names of an X display's outputs as RandR gives them, for the desktops that key
// their settings by them (Xfce 4.18).
#pragma once

#include <xcb/xcb.h>

#include <string>
#include <vector>

namespace pt::qt {

// The name of each output that shows a picture ("eDP-1"; "screen" on a plain Xvfb), in
// RandR's order; empty without RandR 1.3.
std::vector<std::string> RandrOutputNames(xcb_connection_t* c, const xcb_screen_t* screen);

}  // namespace pt::qt
