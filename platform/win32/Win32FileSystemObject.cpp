#include "platform/win32/Win32FileSystemObject.h"

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Dispatch.h"
#include "platform/win32/Win32Errors.h"
#include "platform/win32/Win32Text.h"

namespace pt::win32 {

namespace {

constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                            FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

class Win32Item : public FileSystemItem {
public:
    Win32Item(Win32Api& api, std::unique_ptr<Dispatch> object, std::string path)
        : api_(api), object_(std::move(object)), path_(std::move(path)) {}

    // A component that does not implement a folder's Attributes (Wine's answers E_NOTIMPL)
    // is stood in for by the file attributes of the path, which is what the member reads.
    std::int32_t Attributes() override {
        Variant result(api_);
        DispatchFailure failure;
        if (object_->TryCall(L"Attributes", DISPATCH_PROPERTYGET, {}, result, failure)) {
            return result.AsLong();
        }
        if (failure.result != E_NOTIMPL) throw failure.ToError();
        const DWORD a = api_.kernel32.GetFileAttributesW(Wide().c_str());
        if (a == INVALID_FILE_ATTRIBUTES) throw ErrorFromWin32(api_.kernel32.GetLastError());
        return static_cast<std::int32_t>(a);
    }

    // A link (a reparse point) is the entry itself: what it points to is not this entry's
    // to change, so it raises the permission-denied error and nothing changes.
    void SetAttributes(std::int32_t value) override {
        const DWORD now = api_.kernel32.GetFileAttributesW(Wide().c_str());
        if (now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_REPARSE_POINT)) {
            throw RuntimeError(kPermissionDenied);
        }
        Variant result(api_);
        DispatchFailure failure;
        if (object_->TryCall(L"Attributes", DISPATCH_PROPERTYPUT, {DispatchArg::Long(value)},
                             result, failure)) {
            return;
        }
        if (failure.result != E_NOTIMPL) throw failure.ToError();
        DWORD bits = static_cast<DWORD>(value) & kSettable;
        if (bits == 0) bits = FILE_ATTRIBUTE_NORMAL;
        if (!api_.kernel32.SetFileAttributesW(Wide().c_str(), bits)) {
            throw ErrorFromWin32(api_.kernel32.GetLastError());
        }
    }

private:
    std::wstring Wide() { return WideFromUtf8(api_.kernel32, path_); }

    Win32Api& api_;
    std::unique_ptr<Dispatch> object_;
    std::string path_;
};

// The opened source of a copy, closed when the copy has ended.
class SourceHandle {
public:
    SourceHandle(Kernel32& k, HANDLE h) : k_(k), h_(h) {}
    ~SourceHandle() { k_.CloseHandle(h_); }
    SourceHandle(const SourceHandle&) = delete;
    SourceHandle& operator=(const SourceHandle&) = delete;

private:
    Kernel32& k_;
    HANDLE h_;
};

}  // namespace

Win32FileSystemObject::Win32FileSystemObject(Win32Api& api, std::unique_ptr<Dispatch> object)
    : api_(api), object_(std::move(object)) {}

Win32FileSystemObject::~Win32FileSystemObject() = default;

bool Win32FileSystemObject::FolderExists(const std::string& path) {
    Variant result(api_);
    object_->Call(L"FolderExists", DISPATCH_METHOD, {DispatchArg::Text(path)}, result);
    return result.AsBool();
}

std::unique_ptr<FileSystemItem> Win32FileSystemObject::Item(const wchar_t* member,
                                                            const std::string& path) {
    return std::make_unique<Win32Item>(api_, object_->CallObject(member, {DispatchArg::Text(path)}),
                                       path);
}

std::unique_ptr<FileSystemItem> Win32FileSystemObject::GetFolder(const std::string& path) {
    return Item(L"GetFolder", path);
}

std::unique_ptr<FileSystemItem> Win32FileSystemObject::GetFile(const std::string& path) {
    return Item(L"GetFile", path);
}

void Win32FileSystemObject::CopyFile(const std::string& source, const std::string& destination,
                                     bool overwrite, std::uint64_t maxBytes) {
    Kernel32& k = api_.kernel32;
    const HANDLE in = k.CreateFileW(WideFromUtf8(k, source).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        const DWORD err = k.GetLastError();
        // A folder cannot be opened as a file: it is no file, as the component says.
        const DWORD a = k.GetFileAttributesW(WideFromUtf8(k, source).c_str());
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
            throw RuntimeError(kFileNotFound);
        }
        throw ErrorFromWin32(err);
    }
    SourceHandle held(k, in);
    if (k.GetFileType(in) != FILE_TYPE_DISK) throw RuntimeError(kPathFileAccessError);
    LARGE_INTEGER size{};
    if (!k.GetFileSizeEx(in, &size)) throw ErrorFromWin32(k.GetLastError());
    if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) throw RuntimeError(kInvalidPicture);
    if (overwrite) {
        const std::wstring target = WideFromUtf8(k, destination);
        const DWORD a = k.GetFileAttributesW(target.c_str());
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) &&
            !(a & FILE_ATTRIBUTE_DIRECTORY)) {
            // A link at the destination is removed, so that the copy makes a new file
            // there instead of writing through the link.
            if (!k.DeleteFileA(AnsiFromUtf8(k, destination).c_str())) {
                throw ErrorFromWin32(k.GetLastError());
            }
        } else if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) &&
                   !(a & FILE_ATTRIBUTE_DIRECTORY)) {
            throw RuntimeError(kPermissionDenied);
        }
    }
    Variant result(api_);
    object_->Call(
        L"CopyFile", DISPATCH_METHOD,
        {DispatchArg::Text(source), DispatchArg::Text(destination), DispatchArg::Bool(overwrite)},
        result);
}

std::unique_ptr<FileSystemObject> Win32FileSystemObjectFactory::Create() {
    IDispatch* object = nullptr;
    try {
        StartComOnce(api_.ole32);
        const std::wstring name = WideFromUtf8(api_.kernel32, className_);
        CLSID clsid;
        if (FAILED(api_.ole32.CLSIDFromProgID(name.c_str(), &clsid)) ||
            FAILED(api_.ole32.CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, __uuidof(IDispatch),
                                               reinterpret_cast<void**>(&object))) ||
            !object) {
            throw RuntimeError(kCannotCreateObject);
        }
    } catch (const RuntimeError&) {
        throw RuntimeError(kCannotCreateObject);
    }
    return std::make_unique<Win32FileSystemObject>(api_, std::make_unique<Dispatch>(api_, object));
}

}  // namespace pt::win32
