#include "platform/qt/desktop/LinuxMonitors.h"

#include <cstdlib>

#include "platform/qt/desktop/X11Scene.h"

namespace pt::qt {

std::vector<MonitorArea> LinuxMonitors::List() {
    if (display_.empty()) {
        const char* env = std::getenv("DISPLAY");
        if (!env || !*env) return {};
    }
    X11Display x(display_);
    if (!x.open()) return {};
    return MonitorAreas(x.connection(), x.screen());
}

}  // namespace pt::qt
