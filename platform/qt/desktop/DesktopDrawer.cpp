#include "platform/qt/desktop/DesktopDrawer.h"

#include <unistd.h>

#include <QString>
#include <algorithm>

#include "platform/qt/desktop/ProcessInfo.h"
#include "platform/qt/desktop/X11Scene.h"

namespace pt::qt {

namespace {

bool Among(const std::vector<std::string>& names, const std::string& name) {
    const std::string lower = QString::fromStdString(name).toLower().toStdString();
    return std::find(names.begin(), names.end(), lower) != names.end();
}

}  // namespace

DesktopDrawer MateDrawer() {
    return {"caja", {"caja"}, {"mate-settings-daemon"}};
}

DesktopDrawer CinnamonDrawer() {
    return {
        "csd-background", {"csd-background", "nemo-desktop"}, {"csd-background", "nemo-desktop"}};
}

DesktopDrawer FlashbackDrawer() {
    return {"gnome-flashback", {"gnome-flashback"}, {"gnome-flashback"}};
}

bool DrawerIsThere(const DesktopDrawer& drawer) {
    for (const std::string& program : drawer.programs) {
        if (!ProcessesRunning(program, ::geteuid()).empty()) return true;
    }
    X11Display x({});
    if (!x.open()) return false;
    for (const DesktopWindow& w : ReadScene(x.connection(), x.screen()).desktops) {
        if (Among(drawer.windows, w.instance) || Among(drawer.windows, w.cls)) return true;
    }
    return false;
}

SetterAnswer DrawnDesktop::Set(const std::string& file, Placement placement) {
    if (!WaitForDesktop([&] { return there_(drawer_); }, wait_)) {
        return {false, "デスクトップを描くプログラム (" + drawer_.program +
                           ") が動いていないため、壁紙を変えても画面には出ません。"};
    }
    return inner_->Set(file, placement);
}

}  // namespace pt::qt
