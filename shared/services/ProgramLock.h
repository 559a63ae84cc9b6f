// The lock that lets one wallpaper change run at a time: an exclusive lock on a file,
// which the kernel lets go when the holding process ends, however it ends.
#pragma once

#include <string>

namespace pt {

class ProgramLock {
public:
    ProgramLock() = default;
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;
    // Lets a held lock go.
    virtual ~ProgramLock() = default;

    // Takes the lock of the file at `path` (made, empty, when it is missing) without
    // waiting. True when this object holds it now, also when it held it already; false
    // while another holder has it: another process, or another object of this process.
    // One object locks one file. Raises a RuntimeError when the file cannot be opened or
    // made (a folder that is not there: the path-not-found error).
    virtual bool TryAcquire(const std::string& path) = 0;

    // Lets the lock go; nothing when none is held. The file stays.
    virtual void Release() = 0;
};

}  // namespace pt
