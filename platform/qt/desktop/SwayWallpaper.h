// The wallpaper of sway and the compositors that take its commands: "output * bg", sent
// with swaymsg, started with an argument vector (never through a shell).
#pragma once

#include <QByteArray>
#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>

#include "platform/qt/desktop/ProcessInfo.h"
#include "platform/qt/desktop/WallpaperSetter.h"
#include "shared/services/Monitors.h"

namespace pt::qt {

// The arguments of swaymsg: output * bg FILE center|tile|stretch. sway reads the joined
// command with its own quoting and then expands the file name as a shell word, so the
// file goes as a single-quoted word inside double quotes, which both leave as it is.
// Nothing when the path holds what that form cannot carry: a quote, a backslash, "$",
// a control character or two spaces in a row. None given is centred: sway keeps no
// placement of its own.
std::optional<QStringList> SwayArguments(const std::string& file, Placement placement);

// The mode word of swaybg and of sway's "bg": center, tile or stretch; none given is
// centred.
const char* SwayMode(Placement placement);

// The arguments of swaymsg for one output's own picture at 1:1: output NAME bg FILE fill,
// the file quoted as above; nothing when the file cannot be carried or the name holds
// anything but letters, digits and "-_.:".
std::optional<QStringList> SwayOutputArguments(const std::string& output, const std::string& file);

// The active outputs in the answer of swaymsg -t get_outputs -r: the name, the position
// in the layout and the size of the current mode (device pixels), the primary flag sway
// reports (none: false).
std::vector<MonitorArea> SwayOutputs(const QByteArray& json);

class SwayWallpaper : public WallpaperSetter {
public:
    // `settle`: how long the background client that sway starts must keep running;
    // `client`: its program's name.
    explicit SwayWallpaper(std::chrono::milliseconds settle = std::chrono::milliseconds(1000),
                           std::string client = "swaybg")
        : settle_(settle), client_(std::move(client)) {}
    std::string Name() const override { return "sway"; }
    // swaybg reads PNG in every build, bitmaps only in some.
    FileForm Form() const override { return FileForm::kPng; }
    // Runs swaymsg (found on PATH) and waits at most ten seconds. sway takes the command
    // also when its background client cannot run, so accepted only when swaymsg ends with
    // status 0 and then a `client` of sway's user (the peer of SWAYSOCK, else ours) that was
    // not running before and got its connection from sway (WAYLAND_SOCKET) comes up within
    // a few seconds and still runs after `settle`. A bitmap spanned over every monitor
    // (laid out for tiling from the origin) is cut per output instead (CutMonitors, on the
    // outputs of get_outputs), and each output gets its own cut with "fill", one swaymsg
    // an output; refused at the first output that sway refused.
    SetterAnswer Set(const std::string& file, Placement placement) override;

private:
    SetterAnswer SetEachOutput(const std::string& file);
    SetterAnswer BackgroundClientCameUp(const std::vector<ProcessMark>& before, uid_t user) const;

    std::chrono::milliseconds settle_;
    std::string client_;
};

}  // namespace pt::qt
