#include "platform/qt/services/PosixProgramLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/qt/services/PosixErrors.h"

namespace pt::qt {

PosixProgramLock::~PosixProgramLock() {
    Release();
}

bool PosixProgramLock::TryAcquire(const std::string& path) {
    if (held_) return true;
    if (fd_ < 0) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) throw ErrorFromErrno(errno, kPathNotFound);
    }
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return true;
        }
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        throw ErrorFromErrno(errno);
    }
}

void PosixProgramLock::Release() {
    if (fd_ < 0) return;
    if (held_) ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    held_ = false;
}

}  // namespace pt::qt
