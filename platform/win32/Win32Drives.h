// Drives on Windows: the drive letters with their volume names, a path's drive, the
// process's current folder on each drive, and the folders of the folder list.
#pragma once

#include "shared/services/Drives.h"

namespace pt::win32 {

class Win32Api;

class Win32Drives : public Drives {
public:
    explicit Win32Drives(Win32Api& api) : api_(api) {}

    // GetLogicalDriveStringsA, in its order (by letter); each drive's text is its letter
    // and colon, then a blank and the volume name in brackets when GetVolumeInformationA
    // gives one ("C: [SYSTEM]"). A drive that is not ready shows its letter and colon only.
    std::vector<Drive> List() override;
    // "X:\" (upper-case letter) for a path whose first two characters are an ASCII letter
    // and ":", else empty text.
    std::string DriveOf(const std::string& path) override;
    // GetFullPathNameA of the bare designation "X:": the folder that the process last had
    // current on that drive, or its root. A drive whose root cannot be read raises: not
    // ready as the device-unavailable error, others as their system error.
    std::string CurrentFolderOf(const std::string& root) override;
    // The path is made full by GetFullPathNameA; the sub-folders are the folder entries
    // that are neither hidden nor system, "." and ".." left out, listed with the wide
    // functions and only those whose names the ANSI code page holds exactly (the rule of
    // the scanner), sorted as the system sorts names: CompareStringA in the user's locale,
    // letter case ignored. Not ready raises the device-unavailable error; a missing
    // folder or a file the path-not-found error; no access the permission-denied error.
    OpenedFolder OpenFolder(const std::string& path) override;

private:
    std::string FullPath(const std::string& ansiPath);
    Win32Api& api_;
};

}  // namespace pt::win32
