#include "QtSettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "RuntimeError.h"

namespace pt::posix {

namespace {

QString Key(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + "/" + QString::fromStdString(key);
}

}  // namespace

std::string QtSettingsStore::FilePath(const std::string& app) {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString name = QString::fromStdString(app);
    return (base + "/" + name + "/" + name + ".ini").toStdString();
}

std::string QtSettingsStore::Get(const std::string& app, const std::string& section,
                                 const std::string& key, const std::string& fallback) {
    QSettings settings(QString::fromStdString(FilePath(app)), QSettings::IniFormat);
    if (settings.status() == QSettings::AccessError) throw RuntimeError(kPermissionDenied);
    if (settings.status() == QSettings::FormatError) throw RuntimeError(kBadFileNameOrNumber);
    const QVariant value = settings.value(Key(section, key));
    if (!value.isValid()) return fallback;
    return value.toString().toStdString();
}

void QtSettingsStore::Save(const std::string& app, const std::string& section,
                           const std::string& key, const std::string& value) {
    const QString path = QString::fromStdString(FilePath(app));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(Key(section, key), QString::fromStdString(value));
    settings.sync();
    if (settings.status() != QSettings::NoError) throw RuntimeError(kPermissionDenied);
}

}  // namespace pt::posix
