// The changer's file-system helper: attributes of one entry and the copy over an
// existing file, through one shared file-system object per run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shared/services/FileSystemObject.h"

namespace pt {

class GetAttr {
public:
    explicit GetAttr(FileSystemObjectFactory& factory) : factory_(factory) {}
    GetAttr(const GetAttr&) = delete;
    GetAttr& operator=(const GetAttr&) = delete;

    // Creates a new shared object, replacing an earlier one. Raises the
    // cannot-create-object error when the component is missing.
    void CreateFileSystem();
    // Releases the shared object.
    void ReleaseFileSystem();

    // The three operations below raise the object-not-set error outside the window
    // between CreateFileSystem and ReleaseFileSystem, and pass every error of the object.

    // The attribute bits of the folder or file at the path (not narrowed: file systems
    // set bits above 16 bits too).
    std::int32_t GetPathAttributes(const std::string& path);
    void SetPathAttributes(const std::string& path, std::int32_t attributes);
    // Copies source to destination, replacing a file that is already there. Raises the
    // permission-denied error for a read-only destination, the path/file-access error for
    // a source that is not a regular file, and the invalid-picture error for one of more
    // than `maxBytes` bytes (see FileSystemObject::CopyFile).
    void CopyFileOver(const std::string& source, const std::string& destination,
                      std::uint64_t maxBytes = kAnyFileSize);

private:
    FileSystemObject& Shared();
    std::unique_ptr<FileSystemItem> Item(const std::string& path);

    FileSystemObjectFactory& factory_;
    std::unique_ptr<FileSystemObject> sharedFileSystem_;
};

}  // namespace pt
