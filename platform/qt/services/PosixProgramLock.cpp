#include "platform/qt/services/PosixProgramLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/qt/services/PosixErrors.h"

namespace pt::qt {

namespace {

// How often the lock file is opened anew before the lock gives up.
constexpr int kOpenAttempts = 10;

}  // namespace

PosixProgramLock::~PosixProgramLock() {
    Release();
}

bool PosixProgramLock::TryAcquire(const std::string& path) {
    if (held_) return true;
    // A link at the lock's name is never followed: it is removed and the lock file made in
    // its place. A holder that finds, once it holds the lock, that its file is no longer
    // the one at the name (another process removed it meanwhile) opens the name anew.
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (fd_ < 0) {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd_ < 0) {
                const int err = errno;
                struct stat st;
                if (err == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
                    ::unlink(path.c_str());
                    continue;
                }
                throw ErrorFromErrno(err, kPathNotFound);
            }
        }
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) break;
            if (errno == EINTR) continue;
            if (errno == EWOULDBLOCK) return false;
            throw ErrorFromErrno(errno);
        }
        struct stat held, named;
        if (::fstat(fd_, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            held_ = true;
            return true;
        }
        Release();
    }
    throw RuntimeError(kPathFileAccessError);
}

void PosixProgramLock::Release() {
    if (fd_ < 0) return;
    if (held_) ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    held_ = false;
}

}  // namespace pt::qt
