// The file-system object: attribute read and write of one entry, and the file copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pt {

// The byte limit of a copy that takes a file of any size.
inline constexpr std::uint64_t kAnyFileSize = UINT64_MAX;

// One file or folder got from the object.
class FileSystemItem {
public:
    virtual ~FileSystemItem() = default;
    // The attribute bits (see Attribute). Raises a RuntimeError when they cannot be read.
    virtual std::int32_t Attributes() = 0;
    // Sets the settable bits (read-only, hidden, system, archive) to `value`; raises a
    // RuntimeError when they cannot be set.
    virtual void SetAttributes(std::int32_t value) = 0;
};

class FileSystemObject {
public:
    FileSystemObject() = default;
    FileSystemObject(const FileSystemObject&) = delete;
    FileSystemObject& operator=(const FileSystemObject&) = delete;
    virtual ~FileSystemObject() = default;

    // True when a folder exists at the path; false for a file or for nothing.
    virtual bool FolderExists(const std::string& path) = 0;
    // The folder at the path; raises the path-not-found error when there is none.
    virtual std::unique_ptr<FileSystemItem> GetFolder(const std::string& path) = 0;
    // The file at the path; raises the file-not-found error when there is none.
    virtual std::unique_ptr<FileSystemItem> GetFile(const std::string& path) = 0;
    // Copies one file. With `overwrite` an existing destination is replaced; a read-only
    // destination raises the permission-denied error, a missing source (or a folder)
    // file-not-found. A source that is not a regular file (a FIFO, socket or device, or a
    // link to one) raises the path/file-access error, and one of more than `maxBytes`
    // bytes the invalid-picture error. Both are checked on the opened source, opened
    // without blocking, before the destination is touched (a source that grows past the
    // limit while it is copied raises the same error), so that no path can block the copy
    // or stream into the destination without end.
    virtual void CopyFile(const std::string& source, const std::string& destination, bool overwrite,
                          std::uint64_t maxBytes) = 0;
};

// Creates file-system objects, as the platform creates a component by its class name.
class FileSystemObjectFactory {
public:
    virtual ~FileSystemObjectFactory() = default;
    // A new object; raises the cannot-create-object error when the component is missing.
    virtual std::unique_ptr<FileSystemObject> Create() = 0;
};

}  // namespace pt
