// The system's own names, in one place: the programs' titles, the files in the program
// folder, the never-shown stamp, the placement modes, the desktop's registry key and
// values, the number of conversion attempts and the version as each window spells it.
#pragma once

#include <cstdint>
#include <string_view>

#include "shared/Version.h"  // kVersion, from the project's version

namespace pt {

// Message-box and window titles. (The version stands in Version.h; each window writes it
// its own way, "ver.1.2" on the start-up window, "ver1.2" on the configuration window.)
inline constexpr const char* kChangerTitle = "Paneltrove";
inline constexpr const char* kConfigWindowTitle = "Paneltrove Configuration Tool";
inline constexpr const char* kConfigProgramTitle = "PaneltroveConfig";  // the chooser's drive error
inline constexpr const char* kConfigTitle = "PaneltroveConfiguration";  // "Done"

// Files in the program folder.
inline constexpr const char* kHistoryFileName = "Paneltrove.db";
inline constexpr const char* kBitmapFileName = "Paneltrove.bmp";
inline constexpr const char* kLockFileName = "Paneltrove.lock";
// The background client that the last run started on a layer-shell Wayland compositor:
// its process id and start time, for the next run to end it.
inline constexpr const char* kBackgroundFileName = "Paneltrove.background";
// The staging copy: the prefix, then the picture's extension upper-cased.
inline constexpr std::string_view kStagingPrefix = "PaneltroveNext";
// A monitor's own bitmap while a picture for each monitor is made: the prefix, the
// monitor's number from 1 and ".bmp"; gone once the composed Paneltrove.bmp is in place.
inline constexpr std::string_view kMonitorBitmapPrefix = "PaneltroveMonitor";

// The per-user settings: application, section and keys.
inline constexpr const char* kSettingsApp = "Paneltrove";
inline constexpr const char* kSettingsSection = "FileListConf";
inline constexpr const char* kSourceDirKey = "SourceDir";
inline constexpr const char* kTileModeKey = "TileMode";
// "1": a picture of its own on each monitor; anything else, or none: one for all.
inline constexpr const char* kEachMonitorKey = "EachMonitor";

// The converter libraries, loaded by name, and their entries.
#ifdef _WIN32
inline constexpr const char* kGif2BmpLibrary = "gif2bmp.dll";
inline constexpr const char* kImgConvLibrary = "imgconv.dll";
#else
inline constexpr const char* kGif2BmpLibrary = "libgif2bmp.so";
inline constexpr const char* kImgConvLibrary = "libimgconv.so";
#endif
inline constexpr const char* kGif2BmpEntry = "fGif2Bmp";
inline constexpr const char* kImgConvEntry = "autoconv";

// The last-shown stamp of a picture never shown.
inline constexpr const char* kNeverShown = "00000000000000";

// The placement modes as `TileMode` holds them.
inline constexpr const char* kModeCentred = "0";
inline constexpr const char* kModeTiled = "1";
inline constexpr const char* kModeStretched = "2";

// Where the placement goes: two text values under this key of the current user.
inline constexpr const char* kDesktopSubkey = "Control Panel\\desktop";
inline constexpr const char* kTileWallpaperValue = "TileWallpaper";
inline constexpr const char* kWallpaperStyleValue = "WallpaperStyle";

// How often a conversion is tried before the failure box.
inline constexpr int kConversionAttempts = 3;

}  // namespace pt
