// The monitors of the screen, and the pictures made for several of them: their shapes and
// the one bitmap composed over all of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pt {

// A rectangle in the screen's device pixels (a scaled output's real size).
struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const ScreenRect&) const = default;
};

struct MonitorArea {
    ScreenRect rect;
    bool primary = false;
    std::string name;  // the platform's own name of the monitor ("HDMI-1", "\\.\DISPLAY1")
};

class Monitors {
public:
    Monitors() = default;
    Monitors(const Monitors&) = delete;
    Monitors& operator=(const Monitors&) = delete;
    virtual ~Monitors() = default;

    // The monitors that show the desktop now, in the platform's order, each with an area of
    // at least one pixel. Empty when the platform cannot tell (then the desktop counts as
    // one monitor). Raises nothing.
    virtual std::vector<MonitorArea> List() = 0;
};

// How a picture stands as it is shown (after the orientation that its file records).
enum class PictureShape { kUnknown, kLandscape, kPortrait, kSquare };

// The composed bitmap: a canvas the size of all monitors together, each monitor's picture
// drawn into it, written as one bitmap file.
class MonitorPictures {
public:
    MonitorPictures() = default;
    MonitorPictures(const MonitorPictures&) = delete;
    MonitorPictures& operator=(const MonitorPictures&) = delete;
    virtual ~MonitorPictures() = default;

    // The shape of the picture file at the path, read from its header alone (the pixels are
    // not decoded); kUnknown for a file or format whose header it cannot read. Raises
    // nothing.
    virtual PictureShape ShapeOf(const std::string& path) = 0;

    // Starts a new canvas of width × height pixels, all black; what an earlier canvas held
    // is gone. Raises the out-of-memory error when it cannot be held.
    virtual void Start(std::int32_t width, std::int32_t height) = 0;
    // Reads the bitmap file at the path for the draws that follow and returns its size
    // (left and top 0). Raises the file's own error, or the invalid-picture error for a
    // file that is no bitmap it reads.
    virtual ScreenRect Open(const std::string& path) = 0;
    // Draws the bitmap last opened scaled to `target` (canvas pixels; it may reach past the
    // canvas), only inside `clip`. Raises nothing.
    virtual void Draw(const ScreenRect& target, const ScreenRect& clip) = 0;
    // Writes the canvas as a 24-bit bitmap file at the path, which it replaces in one
    // step: a failed write leaves a file already there as it was. Raises the file's errors.
    virtual void Save(const std::string& path) = 0;
};

}  // namespace pt
