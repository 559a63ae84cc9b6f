#include "platform/qt/services/QtSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/qt/services/IniText.h"
#include "shared/RuntimeError.h"

namespace pt::qt {

namespace {

// How long a save waits for another writer of the file to finish.
constexpr int kLockWaitMs = 10000;

// The file's bytes. `forWriting` also asks that the file could be written in place, as
// QSettings asked before it replaced a file: a file the user made read-only stays as it is.
std::string ReadAll(QFile& file, bool forWriting) {
    if (!file.open(forWriting ? QIODevice::ReadWrite : QIODevice::ReadOnly)) {
        throw RuntimeError(kPermissionDenied);
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) throw RuntimeError(kPermissionDenied);
    return data.toStdString();
}

}  // namespace

std::string QtSettingsStore::FilePath(const std::string& app) {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString name = QString::fromStdString(app);
    return (base + "/" + name + "/" + name + ".ini").toStdString();
}

std::string QtSettingsStore::Get(const std::string& app, const std::string& section,
                                 const std::string& key, const std::string& fallback) {
    QFile file(QString::fromStdString(FilePath(app)));
    if (!file.exists()) return fallback;
    const IniText ini(ReadAll(file, false));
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

    QFile current(path);
    const std::string before = current.exists() ? ReadAll(current, true) : std::string();
    current.close();
    IniText ini(before);
    ini.Set(section, key, value);
    if (ini.text() == before) return;  // the value is already stored

    // Written beside the file and renamed over it: a crash or a full disk leaves the earlier
    // file whole. A link to the file stays a link, and the file keeps its permissions.
    QSaveFile out(path);
    const QByteArray data = QByteArray::fromStdString(ini.text());
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
        throw RuntimeError(kPermissionDenied);
    }
}

}  // namespace pt::qt
