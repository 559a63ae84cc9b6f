// What the contract suite needs of one implementation of the platform services: the
// services themselves and a way to lay out entries in a folder of its own.
#pragma once

#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "platform/FileSystemObject.h"
#include "platform/ProgramLock.h"
#include "platform/SettingsStore.h"

namespace pt::contract {

class Backend {
public:
    virtual ~Backend() = default;
    // A folder, empty at the start, in which the test works.
    virtual std::string Root() = 0;
    virtual FileSystem& Files() = 0;
    virtual FileSystemObject& Object() = 0;
    virtual SettingsStore& Settings() = 0;
    // A new program lock: each one stands for the lock of another process.
    virtual std::unique_ptr<ProgramLock> NewLock() = 0;

    virtual void MakeFolder(const std::string& path) = 0;
    virtual void MakeFile(const std::string& path, const std::string& content) = 0;
    virtual std::string ContentOf(const std::string& path) = 0;
    virtual bool Exists(const std::string& path) = 0;
    virtual void SetReadOnly(const std::string& path, bool readOnly) = 0;
};

std::unique_ptr<Backend> MakeFakeBackend();
#ifdef _WIN32
std::unique_ptr<Backend> MakeWin32Backend();
#else
std::unique_ptr<Backend> MakePosixBackend();
#endif

}  // namespace pt::contract
