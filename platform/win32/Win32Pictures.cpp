#include "platform/win32/Win32Pictures.h"

#include <algorithm>
#include <cstring>

#include "codec/ByteReader.h"
#include "codec/Complete.h"
#include "codec/CompleteJpeg.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Dispatch.h"
#include "platform/win32/Win32Errors.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Text.h"
#include "shared/RuntimeError.h"

namespace pt::win32 {

namespace {

template <typename T>
struct Released {
    T* p = nullptr;
    ~Released() {
        if (p) p->Release();
    }
};

// The picture drawn into a 24-bit bitmap of its own size, as the bytes of a Windows bitmap
// file. (IPicture::SaveAsFile keeps a loaded GIF or JPEG picture in its own format, which
// would leave a file of that format under the bitmap's name.)
std::string BitmapFileOf(Win32Api& api, IPicture& picture) {
    Gdi32& g = api.gdi32;
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    picture.get_Width(&hmWidth);
    picture.get_Height(&hmHeight);
    SHORT type = PICTYPE_NONE;
    picture.get_Type(&type);
    int width = 0, height = 0;
    OLE_HANDLE handle = 0;
    BITMAP info = {};
    if (type == PICTYPE_BITMAP && SUCCEEDED(picture.get_Handle(&handle)) &&
        g.GetObjectW(reinterpret_cast<HGDIOBJ>(static_cast<UINT_PTR>(handle)), sizeof info,
                     &info)) {
        width = info.bmWidth;
        height = info.bmHeight;
    } else {
        HDC screen = api.user32.GetDC(nullptr);
        width = MulDiv(hmWidth, g.GetDeviceCaps(screen, LOGPIXELSX), 2540);
        height = MulDiv(hmHeight, g.GetDeviceCaps(screen, LOGPIXELSY), 2540);
        api.user32.ReleaseDC(nullptr, screen);
    }
    if (width <= 0 || height <= 0) throw RuntimeError(kInvalidPicture);

    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;  // bottom-up, as the file keeps it
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    header.biSizeImage = stride * static_cast<DWORD>(height);
    void* bits = nullptr;
    HDC dc = g.CreateCompatibleDC(nullptr);
    HBITMAP bitmap = g.CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                        &bits, nullptr, 0);
    if (!dc || !bitmap) {
        if (bitmap) g.DeleteObject(bitmap);
        if (dc) g.DeleteDC(dc);
        throw RuntimeError(kOutOfMemory);
    }
    HGDIOBJ old = g.SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    api.user32.FillRect(dc, &all, static_cast<HBRUSH>(g.GetStockObject(WHITE_BRUSH)));
    const HRESULT hr =
        picture.Render(dc, 0, 0, width, height, 0, hmHeight, hmWidth, -hmHeight, nullptr);
    g.GdiFlush();
    std::string file;
    if (SUCCEEDED(hr)) {
        BITMAPFILEHEADER head = {};
        head.bfType = 0x4D42;  // "BM"
        head.bfOffBits = sizeof head + sizeof header;
        head.bfSize = head.bfOffBits + header.biSizeImage;
        file.append(reinterpret_cast<const char*>(&head), sizeof head);
        file.append(reinterpret_cast<const char*>(&header), sizeof header);
        file.append(static_cast<const char*>(bits), header.biSizeImage);
    }
    g.SelectObject(dc, old);
    g.DeleteObject(bitmap);
    g.DeleteDC(dc);
    if (FAILED(hr)) throw ErrorFromHResult(hr);
    return file;
}

// A file opened for reading by its wide name, read at offsets.
class HandleSource : public codec::ByteSource {
public:
    HandleSource(Kernel32& k, HANDLE file, std::uint64_t size) : k_(k), file_(file), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* dst, std::size_t n) override {
        std::size_t done = 0;
        while (done < n) {
            OVERLAPPED at = {};
            at.Offset = static_cast<DWORD>(offset + done);
            at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
            DWORD got = 0;
            if (!k_.ReadFile(file_, dst + done, want, &got, &at) || got == 0) break;
            done += got;
        }
        return done;
    }

private:
    Kernel32& k_;
    HANDLE file_;
    std::uint64_t size_;
};

// The converters' completeness check (Complete.h) on the file, its format told from its
// own bytes, and for a JPEG the check of its scan data (CompleteJpeg.h): every loader runs
// it first, as the system's loaders fill in a picture cut short or damaged in its pixels
// and take as long as a hostile one asks. Raises the file's error when it cannot be
// opened or measured.
codec::Status CheckFile(Kernel32& k, const std::wstring& path) {
    HANDLE file = k.CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw ErrorFromWin32(k.GetLastError());
    LARGE_INTEGER size = {};
    if (!k.GetFileSizeEx(file, &size)) {
        const DWORD code = k.GetLastError();
        k.CloseHandle(file);
        throw ErrorFromWin32(code);
    }
    HandleSource source(k, file, static_cast<std::uint64_t>(size.QuadPart));
    codec::ByteReader in(source);
    const codec::PictureFormat format = codec::SniffFormat(in);
    codec::Status s = codec::CheckPicture(format, in);
    // The system's loaders fill in a JPEG scan that is cut or corrupt, too.
    if (s == codec::kOk && format == codec::PictureFormat::kJpeg) s = codec::CheckJpegScans(in);
    k.CloseHandle(file);
    return s;
}

}  // namespace

Win32Picture::~Win32Picture() {
    if (object_) object_->Release();
}

PicturePtr Win32PictureFiles::LoadPicture(const std::string& path) {
    StartComOnce(api_.ole32);
    std::wstring wide = WideFromUtf8(api_.kernel32, path);
    const DWORD attributes = api_.kernel32.GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw RuntimeError(kFileNotFound);
    switch (CheckFile(api_.kernel32, wide)) {
        case codec::kOk:
            break;
        case codec::kTooLarge:
            throw RuntimeError(kOutOfMemory);
        default:
            throw RuntimeError(kInvalidPicture);
    }
    void* object = nullptr;
    const HRESULT hr =
        api_.oleaut32.OleLoadPicturePath(wide.data(), nullptr, 0, 0, IID_IPicture, &object);
    if (FAILED(hr) || !object) throw ErrorFromHResult(FAILED(hr) ? hr : CTL_E_INVALIDPICTURE);
    return std::make_shared<Win32Picture>(static_cast<IUnknown*>(object));
}

bool Win32PictureFiles::IsWholePicture(const std::string& path) {
    return CheckFile(api_.kernel32, WideFromUtf8(api_.kernel32, path)) == codec::kOk;
}

void Win32PictureFiles::SavePicture(const PicturePtr& picture, const std::string& path) {
    if (!picture) throw RuntimeError(kObjectNotSet);
    auto* own = dynamic_cast<Win32Picture*>(picture.get());
    if (!own || !own->object()) throw RuntimeError(kInvalidPicture);
    Kernel32& k = api_.kernel32;
    AnsiFromUtf8(k, path);  // a path the code page cannot hold is refused before any work

    Released<IPicture> ipicture;
    HRESULT hr = own->object()->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&ipicture.p));
    if (FAILED(hr)) throw ErrorFromHResult(hr);
    const std::string data = BitmapFileOf(api_, *ipicture.p);

    ReplaceFileBytes(k, path, data, kPathNotFound);
}

std::int32_t Win32GdiPlus::Startup(std::uintptr_t& token, const GdiplusStartupInput& input,
                                   std::uint32_t* output) {
    const GdiPlus::StartupInput record = {input.version, input.debugEventCallback,
                                          input.suppressBackgroundThread ? TRUE : FALSE,
                                          input.suppressExternalCodecs ? TRUE : FALSE};
    ULONG_PTR got = 0;
    const int status = api_.gdiplus.GdiplusStartup(&got, &record, output);
    if (status == 0) token = got;
    return status;
}

std::int32_t Win32GdiPlus::CreateBitmapFromFile(const std::string& path, FallbackBitmap& bitmap) {
    std::wstring wide;
    try {
        wide = WideFromUtf8(api_.kernel32, path);
    } catch (const RuntimeError&) {
        return 2;  // InvalidParameter
    }
    try {
        switch (CheckFile(api_.kernel32, wide)) {
            case codec::kOk:
                break;
            case codec::kTooLarge:
                return 3;  // OutOfMemory
            default:
                return 2;  // InvalidParameter, as for a damaged picture
        }
    } catch (const RuntimeError&) {
        return 10;  // FileNotFound
    }
    void* made = nullptr;
    const int status = api_.gdiplus.GdipCreateBitmapFromFile(wide.c_str(), &made);
    if (status == 0) bitmap = static_cast<FallbackBitmap>(made);
    return status;
}

std::int32_t Win32GdiPlus::CreateHBitmapFromBitmap(FallbackBitmap bitmap, BitmapHandle& handle,
                                                   std::uint32_t background) {
    HBITMAP made = nullptr;
    const int status = api_.gdiplus.GdipCreateHBITMAPFromBitmap(bitmap, &made, background);
    if (status == 0) handle = reinterpret_cast<BitmapHandle>(made);
    return status;
}

std::int32_t Win32GdiPlus::DisposeImage(FallbackBitmap bitmap) {
    return api_.gdiplus.GdipDisposeImage(bitmap);
}

void Win32GdiPlus::Shutdown(std::uintptr_t token) {
    api_.gdiplus.GdiplusShutdown(token);
}

std::int32_t Win32PictureFactory::CreatePictureIndirect(const PictureDescription& description,
                                                        const InterfaceId& interfaceId,
                                                        std::int32_t own, PicturePtr& picture) {
    StartComOnce(api_.ole32);
    // The platform's record: size, type, the handle, the palette, the rest of its union.
    static_assert(sizeof(PICTDESC) == 20, "the 20-byte picture description of this build");
    PICTDESC record;
    std::memset(&record, 0, sizeof record);
    record.cbSizeofstruct = description.size;
    record.picType = description.type;
    record.bmp.hbitmap = reinterpret_cast<HBITMAP>(description.bitmap);
    record.bmp.hpal = reinterpret_cast<HPALETTE>(description.palette);
    GUID iid;
    iid.Data1 = interfaceId.data1;
    iid.Data2 = interfaceId.data2;
    iid.Data3 = interfaceId.data3;
    std::memcpy(iid.Data4, interfaceId.data4, 8);
    void* object = nullptr;
    const HRESULT hr =
        api_.olepro32.OleCreatePictureIndirect(&record, iid, own != 0 ? TRUE : FALSE, &object);
    picture = SUCCEEDED(hr) && object
                  ? std::make_shared<Win32Picture>(static_cast<IUnknown*>(object))
                  : nullptr;
    return hr;
}

}  // namespace pt::win32
