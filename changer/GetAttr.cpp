#include "changer/GetAttr.h"

#include "shared/RuntimeError.h"

namespace pt {

void GetAttr::CreateFileSystem() {
    sharedFileSystem_ = factory_.Create();
}

void GetAttr::ReleaseFileSystem() {
    sharedFileSystem_.reset();
}

FileSystemObject& GetAttr::Shared() {
    if (!sharedFileSystem_) throw RuntimeError(kObjectNotSet);
    return *sharedFileSystem_;
}

std::unique_ptr<FileSystemItem> GetAttr::Item(const std::string& path) {
    FileSystemObject& fso = Shared();
    return fso.FolderExists(path) ? fso.GetFolder(path) : fso.GetFile(path);
}

std::int32_t GetAttr::GetPathAttributes(const std::string& path) {
    return Item(path)->Attributes();
}

void GetAttr::SetPathAttributes(const std::string& path, std::int32_t attributes) {
    Item(path)->SetAttributes(attributes);
}

void GetAttr::CopyFileOver(const std::string& source, const std::string& destination,
                           std::uint64_t maxBytes) {
    Shared().CopyFile(source, destination, true, maxBytes);
}

}  // namespace pt
