// A picture of its own on each monitor: the order the monitors are served in, which
// picture suits which monitor, and the one bitmap composed over all of them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shared/services/Monitors.h"

namespace pt {

// Primary first, then by left edge, then by top edge (a stable order: equal monitors keep
// the platform's order).
std::vector<MonitorArea> ServingOrder(std::vector<MonitorArea> monitors);

// Whether a picture of the shape suits a monitor of the area: a monitor taller than wide
// takes a picture taller than wide, a wider one a wider picture; square pictures suit both,
// a square monitor suits every picture, and a picture of unknown shape suits none.
bool ShapeFits(PictureShape shape, const ScreenRect& monitor);

// The smallest rectangle that holds every monitor.
ScreenRect BoundingBox(const std::vector<MonitorArea>& monitors);

// The name of monitor k's bitmap (k from 1), and whether a name is one of them.
std::string MonitorBitmapName(std::size_t k);
bool IsMonitorBitmapName(std::string_view name);

// Draws the bitmaps (one a monitor, in the monitors' order) into one canvas the size of the
// monitors' bounding box and saves it at `output`: each in its monitor's rectangle by the
// placement mode (kModeCentred: centred in it; kModeTiled: tiled from its top-left
// corner; kModeStretched: stretched to it; any other text: centred); what no monitor shows
// stays black. The canvas is laid out for tiling from the screen's origin: a desktop that
// tiles the bitmap from (0, 0) shows each picture on its own monitor, also where monitors
// lie left of or above the origin. Raises what the canvas raises.
void ComposeMonitors(MonitorPictures& canvas, const std::vector<MonitorArea>& monitors,
                     const std::vector<std::string>& bitmaps, const std::string& mode,
                     const std::string& output);

}  // namespace pt
