// The file-system object on Linux: a small object over the POSIX calls with the members
// and errors of the scripting object.
#pragma once

#include "platform/FileSystemObject.h"

namespace pt::posix {

class PosixFileSystemObject : public FileSystemObject {
public:
    bool FolderExists(const std::string& path) override;
    std::unique_ptr<FileSystemItem> GetFolder(const std::string& path) override;
    std::unique_ptr<FileSystemItem> GetFile(const std::string& path) override;
    void CopyFile(const std::string& source, const std::string& destination,
                  bool overwrite) override;
};

class PosixFileSystemObjectFactory : public FileSystemObjectFactory {
public:
    std::unique_ptr<FileSystemObject> Create() override {
        return std::make_unique<PosixFileSystemObject>();
    }
};

}  // namespace pt::posix
