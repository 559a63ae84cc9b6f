#include "Win32Pictures.h"

#include <cstring>

#include "RuntimeError.h"
#include "Win32Api.h"
#include "Win32Errors.h"
#include "Win32Text.h"

namespace pt::win32 {

namespace {

// COM for the thread, as the file-system object's factory starts it; once is enough.
void StartCom(Win32Api& api) {
    static thread_local bool started = false;
    if (started) return;
    const HRESULT hr = api.ole32.CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    started = SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
}

template <typename T>
struct Released {
    T* p = nullptr;
    ~Released() {
        if (p) p->Release();
    }
};

}  // namespace

Win32Picture::~Win32Picture() {
    if (object_) object_->Release();
}

PicturePtr Win32PictureFiles::LoadPicture(const std::string& path) {
    StartCom(api_);
    std::wstring wide = WideFromUtf8(api_.kernel32, path);
    const DWORD attributes = api_.kernel32.GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw RuntimeError(kFileNotFound);
    void* object = nullptr;
    const HRESULT hr = api_.oleaut32.OleLoadPicturePath(wide.data(), nullptr, 0, 0, IID_IPicture,
                                                        &object);
    if (FAILED(hr) || !object) throw ErrorFromHResult(FAILED(hr) ? hr : CTL_E_INVALIDPICTURE);
    return std::make_shared<Win32Picture>(static_cast<IUnknown*>(object));
}

void Win32PictureFiles::SavePicture(const PicturePtr& picture, const std::string& path) {
    if (!picture) throw RuntimeError(kObjectNotSet);
    auto* own = dynamic_cast<Win32Picture*>(picture.get());
    if (!own || !own->object()) throw RuntimeError(kInvalidPicture);
    Kernel32& k = api_.kernel32;
    const std::string ansi = AnsiFromUtf8(k, path);

    Released<IPicture> ipicture;
    HRESULT hr = own->object()->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&ipicture.p));
    if (FAILED(hr)) throw ErrorFromHResult(hr);
    Released<IStream> stream;
    hr = api_.ole32.CreateStreamOnHGlobal(nullptr, TRUE, &stream.p);
    if (FAILED(hr)) throw ErrorFromHResult(hr);
    LONG size = 0;
    hr = ipicture.p->SaveAsFile(stream.p, TRUE, &size);
    if (FAILED(hr)) throw ErrorFromHResult(hr);
    HGLOBAL memory = nullptr;
    api_.ole32.GetHGlobalFromStream(stream.p, &memory);
    const char* bytes = static_cast<const char*>(k.GlobalLock(memory));
    if (!bytes) throw RuntimeError(kOutOfMemory);
    const std::string data(bytes, static_cast<std::size_t>(size));
    k.GlobalUnlock(memory);

    // A temporary file beside the destination, then moved over it in one step.
    const std::size_t cut = ansi.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? "." : ansi.substr(0, cut + 1);
    char temp[MAX_PATH] = {};
    if (!k.GetTempFileNameA(folder.c_str(), "ptp", 0, temp))
        throw ErrorFromWin32(k.GetLastError(), kPathNotFound);
    HANDLE file = k.CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = k.GetLastError();
        k.DeleteFileA(temp);
        throw ErrorFromWin32(code, kPathNotFound);
    }
    DWORD written = 0;
    const BOOL ok = k.WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written,
                                nullptr) &&
                    written == data.size() && k.FlushFileBuffers(file);
    const DWORD writeCode = k.GetLastError();
    k.CloseHandle(file);
    if (!ok || !k.MoveFileExA(temp, ansi.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = ok ? k.GetLastError() : writeCode;
        k.DeleteFileA(temp);
        throw ErrorFromWin32(code, kPathNotFound);
    }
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
    StartCom(api_);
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
