// Each monitor's own cut of the composed bitmap, for the desktops that take one picture per
// monitor.
#pragma once

#include <string>
#include <vector>

#include "platform/qt/desktop/WallpaperSetter.h"
#include "shared/services/Monitors.h"

namespace pt::qt {

// The name of cut k (from 1) of the change file `file`: "<file's stem>-<k>" with the file's
// extension ("/d/Paneltrove-17.png" gives "/d/Paneltrove-17-2.png" for k 2).
std::string CutFileName(const std::string& file, std::size_t k);

// Cuts the composed bitmap at `file` (laid out for tiling from the screen's origin: the
// screen's pixel (x, y) is its pixel (x mod width, y mod height)) into one file a monitor at
// 1:1, each the monitor's size, in the monitors' order, named by CutFileName and written in
// the form of the file (PNG for ".png", else a bitmap). The paths; none, with `error` set,
// when the file cannot be read or a cut not written (the cuts already written are removed
// then). Raises nothing.
std::vector<std::string> CutMonitors(const std::string& file,
                                     const std::vector<MonitorArea>& monitors, std::string& error);

// Removes the files (cuts of a change the desktop did not take). Raises nothing.
void RemoveCuts(const std::vector<std::string>& cuts);

}  // namespace pt::qt
