// The program lock on Windows: LockFileEx on the first byte of the lock file, through a
// handle that no child process inherits. A named mutex would tie separate installs
// together; a lock on the file of the program folder ties only the programs of one.
#pragma once

#include "shared/services/ProgramLock.h"

namespace pt::win32 {

class Win32Api;

class Win32ProgramLock : public ProgramLock {
public:
    explicit Win32ProgramLock(Win32Api& api) : api_(api) {}
    ~Win32ProgramLock() override;

    // Opens or makes the file (CreateFileW, read access, shared for reading, writing and
    // deletion) and tries an exclusive lock that fails at once when it is taken.
    bool TryAcquire(const std::string& path) override;
    // Unlocks and closes the file.
    void Release() override;

private:
    Win32Api& api_;
    void* file_ = nullptr;  // the HANDLE, nullptr when none is open
    bool held_ = false;
};

}  // namespace pt::win32
