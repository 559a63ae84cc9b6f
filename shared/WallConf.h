// The settings of the system: the source folder, the placement mode, and whether each
// monitor gets a picture of its own.
#pragma once

#include <string>

#include "shared/SystemNames.h"
#include "shared/services/SettingsStore.h"

namespace pt {

class FileSystem;

class WallConf {
public:
    WallConf(SettingsStore& store, FileSystem& files) : store_(store), files_(files) {}

    // The source folder; the Windows directory (looked up anew on every call) when none
    // has been saved. Raises what the store raises.
    std::string GetSourceDir();
    // The placement mode text, or empty text when none has been saved.
    std::string GetTileMode();
    // The EachMonitor text as stored, or empty text when none has been saved; a picture of
    // its own on each monitor only for "1".
    std::string GetEachMonitor();
    void SaveSourceDir(const std::string& value);
    void SaveTileMode(const std::string& value);
    void SaveEachMonitor(const std::string& value);

private:
    SettingsStore& store_;
    FileSystem& files_;
};

}  // namespace pt
