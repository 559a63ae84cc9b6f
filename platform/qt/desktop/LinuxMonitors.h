// The monitors of a Linux session: RandR 1.5's monitors (with the primary and the names),
// else the Xinerama screens (the first counted as the primary), on the X display of the
// session; on a Wayland session without X, none (the desktop then counts as one monitor).
#pragma once

#include <string>
#include <vector>

#include "shared/services/Monitors.h"

namespace pt::qt {

class LinuxMonitors : public Monitors {
public:
    // `display`: ":N", or empty for $DISPLAY.
    explicit LinuxMonitors(std::string display = {}) : display_(std::move(display)) {}
    std::vector<MonitorArea> List() override;

private:
    std::string display_;
};

}  // namespace pt::qt
