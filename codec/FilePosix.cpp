// The converters' files on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "codec/File.h"

namespace pt::codec {

namespace {

int Fd(std::intptr_t handle) {
    return static_cast<int>(handle);
}

}  // namespace

InFile::InFile(const char* path) {
    // Without blocking, so that a FIFO in the picture's place is refused, not waited on.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno != 0 && !S_ISREG(st.st_mode) ? EINVAL : errno;
        ::close(fd);
        errno = error;
        return;
    }
    handle_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
}

InFile::~InFile() {
    if (ok()) ::close(Fd(handle_));
}

std::size_t InFile::ReadAt(std::uint64_t offset, std::uint8_t* dst, std::size_t n) {
    std::size_t done = 0;
    while (ok() && done < n) {
        const ssize_t got =
            ::pread(Fd(handle_), dst + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

OutFile::~OutFile() {
    if (ok()) ::close(Fd(handle_));
}

bool OutFile::Create(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    handle_ = fd;
    return true;
}

bool OutFile::WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t n) {
    if (!ok()) {
        errno = EBADF;
        return false;
    }
    for (std::size_t done = 0; done < n;) {
        const ssize_t put =
            ::pwrite(Fd(handle_), data + done, n - done, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool OutFile::Close() {
    if (!ok()) return true;
    const int fd = Fd(handle_);
    handle_ = kNone;
    return ::close(fd) == 0;
}

bool MoveOver(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void RemoveFile(const std::string& path) {
    ::unlink(path.c_str());
}

std::string FolderOf(const std::string& path) {
    const std::size_t end = path.rfind('/');
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

}  // namespace pt::codec
