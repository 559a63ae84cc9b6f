// The wallpaper of a Wayland compositor that offers the layer-shell protocol and no
// wallpaper setting of its own (labwc, wayfire, river, ...): a background client, swaybg,
// started detached with the picture, in place of the one an earlier run started.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/desktop/ProcessInfo.h"
#include "platform/qt/desktop/WallpaperSetter.h"

namespace pt::qt {

// The arguments of swaybg: -i FILE -m center|tile|stretch -c #000000, for every output:
// what a centred picture leaves free is black, not whatever lies below. None given is
// centred, as on sway.
std::vector<std::string> SwaybgArguments(const std::string& file, Placement placement);

// The background client a run started, as the file in the data folder keeps it for the
// next run: "<pid> <start>\n".
std::string BackgroundRecord(const ProcessMark& mark);
std::optional<ProcessMark> ParseBackgroundRecord(const std::string& text);

class SwaybgWallpaper : public WallpaperSetter {
public:
    // `compositor`: its name, for the answers. `program`: the client to start, looked up
    // on PATH. `settle`: how long the new client must keep running to count as shown.
    explicit SwaybgWallpaper(std::string compositor, std::string program = "swaybg",
                             std::chrono::milliseconds settle = std::chrono::milliseconds(1000))
        : compositor_(std::move(compositor)), program_(std::move(program)), settle_(settle) {}
    std::string Name() const override { return compositor_; }
    // swaybg reads PNG in every build, bitmaps only in some.
    FileForm Form() const override { return FileForm::kPng; }
    // Starts the client in a session of its own, with no descriptor of ours but its
    // standard ones on /dev/null, and accepts once it still runs after the settle time.
    // Then ends the client that the record in the file's folder (kBackgroundFileName)
    // names, when that process is still the one recorded and runs swaybg, and records
    // the new one (a new file, then renamed over the record). A client that ends at once
    // is not accepted and the earlier one stays. Not accepted either when the program is
    // not installed: the answer says to install it.
    SetterAnswer Set(const std::string& file, Placement placement) override;

private:
    std::string compositor_;
    std::string program_;
    std::chrono::milliseconds settle_;
};

}  // namespace pt::qt
