#include "converters/win32/WicReader.h"

#include <propvarutil.h>
#include <wincodec.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pt::wic {

namespace {

using codec::Status;

template <typename T>
struct Com {
    T* p = nullptr;
    ~Com() {
        if (p) p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

// The frame to take: for an icon the entry of the most pixels (the first of those), for
// other formats the first.
UINT LargestIcon(IWICBitmapDecoder* decoder) {
    GUID container{};
    UINT count = 0;
    if (FAILED(decoder->GetContainerFormat(&container)) ||
        !IsEqualGUID(container, GUID_ContainerFormatIco) || FAILED(decoder->GetFrameCount(&count)))
        return 0;
    UINT best = 0;
    std::uint64_t bestArea = 0;
    for (UINT i = 0; i < count; ++i) {
        Com<IWICBitmapFrameDecode> frame;
        UINT w = 0, h = 0;
        if (FAILED(decoder->GetFrame(i, &frame)) || FAILED(frame->GetSize(&w, &h))) continue;
        if (std::uint64_t{w} * h > bestArea) {
            best = i;
            bestArea = std::uint64_t{w} * h;
        }
    }
    return best;
}

// A sample laid over black by its alpha, as the other decoders do.
BYTE Over(BYTE c, BYTE alpha) {
    return static_cast<BYTE>((c * alpha + 127) / 255);
}

// A 16-bit value of the metadata, or -1.
int Metadata16(IWICMetadataQueryReader* query, const wchar_t* name) {
    PROPVARIANT value;
    PropVariantInit(&value);
    int v = -1;
    if (SUCCEEDED(query->GetMetadataByName(name, &value)) && value.vt == VT_UI2) v = value.uiVal;
    PropVariantClear(&value);
    return v;
}

// The EXIF orientation (1 to 8) of the frame, 1 when it has none.
int Orientation(IWICBitmapFrameDecode* frame) {
    Com<IWICMetadataQueryReader> query;
    if (FAILED(frame->GetMetadataQueryReader(&query))) return 1;
    for (const wchar_t* name : {L"/app1/ifd/{ushort=274}", L"/ifd/{ushort=274}"}) {
        const int orientation = Metadata16(query.p, name);
        if (orientation >= 1 && orientation <= 8) return orientation;
    }
    return 1;
}

// Where a GIF's first frame lies on its logical screen.
struct Screen {
    UINT width = 0, height = 0, left = 0, top = 0;
};

// The logical screen of a GIF, grown to hold a first frame that reaches past it; the
// frame's own size for other formats, or when WIC does not say.
Screen ScreenOf(IWICBitmapDecoder* decoder, IWICBitmapFrameDecode* frame, UINT width, UINT height) {
    Screen s{width, height};
    GUID container{};
    if (FAILED(decoder->GetContainerFormat(&container)) ||
        !IsEqualGUID(container, GUID_ContainerFormatGif))
        return s;
    Com<IWICMetadataQueryReader> file, image;
    if (FAILED(decoder->GetMetadataQueryReader(&file)) ||
        FAILED(frame->GetMetadataQueryReader(&image)))
        return s;
    const int w = Metadata16(file.p, L"/logscrdesc/Width");
    const int h = Metadata16(file.p, L"/logscrdesc/Height");
    const int left = Metadata16(image.p, L"/imgdesc/Left");
    const int top = Metadata16(image.p, L"/imgdesc/Top");
    if (w < 0 || h < 0 || left < 0 || top < 0) return s;
    s.left = static_cast<UINT>(left);
    s.top = static_cast<UINT>(top);
    s.width = std::max(static_cast<UINT>(w), s.left + width);
    s.height = std::max(static_cast<UINT>(h), s.top + height);
    return s;
}

// The frame's pixels (32-bit, over black) laid onto the black screen.
Status PutOnScreen(const std::vector<BYTE>& pixels, UINT width, UINT height, const Screen& screen,
                   codec::ImageSink& out) {
    if (Status s = codec::CheckDimensions(screen.width, screen.height); s != codec::kOk) return s;
    if (Status s = out.Begin(screen.width, screen.height); s != codec::kOk) return s;
    for (UINT y = 0; y < screen.height; ++y) {
        std::uint8_t* row = out.Row();
        std::memset(row, 0, std::size_t{screen.width} * 3);
        if (y >= screen.top && y - screen.top < height) {
            const BYTE* p = pixels.data() + std::size_t{y - screen.top} * width * 4;
            std::uint8_t* q = row + std::size_t{screen.left} * 3;
            for (UINT x = 0; x < width; ++x, p += 4, q += 3) {
                q[0] = Over(p[0], p[3]);
                q[1] = Over(p[1], p[3]);
                q[2] = Over(p[2], p[3]);
            }
        }
        if (Status s = out.PutRow(y); s != codec::kOk) return s;
    }
    return codec::kOk;
}

Status Decode(const std::wstring& path, codec::ImageSink& out) {
    Com<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))))
        return codec::kUnsupported;
    Com<IWICBitmapDecoder> decoder;
    const HRESULT opened = factory->CreateDecoderFromFilename(
        path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand, &decoder);
    if (opened == WINCODEC_ERR_COMPONENTNOTFOUND) return codec::kUnsupported;
    if (FAILED(opened)) return codec::kUnreadable;
    Com<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(LargestIcon(decoder.p), &frame))) return codec::kUnreadable;
    UINT width = 0, height = 0;
    if (FAILED(frame->GetSize(&width, &height))) return codec::kUnreadable;
    if (Status s = codec::CheckDimensions(width, height); s != codec::kOk) return s;
    Com<IWICBitmapSource> bgra;
    if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.p, &bgra)))
        return codec::kUnsupported;
    const std::size_t stride = std::size_t{width} * 4;
    std::vector<BYTE> pixels(stride * height);
    if (FAILED(bgra->CopyPixels(nullptr, static_cast<UINT>(stride),
                                static_cast<UINT>(pixels.size()), pixels.data())))
        return codec::kUnreadable;

    const Screen screen = ScreenOf(decoder.p, frame.p, width, height);
    if (screen.width != width || screen.height != height)
        return PutOnScreen(pixels, width, height, screen, out);

    // Orientations 5 to 8 swap the sides; each output pixel (x, y) comes from a source one.
    const int orientation = Orientation(frame.p);
    const bool swap = orientation >= 5;
    const UINT outW = swap ? height : width, outH = swap ? width : height;
    if (Status s = out.Begin(outW, outH); s != codec::kOk) return s;
    for (UINT y = 0; y < outH; ++y) {
        std::uint8_t* row = out.Row();
        for (UINT x = 0; x < outW; ++x) {
            UINT sx = x, sy = y;
            switch (orientation) {
                case 2:
                    sx = width - 1 - x;
                    break;
                case 3:
                    sx = width - 1 - x;
                    sy = height - 1 - y;
                    break;
                case 4:
                    sy = height - 1 - y;
                    break;
                case 5:
                    sx = y;
                    sy = x;
                    break;
                case 6:
                    sx = y;
                    sy = height - 1 - x;
                    break;
                case 7:
                    sx = width - 1 - y;
                    sy = height - 1 - x;
                    break;
                case 8:
                    sx = width - 1 - y;
                    sy = x;
                    break;
                default:
                    break;
            }
            const BYTE* p = pixels.data() + sy * stride + std::size_t{sx} * 4;
            std::uint8_t* q = row + std::size_t{x} * 3;  // blue, green, red over black
            q[0] = Over(p[0], p[3]);
            q[1] = Over(p[1], p[3]);
            q[2] = Over(p[2], p[3]);
        }
        if (Status s = out.PutRow(y); s != codec::kOk) return s;
    }
    return codec::kOk;
}

}  // namespace

Status ReadPicture(const char* path, codec::ImageSink& out) {
    const int n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (n <= 0) return codec::kUnreadable;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), n);
    wide.resize(static_cast<std::size_t>(n - 1));
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return codec::kUnreadable;
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const Status s = Decode(wide, out);
    if (SUCCEEDED(com)) CoUninitialize();
    return s;
}

}  // namespace pt::wic
