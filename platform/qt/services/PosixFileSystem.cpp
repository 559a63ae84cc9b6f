#include "platform/qt/services/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/qt/services/PosixErrors.h"
#include "shared/TemporaryFiles.h"
#include "shared/Text.h"

namespace pt::qt {

namespace {

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

// The folder opened for listing, or none when there is nothing there. Raises the
// path-not-found error (or the errno's) when it cannot be read.
std::unique_ptr<DIR, DirCloser> OpenFolder(const std::string& folder) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir && errno != ENOENT && errno != ENOTDIR) throw ErrorFromErrno(errno, kPathNotFound);
    return dir;
}

// The folder's next entry, or null at its end. Raises when the listing breaks off.
const dirent* NextEntry(DIR* dir) {
    errno = 0;
    const dirent* e = readdir(dir);
    if (!e && errno != 0) throw ErrorFromErrno(errno, kPathNotFound);
    return e;
}

bool NameMatches(const std::string& pattern, const char* name) {
    if (pattern.empty() || pattern == "*" || pattern == "*.*") return true;
    if (pattern.find_first_of("*?[") == std::string::npos) return pattern == name;
    return fnmatch(pattern.c_str(), name, 0) == 0;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

int CreateTemporaryFile(const std::string& folder, std::string& path, mode_t mode) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        path = JoinPath(folder == "/" ? "" : folder, TemporaryFileName(TemporaryNumber()));
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno != EEXIST) throw ErrorFromErrno(errno, kPathNotFound);
    }
    throw RuntimeError(kFileAlreadyExists);
}

std::int32_t AttributesOf(std::string_view name, mode_t mode) {
    std::int32_t a = kAttrNormal;
    if (!name.empty() && name[0] == '.') a |= kAttrHidden;
    if (S_ISDIR(mode)) {
        a |= kAttrDirectory;
    } else if (!S_ISREG(mode)) {
        a |= kAttrSystem;
    }
    if (!(mode & S_IWUSR)) a |= kAttrReadOnly;
    return a;
}

DirectoryContents PosixFileSystem::List(const std::string& pattern) {
    return ListThroughEach(pattern);
}

void PosixFileSystem::ListEach(const std::string& pattern, ListingVisitor& visitor) {
    const std::size_t slash = pattern.rfind('/');
    std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash);
    if (folder.empty()) folder = "/";
    const std::string namePattern =
        slash == std::string::npos ? pattern : pattern.substr(slash + 1);

    const std::unique_ptr<DIR, DirCloser> dir = OpenFolder(folder);
    if (!dir) {
        visitor.Enter({});  // nothing there: no entries
        return;
    }
    struct stat st;
    FolderId id;
    if (fstat(dirfd(dir.get()), &st) == 0) {
        id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
    }
    if (!visitor.Enter(id)) return;
    const int fd = dirfd(dir.get());
    // An entry's full path is the folder, a separator and its name; the system opens no
    // path of PATH_MAX bytes or more.
    const std::size_t folderBytes = folder == "/" ? 1 : folder.size() + 1;
    while (const dirent* e = NextEntry(dir.get())) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        const std::string_view nameView(name);
        if (!NameFitsHistory(nameView) || folderBytes + nameView.size() >= PATH_MAX ||
            !NameMatches(namePattern, name)) {
            continue;
        }
        // The entry's type usually comes with the listing; only links and file systems
        // that do not report it need a look at the entry itself. Only folders and
        // regular files are listed: a FIFO, socket or device (or a link to one, or a link
        // to nothing) is not a picture, and a copy of it would block or never end.
        mode_t mode = 0;
        switch (e->d_type) {
            case DT_REG:
                mode = S_IFREG;
                break;
            case DT_DIR:
                mode = S_IFDIR;
                break;
            case DT_LNK:
            case DT_UNKNOWN:
                if (fstatat(fd, name, &st, 0) == 0) mode = st.st_mode & S_IFMT;
                break;
            default:
                break;
        }
        if (S_ISREG(mode) || S_ISDIR(mode)) {
            visitor.Take(nameView, AttributesOf(nameView, mode | S_IWUSR));
        }
    }
}

std::vector<std::string> PosixFileSystem::DanglingLinks(const std::string& folder) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, DirCloser> dir = OpenFolder(folder);
    if (!dir) return names;
    const int fd = dirfd(dir.get());
    while (const dirent* e = NextEntry(dir.get())) {
        if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
        struct stat st;
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode) &&
            ::fstatat(fd, e->d_name, &st, 0) != 0 && errno == ENOENT) {
            names.emplace_back(e->d_name);
        }
    }
    return names;
}

void PosixFileSystem::ReadTextFileInPieces(const std::string& path, const TextSink& take) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ErrorFromErrno(errno);
    FdCloser closer{fd};
    // Read a megabyte at a time (a smaller file in one read of its size); what follows the
    // last line feed waits for the next read, and a line longer than the buffer makes it
    // grow.
    struct stat st;
    const std::size_t size = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
                                 ? static_cast<std::size_t>(st.st_size) + 1
                                 : std::size_t{1} << 20;
    std::string buffer(std::clamp(size, std::size_t{4096}, std::size_t{1} << 20), '\0');
    std::size_t held = 0;  // bytes at the buffer's start not handed on yet
    for (;;) {
        if (held == buffer.size()) buffer.resize(buffer.size() * 2);
        const ssize_t n = ::read(fd, buffer.data() + held, buffer.size() - held);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw ErrorFromErrno(errno);
        }
        if (n == 0) break;
        const std::size_t filled = held + static_cast<std::size_t>(n);
        const void* lf = ::memrchr(buffer.data() + held, '\n', static_cast<std::size_t>(n));
        held = filled;
        if (!lf) continue;
        const std::size_t whole = static_cast<const char*>(lf) - buffer.data() + 1;
        take(std::string_view(buffer.data(), whole));
        held = filled - whole;
        std::memmove(buffer.data(), buffer.data() + whole, held);
    }
    if (held > 0) take(std::string_view(buffer.data(), held));
}

void PosixFileSystem::ReplaceTextFileInPieces(const std::string& path, const TextPieces& pieces) {
    // A read-only file is not replaced, as Windows refuses to move a file over one. rename
    // would replace it, and root passes every permission check: the mode is looked at here.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) {
        throw RuntimeError(kPermissionDenied);
    }
    std::string temp;
    const int fd = CreateTemporaryFile(FolderOf(path), temp, 0600);
    try {
        // Written as the pieces come: one write of a whole long text costs several times
        // the writes of its pieces.
        for (std::string_view piece = pieces(); !piece.empty(); piece = pieces()) {
            while (!piece.empty()) {
                const ssize_t n = ::write(fd, piece.data(), piece.size());
                if (n < 0) {
                    if (errno == EINTR) continue;
                    throw ErrorFromErrno(errno);
                }
                piece.remove_prefix(static_cast<std::size_t>(n));
            }
        }
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        if (::fsync(fd) != 0) throw ErrorFromErrno(errno);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        throw ErrorFromErrno(err);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        throw ErrorFromErrno(err);
    }
}

void PosixFileSystem::DeleteFile(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) throw ErrorFromErrno(errno);
    if (S_ISDIR(st.st_mode)) throw RuntimeError(kFileNotFound);
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) throw RuntimeError(kPermissionDenied);
    if (::unlink(path.c_str()) != 0) throw ErrorFromErrno(errno);
}

bool PosixFileSystem::LinkFile(const std::string& path, const std::string& link) {
    return ::link(path.c_str(), link.c_str()) == 0;
}

std::string PosixFileSystem::ProgramFolder() {
    if (programFolder_.empty()) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const QString folder = base + "/Paneltrove";
        QDir().mkpath(folder);
        programFolder_ = folder.toStdString();
    }
    return programFolder_;
}

std::string PosixFileSystem::CurrentFolder() {
    std::string buf(4096, '\0');
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) throw ErrorFromErrno(errno, kPathNotFound);
        buf.resize(buf.size() * 2);
    }
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return buf;
}

std::string PosixFileSystem::WindowsDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
}

}  // namespace pt::qt
