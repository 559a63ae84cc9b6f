#include "shared/WallConf.h"

#include "shared/GetWindowsDir.h"

namespace pt {

std::string WallConf::GetSourceDir() {
    const std::string fallback = GetWindowsDir(files_);
    return store_.Get(kSettingsApp, kSettingsSection, kSourceDirKey, fallback);
}

std::string WallConf::GetTileMode() {
    return store_.Get(kSettingsApp, kSettingsSection, kTileModeKey, "");
}

std::string WallConf::GetEachMonitor() {
    return store_.Get(kSettingsApp, kSettingsSection, kEachMonitorKey, "");
}

void WallConf::SaveSourceDir(const std::string& value) {
    store_.Save(kSettingsApp, kSettingsSection, kSourceDirKey, value);
}

void WallConf::SaveTileMode(const std::string& value) {
    store_.Save(kSettingsApp, kSettingsSection, kTileModeKey, value);
}

void WallConf::SaveEachMonitor(const std::string& value) {
    store_.Save(kSettingsApp, kSettingsSection, kEachMonitorKey, value);
}

}  // namespace pt
