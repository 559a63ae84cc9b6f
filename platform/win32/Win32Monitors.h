// The monitors of the Windows desktop (EnumDisplayMonitors, in virtual-screen pixels: the
// primary's top-left corner is the origin) and the bitmap composed over them with GDI.
#pragma once

#include "platform/win32/Win32Api.h"
#include "shared/services/Monitors.h"

namespace pt::win32 {

class Win32Monitors : public Monitors {
public:
    explicit Win32Monitors(Win32Api& api) : api_(api) {}
    std::vector<MonitorArea> List() override;

private:
    Win32Api& api_;
};

// A picture's shape is read with the Windows Imaging Component (its size and the EXIF
// orientation, the pixels not decoded; unknown for every format it has no decoder for and
// on a system without it). The canvas is a 32-bit DIB section; each monitor's bitmap is
// read with LoadImageW and drawn with StretchBlt (halftone when scaled); the canvas is
// written through the codec's bitmap writer.
class Win32MonitorPictures : public MonitorPictures {
public:
    explicit Win32MonitorPictures(Win32Api& api) : api_(api) {}
    ~Win32MonitorPictures() override;

    PictureShape ShapeOf(const std::string& path) override;
    void Start(std::int32_t width, std::int32_t height) override;
    ScreenRect Open(const std::string& path) override;
    void Draw(const ScreenRect& target, const ScreenRect& clip) override;
    void Save(const std::string& path) override;

private:
    void Release();

    Win32Api& api_;
    HDC canvasDc_ = nullptr;
    HBITMAP canvas_ = nullptr;
    HGDIOBJ canvasOld_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
    std::int32_t width_ = 0, height_ = 0;
    HBITMAP picture_ = nullptr;
    std::int32_t pictureWidth_ = 0, pictureHeight_ = 0;
};

}  // namespace pt::win32
