#include "changer/EachMonitor.h"

#include <algorithm>
#include <cstdint>

#include "shared/SystemNames.h"

namespace pt {

namespace {

// The part of `a` inside `b`; empty when they do not meet.
ScreenRect Intersection(const ScreenRect& a, const ScreenRect& b) {
    const std::int32_t left = std::max(a.left, b.left);
    const std::int32_t top = std::max(a.top, b.top);
    const std::int32_t right = std::min(a.left + a.width, b.left + b.width);
    const std::int32_t bottom = std::min(a.top + a.height, b.top + b.height);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

// n modulo m, never negative (m > 0).
std::int32_t Modulo(std::int64_t n, std::int32_t m) {
    const std::int64_t r = n % m;
    return static_cast<std::int32_t>(r < 0 ? r + m : r);
}

// Draws the bitmap last opened, of `size`, into `area` by the placement mode, only where
// `clip` lets it.
void Place(MonitorPictures& canvas, const ScreenRect& size, const ScreenRect& area,
           const ScreenRect& clip, const std::string& mode) {
    if (mode == kModeStretched) {
        canvas.Draw(area, clip);
    } else if (mode == kModeTiled) {
        for (std::int32_t y = area.top; y < area.top + area.height; y += size.height) {
            for (std::int32_t x = area.left; x < area.left + area.width; x += size.width) {
                const ScreenRect tile{x, y, size.width, size.height};
                if (!Intersection(tile, clip).Empty()) canvas.Draw(tile, clip);
            }
        }
    } else {
        canvas.Draw({area.left + (area.width - size.width) / 2,
                     area.top + (area.height - size.height) / 2, size.width, size.height},
                    clip);
    }
}

}  // namespace

std::vector<MonitorArea> ServingOrder(std::vector<MonitorArea> monitors) {
    std::stable_sort(monitors.begin(), monitors.end(),
                     [](const MonitorArea& a, const MonitorArea& b) {
                         if (a.primary != b.primary) return a.primary;
                         if (a.rect.left != b.rect.left) return a.rect.left < b.rect.left;
                         return a.rect.top < b.rect.top;
                     });
    return monitors;
}

bool ShapeFits(PictureShape shape, const ScreenRect& monitor) {
    if (shape == PictureShape::kUnknown) return false;
    if (shape == PictureShape::kSquare || monitor.width == monitor.height) return true;
    return (monitor.height > monitor.width) == (shape == PictureShape::kPortrait);
}

ScreenRect BoundingBox(const std::vector<MonitorArea>& monitors) {
    if (monitors.empty()) return {};
    std::int32_t left = monitors[0].rect.left, top = monitors[0].rect.top;
    std::int32_t right = left + monitors[0].rect.width, bottom = top + monitors[0].rect.height;
    for (const MonitorArea& m : monitors) {
        left = std::min(left, m.rect.left);
        top = std::min(top, m.rect.top);
        right = std::max(right, m.rect.left + m.rect.width);
        bottom = std::max(bottom, m.rect.top + m.rect.height);
    }
    return {left, top, right - left, bottom - top};
}

std::string MonitorBitmapName(std::size_t k) {
    return std::string(kMonitorBitmapPrefix) + std::to_string(k) + ".bmp";
}

bool IsMonitorBitmapName(std::string_view name) {
    if (!name.starts_with(kMonitorBitmapPrefix) || !name.ends_with(".bmp")) return false;
    const std::string_view digits =
        name.substr(kMonitorBitmapPrefix.size(), name.size() - kMonitorBitmapPrefix.size() - 4);
    return !digits.empty() && digits.size() <= 4 &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void ComposeMonitors(MonitorPictures& canvas, const std::vector<MonitorArea>& monitors,
                     const std::vector<std::string>& bitmaps, const std::string& mode,
                     const std::string& output) {
    const ScreenRect box = BoundingBox(monitors);
    const ScreenRect whole{0, 0, box.width, box.height};
    // Tiled from the origin, the screen's pixel (x, y) shows the canvas's (x mod width,
    // y mod height): each monitor's picture goes there, and one whose rectangle then
    // reaches past the canvas's edge is drawn in up to four pieces, wrapped round.
    const std::int32_t dx = Modulo(box.left, box.width);
    const std::int32_t dy = Modulo(box.top, box.height);
    canvas.Start(box.width, box.height);
    for (std::size_t k = 0; k < monitors.size() && k < bitmaps.size(); ++k) {
        const ScreenRect size = canvas.Open(bitmaps[k]);
        const ScreenRect& m = monitors[k].rect;
        for (const std::int32_t wrapX : {0, -box.width}) {
            for (const std::int32_t wrapY : {0, -box.height}) {
                const ScreenRect area{m.left - box.left + dx + wrapX, m.top - box.top + dy + wrapY,
                                      m.width, m.height};
                const ScreenRect clip = Intersection(area, whole);
                if (!clip.Empty()) Place(canvas, size, area, clip, mode);
            }
        }
    }
    canvas.Save(output);
}

}  // namespace pt
