#include "platform/qt/services/PosixFileSystemObject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/qt/services/PosixErrors.h"
#include "platform/qt/services/PosixFileSystem.h"

namespace pt::qt {

namespace {

std::string BaseName(const std::string& path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    const std::size_t slash = path.rfind('/', end - 1);
    return path.substr(slash == std::string::npos ? 0 : slash + 1, end);
}

class PosixItem : public FileSystemItem {
public:
    explicit PosixItem(std::string path) : path_(std::move(path)) {}

    std::int32_t Attributes() override {
        struct stat st;
        if (::stat(path_.c_str(), &st) != 0) throw ErrorFromErrno(errno);
        return AttributesOf(BaseName(path_), st.st_mode);
    }

    // Only the read-only bit can be kept on Linux: it is the owner's write permission.
    // Hidden and system follow from the name and the kind of entry and stay as they are.
    // A link is the entry itself: what it points to is not this entry's to change, so a
    // link raises the permission-denied error and nothing changes.
    void SetAttributes(std::int32_t value) override {
        struct stat st;
        if (::lstat(path_.c_str(), &st) != 0) throw ErrorFromErrno(errno);
        if (S_ISLNK(st.st_mode)) throw RuntimeError(kPermissionDenied);
        mode_t mode = st.st_mode & 07777;
        mode = (value & kAttrReadOnly) ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
        if (mode != (st.st_mode & 07777) && ::chmod(path_.c_str(), mode) != 0) {
            throw ErrorFromErrno(errno);
        }
    }

private:
    std::string path_;
};

bool StatIs(const std::string& path, mode_t type) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

}  // namespace

bool PosixFileSystemObject::FolderExists(const std::string& path) {
    return StatIs(path, S_IFDIR);
}

std::unique_ptr<FileSystemItem> PosixFileSystemObject::GetFolder(const std::string& path) {
    if (!StatIs(path, S_IFDIR)) throw RuntimeError(kPathNotFound);
    return std::make_unique<PosixItem>(path);
}

std::unique_ptr<FileSystemItem> PosixFileSystemObject::GetFile(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) throw RuntimeError(kFileNotFound);
    return std::make_unique<PosixItem>(path);
}

void PosixFileSystemObject::CopyFile(const std::string& source, const std::string& destination,
                                     bool overwrite, std::uint64_t maxBytes) {
    // What a source may be, asked of the entry and then of the opened descriptor.
    auto check = [maxBytes](const struct stat& st) {
        if (S_ISDIR(st.st_mode)) throw RuntimeError(kFileNotFound);
        if (!S_ISREG(st.st_mode)) throw RuntimeError(kPathFileAccessError);
        if (static_cast<std::uint64_t>(st.st_size) > maxBytes) throw RuntimeError(kInvalidPicture);
    };
    struct stat src;
    if (::stat(source.c_str(), &src) != 0) throw RuntimeError(kFileNotFound);
    check(src);
    // The destination is looked at as an entry: a link there is replaced, never followed.
    struct stat dst;
    if (::lstat(destination.c_str(), &dst) == 0) {
        if (!overwrite) throw RuntimeError(kFileAlreadyExists);
        // A read-only destination is refused even where the process could write it.
        if (S_ISDIR(dst.st_mode) || (S_ISREG(dst.st_mode) && !(dst.st_mode & S_IWUSR))) {
            throw RuntimeError(kPermissionDenied);
        }
    }
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in < 0) throw ErrorFromErrno(errno);
    try {
        if (::fstat(in, &src) != 0) throw ErrorFromErrno(errno);
        check(src);
    } catch (...) {
        ::close(in);
        throw;
    }
    // Written as a new file beside the destination and renamed over it.
    std::string temp;
    int out = -1;
    try {
        out = CreateTemporaryFile(FolderOf(destination), temp, src.st_mode & 0777);
    } catch (...) {
        ::close(in);
        throw;
    }
    char buf[1 << 16];
    int err = 0;
    bool tooLarge = false;
    std::uint64_t copied = 0;
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0) break;
        copied += static_cast<std::uint64_t>(n);
        if (copied > maxBytes) {
            tooLarge = true;
            break;
        }
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                err = errno;
                break;
            }
            done += w;
        }
        if (err) break;
    }
    ::close(in);
    if (::close(out) != 0 && !err) err = errno;
    if (!tooLarge && !err && ::rename(temp.c_str(), destination.c_str()) != 0) err = errno;
    if (tooLarge || err) ::unlink(temp.c_str());
    if (tooLarge) throw RuntimeError(kInvalidPicture);
    if (err) throw ErrorFromErrno(err);
}

}  // namespace pt::qt
