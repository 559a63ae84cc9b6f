// The program that draws a desktop's background for the desktops whose settings alone
// change nothing on the screen (MATE, Cinnamon, GNOME Flashback): the change is claimed
// only while that program is there.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/desktop/DesktopWait.h"
#include "platform/qt/desktop/WallpaperSetter.h"

namespace pt::qt {

struct DesktopDrawer {
    std::string program;                // named in the refusal
    std::vector<std::string> windows;   // WM_CLASS names of its mapped desktop window
    std::vector<std::string> programs;  // or a running process of ours that draws it
};

// caja's desktop, else mate-settings-daemon (which draws when caja does not).
DesktopDrawer MateDrawer();
// csd-background (its desktop windows in Cinnamon 6, the root window before), or
// nemo-desktop.
DesktopDrawer CinnamonDrawer();
DesktopDrawer FlashbackDrawer();

// True when the drawer is there now: one of its desktop windows is mapped on $DISPLAY
// (WM_CLASS instance or class, letter case aside), or one of its programs runs as ours.
bool DrawerIsThere(const DesktopDrawer& drawer);

// A setter that hands the change to `inner` once the drawer is there, waiting for it up
// to `wait` (a run at login may come first); otherwise not accepted, naming the drawer,
// and `inner` is not asked.
class DrawnDesktop : public WallpaperSetter {
public:
    DrawnDesktop(std::unique_ptr<WallpaperSetter> inner, DesktopDrawer drawer,
                 std::chrono::milliseconds wait = kDesktopStartWait,
                 std::function<bool(const DesktopDrawer&)> there = DrawerIsThere)
        : inner_(std::move(inner)),
          drawer_(std::move(drawer)),
          wait_(wait),
          there_(std::move(there)) {}
    std::string Name() const override { return inner_->Name(); }
    FileForm Form() const override { return inner_->Form(); }
    SetterAnswer Set(const std::string& file, Placement placement) override;

private:
    std::unique_ptr<WallpaperSetter> inner_;
    DesktopDrawer drawer_;
    std::chrono::milliseconds wait_;
    std::function<bool(const DesktopDrawer&)> there_;
};

}  // namespace pt::qt
