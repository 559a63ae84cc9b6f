// The program lock on Linux: flock on the lock file, kept on a descriptor that no child
// process inherits, so that only the ending of this process lets it go.
#pragma once

#include "shared/services/ProgramLock.h"

namespace pt::qt {

class PosixProgramLock : public ProgramLock {
public:
    PosixProgramLock() = default;
    ~PosixProgramLock() override;

    // Opens (or makes, with mode 0666 less the umask) the file for reading only, which
    // is all flock needs, and tries LOCK_EX | LOCK_NB on it. A link at the path is
    // removed (never followed, so nothing is made where it points) and the file made in
    // its place; the lock counts only while the locked file is the one at the path.
    bool TryAcquire(const std::string& path) override;
    // Unlocks and closes the file.
    void Release() override;

private:
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace pt::qt
