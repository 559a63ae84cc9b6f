#include "platform/qt/services/QtSettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/qt/services/IniText.h"
#include "shared/RuntimeError.h"

namespace pt::qt {

namespace {

// How long a save waits for another writer of the file to finish.
constexpr int kLockWaitMs = 10000;

// The file's bytes. `forWriting` also asks that the file could be written in place, as
// QSettings asked before it replaced a file: a file the user made read-only stays as it is.
// The file is opened without blocking and read only when it is a regular file of at most
// kMaxSettingsBytes bytes: a FIFO, a device or a link to one would hang the run or fill
// its memory. Raises "Permission denied" when it cannot be opened or read, and the
// path/file-access error, with a description that names the file, when it is no such file.
std::string ReadAll(const std::string& path, bool forWriting) {
    const int fd =
        ::open(path.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw RuntimeError(kPermissionDenied);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    const auto notASettingsFile = [&path] {
        return RuntimeError(kPathFileAccessError,
                            "設定ファイルが通常のファイルでないか、大きすぎます: " + path);
    };
    struct stat st;
    if (::fstat(fd, &st) != 0) throw RuntimeError(kPermissionDenied);
    if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > kMaxSettingsBytes) {
        throw notASettingsFile();
    }
    std::string data(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t held = 0;
    for (;;) {
        if (held == data.size()) {
            // Grown since it was looked at: read on up to one byte past the limit.
            if (data.size() > kMaxSettingsBytes) throw notASettingsFile();
            data.resize(std::min<std::size_t>(data.size() * 2, kMaxSettingsBytes + 1));
        }
        const ssize_t n = ::read(fd, data.data() + held, data.size() - held);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw RuntimeError(kPermissionDenied);
        if (n == 0) break;
        held += static_cast<std::size_t>(n);
    }
    if (held > kMaxSettingsBytes) throw notASettingsFile();
    data.resize(held);
    return data;
}

// True when nothing is at the path, through links (a folder of it that is a file too).
bool Missing(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace

std::optional<std::string> ReadSettingsFile(const std::string& path, bool forWriting) {
    if (Missing(path)) return std::nullopt;
    return ReadAll(path, forWriting);
}

void WriteSettingsFile(const std::string& path, const std::string& text) {
    QSaveFile out(QString::fromStdString(path));
    const QByteArray data = QByteArray::fromStdString(text);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
        throw RuntimeError(kPermissionDenied);
    }
}

std::string QtSettingsStore::FilePath(const std::string& app) {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString name = QString::fromStdString(app);
    return (base + "/" + name + "/" + name + ".ini").toStdString();
}

std::string QtSettingsStore::Get(const std::string& app, const std::string& section,
                                 const std::string& key, const std::string& fallback) {
    const std::optional<std::string> text = ReadSettingsFile(FilePath(app), false);
    if (!text) return fallback;
    const IniText ini(*text);
    if (!ini.WellFormed()) throw RuntimeError(kBadFileNameOrNumber);
    return ini.Value(section, key).value_or(fallback);
}

void QtSettingsStore::Save(const std::string& app, const std::string& section,
                           const std::string& key, const std::string& value) {
    const QString path = QString::fromStdString(FilePath(app));
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) throw RuntimeError(kPermissionDenied);
    // The lock QSettings takes too, so writers of this and of earlier versions take turns.
    QLockFile lock(path + ".lock");
    if (!lock.tryLock(kLockWaitMs)) throw RuntimeError(kPermissionDenied);

    const std::string before = ReadSettingsFile(path.toStdString(), true).value_or("");
    IniText ini(before);
    // A header without its "]" made the file unreadable; the save mends it, so that the
    // next reading finds what was saved.
    ini.Repair();
    ini.Set(section, key, value);
    if (ini.text() == before) return;  // the value is already stored

    WriteSettingsFile(path.toStdString(), ini.text());
}

}  // namespace pt::qt
