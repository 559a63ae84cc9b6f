#include "WallConf.h"

#include "GetWindowsDir.h"

namespace pt {

std::string WallConf::GetSourceDir() {
    const std::string fallback = GetWindowsDir(files_);
    return store_.Get(kSettingsApp, kSettingsSection, "SourceDir", fallback);
}

std::string WallConf::GetTileMode() {
    return store_.Get(kSettingsApp, kSettingsSection, "TileMode", "");
}

void WallConf::SaveSourceDir(const std::string& value) {
    store_.Save(kSettingsApp, kSettingsSection, "SourceDir", value);
}

void WallConf::SaveTileMode(const std::string& value) {
    store_.Save(kSettingsApp, kSettingsSection, "TileMode", value);
}

}  // namespace pt
