// The file-system object on Windows: the scripting component "Scripting.FileSystemObject",
// created by its class name and called by member name through IDispatch.
#pragma once

#include <memory>
#include <string>

#include "shared/services/FileSystemObject.h"

namespace pt::win32 {

class Dispatch;
class Win32Api;

inline constexpr const char* kFileSystemObjectClass = "Scripting.FileSystemObject";

class Win32FileSystemObject : public FileSystemObject {
public:
    Win32FileSystemObject(Win32Api& api, std::unique_ptr<Dispatch> object);
    ~Win32FileSystemObject() override;

    bool FolderExists(const std::string& path) override;
    std::unique_ptr<FileSystemItem> GetFolder(const std::string& path) override;
    std::unique_ptr<FileSystemItem> GetFile(const std::string& path) override;
    // The component's CopyFile. The source is opened first and checked on its handle (a
    // file on a disk, not a device or a pipe; its size within `maxBytes`) and held open,
    // others allowed to read it but neither to write, rename nor delete it, until the
    // component has copied it: what was checked is what is copied. A read-only
    // destination is refused before the copy, as Windows refuses it, also where the
    // platform would let the process write it.
    void CopyFile(const std::string& source, const std::string& destination, bool overwrite,
                  std::uint64_t maxBytes) override;

private:
    std::unique_ptr<FileSystemItem> Item(const wchar_t* member, const std::string& path);

    Win32Api& api_;
    std::unique_ptr<Dispatch> object_;
};

class Win32FileSystemObjectFactory : public FileSystemObjectFactory {
public:
    // `className` is the component's class name; tests give one that does not exist.
    explicit Win32FileSystemObjectFactory(Win32Api& api,
                                          std::string className = kFileSystemObjectClass)
        : api_(api), className_(std::move(className)) {}

    // Initialises COM for the thread once, then looks the class up by name
    // (CLSIDFromProgID) and creates it (CoCreateInstance). Any failure raises the
    // cannot-create-object error.
    std::unique_ptr<FileSystemObject> Create() override;

private:
    Win32Api& api_;
    std::string className_;
};

}  // namespace pt::win32
