#include "platform/win32/Win32Monitors.h"

#include <wincodec.h>

#include <cerrno>
#include <utility>

#include "codec/BmpWriter.h"
#include "platform/win32/Win32Dispatch.h"
#include "platform/win32/Win32Text.h"
#include "shared/RuntimeError.h"

namespace pt::win32 {

namespace {

struct Enumeration {
    Win32Api* api;
    std::vector<MonitorArea>* out;
};

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto* e = reinterpret_cast<Enumeration*>(data);
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    if (!e->api->user32.GetMonitorInfoW(monitor, &info)) return TRUE;
    const RECT& r = info.rcMonitor;
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    e->out->push_back({{r.left, r.top, r.right - r.left, r.bottom - r.top},
                       (info.dwFlags & MONITORINFOF_PRIMARY) != 0,
                       Utf8FromWide(e->api->kernel32, info.szDevice)});
    return TRUE;
}

template <typename T>
struct Com {
    T* p = nullptr;
    ~Com() {
        if (p) p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

// The EXIF orientation (1 to 8) that the frame records, 1 when it records none.
int Orientation(Ole32& ole32, IWICBitmapFrameDecode* frame) {
    Com<IWICMetadataQueryReader> query;
    if (FAILED(frame->GetMetadataQueryReader(&query))) return 1;
    for (const wchar_t* name : {L"/app1/ifd/{ushort=274}", L"/ifd/{ushort=274}"}) {
        PROPVARIANT value;
        PropVariantInit(&value);
        int orientation = 0;
        if (SUCCEEDED(query->GetMetadataByName(name, &value)) && value.vt == VT_UI2) {
            orientation = value.uiVal;
        }
        ole32.PropVariantClear(&value);
        if (orientation >= 1 && orientation <= 8) return orientation;
    }
    return 1;
}

}  // namespace

std::vector<MonitorArea> Win32Monitors::List() {
    std::vector<MonitorArea> out;
    Enumeration e{&api_, &out};
    try {
        if (!api_.user32.EnumDisplayMonitors(nullptr, nullptr, &AddMonitor,
                                             reinterpret_cast<LPARAM>(&e))) {
            return {};
        }
    } catch (const RuntimeError&) {
        return {};  // a system without the function: one monitor
    }
    return out;
}

PictureShape Win32MonitorPictures::ShapeOf(const std::string& path) {
    try {
        StartComOnce(api_.ole32);
        Com<IWICImagingFactory> factory;
        if (FAILED(api_.ole32.CoCreateInstance(CLSID_WICImagingFactory, nullptr,
                                               CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                               reinterpret_cast<void**>(&factory)))) {
            return PictureShape::kUnknown;
        }
        // Metadata on demand: the header and the orientation, never the pixels.
        Com<IWICBitmapDecoder> decoder;
        Com<IWICBitmapFrameDecode> frame;
        UINT width = 0, height = 0;
        if (FAILED(factory->CreateDecoderFromFilename(WideFromUtf8(api_.kernel32, path).c_str(),
                                                      nullptr, GENERIC_READ,
                                                      WICDecodeMetadataCacheOnDemand, &decoder)) ||
            FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetSize(&width, &height)) ||
            width == 0 || height == 0) {
            return PictureShape::kUnknown;
        }
        // Orientations 5 to 8 turn the picture by a quarter.
        if (Orientation(api_.ole32, frame.p) >= 5) std::swap(width, height);
        if (width == height) return PictureShape::kSquare;
        return width > height ? PictureShape::kLandscape : PictureShape::kPortrait;
    } catch (const RuntimeError&) {
        return PictureShape::kUnknown;  // a system without COM or a path it cannot carry
    }
}

Win32MonitorPictures::~Win32MonitorPictures() {
    Release();
}

void Win32MonitorPictures::Release() {
    if (picture_) api_.gdi32.DeleteObject(picture_);
    picture_ = nullptr;
    if (canvasDc_) {
        api_.gdi32.SelectObject(canvasDc_, canvasOld_);
        api_.gdi32.DeleteDC(canvasDc_);
    }
    if (canvas_) api_.gdi32.DeleteObject(canvas_);
    canvasDc_ = nullptr;
    canvas_ = nullptr;
    pixels_ = nullptr;
}

void Win32MonitorPictures::Start(std::int32_t width, std::int32_t height) {
    Release();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    canvas_ = api_.gdi32.CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    canvasDc_ = api_.gdi32.CreateCompatibleDC(nullptr);
    if (!canvas_ || !canvasDc_ || !bits) {
        Release();
        throw RuntimeError(kOutOfMemory);
    }
    canvasOld_ = api_.gdi32.SelectObject(canvasDc_, canvas_);
    pixels_ = static_cast<std::uint32_t*>(bits);  // zeroed by the system: black
    width_ = width;
    height_ = height;
}

ScreenRect Win32MonitorPictures::Open(const std::string& path) {
    if (picture_) api_.gdi32.DeleteObject(picture_);
    picture_ = static_cast<HBITMAP>(
        api_.user32.LoadImageW(nullptr, WideFromUtf8(api_.kernel32, path).c_str(), IMAGE_BITMAP, 0,
                               0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!picture_) {
        const DWORD code = api_.kernel32.GetLastError();
        throw RuntimeError(code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
                               ? kFileNotFound
                               : kInvalidPicture);
    }
    BITMAP bm{};
    api_.gdi32.GetObjectW(picture_, sizeof(bm), &bm);
    pictureWidth_ = bm.bmWidth;
    pictureHeight_ = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    return {0, 0, pictureWidth_, pictureHeight_};
}

void Win32MonitorPictures::Draw(const ScreenRect& target, const ScreenRect& clip) {
    if (!canvasDc_ || !picture_) return;
    HDC source = api_.gdi32.CreateCompatibleDC(nullptr);
    if (!source) return;
    HGDIOBJ old = api_.gdi32.SelectObject(source, picture_);
    HRGN region = api_.gdi32.CreateRectRgn(clip.left, clip.top, clip.left + clip.width,
                                           clip.top + clip.height);
    api_.gdi32.SelectClipRgn(canvasDc_, region);
    const bool scaled = target.width != pictureWidth_ || target.height != pictureHeight_;
    api_.gdi32.SetStretchBltMode(canvasDc_, scaled ? HALFTONE : COLORONCOLOR);
    api_.gdi32.SetBrushOrgEx(canvasDc_, 0, 0, nullptr);
    api_.gdi32.StretchBlt(canvasDc_, target.left, target.top, target.width, target.height, source,
                          0, 0, pictureWidth_, pictureHeight_, SRCCOPY);
    api_.gdi32.SelectClipRgn(canvasDc_, nullptr);
    if (region) api_.gdi32.DeleteObject(region);
    api_.gdi32.SelectObject(source, old);
    api_.gdi32.DeleteDC(source);
}

void Win32MonitorPictures::Save(const std::string& path) {
    if (!pixels_) throw RuntimeError(kInvalidPicture);
    api_.gdi32.GdiFlush();
    codec::BmpFile bitmap(AnsiFromUtf8(api_.kernel32, path));
    codec::Status status = bitmap.Begin(width_, height_);
    // Bottom row first: the file is then written front to back.
    for (std::int32_t y = height_ - 1; status == codec::kOk && y >= 0; --y) {
        const std::uint32_t* from = pixels_ + static_cast<std::size_t>(y) * width_;
        std::uint8_t* to = bitmap.Row();
        for (std::int32_t x = 0; x < width_; ++x, to += 3) {
            to[0] = static_cast<std::uint8_t>(from[x]);
            to[1] = static_cast<std::uint8_t>(from[x] >> 8);
            to[2] = static_cast<std::uint8_t>(from[x] >> 16);
        }
        status = bitmap.PutRow(static_cast<std::uint32_t>(y));
    }
    if (status == codec::kOk) status = bitmap.Commit();
    if (status == codec::kTooLarge) throw RuntimeError(kOutOfMemory);
    if (status != codec::kOk) {
        throw RuntimeError(bitmap.error() == EACCES ? kPermissionDenied : kDeviceIoError);
    }
}

}  // namespace pt::win32
