// What the contract suite needs of one implementation of the platform services: the
// services themselves, a way to lay out entries in a folder of its own, and a registry
// key of its own read back apart from the service.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "shared/services/Drives.h"
#include "shared/services/FileSystem.h"
#include "shared/services/FileSystemObject.h"
#include "shared/services/ProgramLock.h"
#include "shared/services/Registry.h"
#include "shared/services/SettingsStore.h"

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
    // The drives, over the same files; the process's current folder is on one of them.
    virtual pt::Drives& Drives() = 0;
    virtual pt::Registry& Registry() = 0;

    virtual void MakeFolder(const std::string& path) = 0;
    virtual void MakeFile(const std::string& path, const std::string& content) = 0;
    virtual std::string ContentOf(const std::string& path) = 0;
    virtual bool Exists(const std::string& path) = 0;
    virtual void SetReadOnly(const std::string& path, bool readOnly) = 0;
    // Makes a folder that the folder list leaves out: a dot name on Linux is enough, the
    // fake and Windows mark it hidden.
    virtual void MakeHiddenFolder(const std::string& path) = 0;

    // The length from which the platform's listing leaves a path out as one it cannot
    // open, where the backend can make such files (MakeFile); 0 where it cannot.
    virtual std::size_t PathLimit() { return 0; }

    // A key of the current user's, missing at the start, under which the test works.
    virtual std::string KeyRoot() = 0;
    // The text of the value (any letter case) under the current user's subkey (any letter
    // case), read apart from the service; nothing when there is no such value.
    virtual std::optional<std::string> RegistryText(const std::string& subkey,
                                                    const std::string& name) = 0;
};

std::unique_ptr<Backend> MakeFakeBackend();
#ifdef _WIN32
std::unique_ptr<Backend> MakeWin32Backend();
#else
std::unique_ptr<Backend> MakePosixBackend();
#endif

}  // namespace pt::contract
