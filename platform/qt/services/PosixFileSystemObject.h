// The file-system object on Linux: a small object over the POSIX calls with the members
// and errors of the scripting object.
#pragma once

#include "shared/services/FileSystemObject.h"

namespace pt::qt {

class PosixFileSystemObject : public FileSystemObject {
public:
    bool FolderExists(const std::string& path) override;
    std::unique_ptr<FileSystemItem> GetFolder(const std::string& path) override;
    std::unique_ptr<FileSystemItem> GetFile(const std::string& path) override;
    // The source is looked at before it is opened (a device is not even opened), then
    // opened without blocking and checked again on the descriptor, which is the one
    // copied: nothing can put a FIFO or a device in its place between check and copy.
    // Reading stops with the invalid-picture error as soon as more than `maxBytes` come,
    // so a file that grows while it is copied cannot stream on. The copy is written as a
    // new file beside the destination (see CreateTemporaryFile) and renamed over it: a
    // link at the destination is replaced, never written through, and a failed copy
    // leaves the destination as it was.
    void CopyFile(const std::string& source, const std::string& destination, bool overwrite,
                  std::uint64_t maxBytes) override;
};

class PosixFileSystemObjectFactory : public FileSystemObjectFactory {
public:
    std::unique_ptr<FileSystemObject> Create() override {
        return std::make_unique<PosixFileSystemObject>();
    }
};

}  // namespace pt::qt
