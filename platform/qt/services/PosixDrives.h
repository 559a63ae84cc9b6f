// Drives on Linux: the mounted file systems a user browses, each shown as its mount point
// and volume label.
#pragma once

#include <string>
#include <vector>

#include "shared/services/Drives.h"
#include "shared/services/FileSystem.h"

namespace pt::qt {

// One mounted file system as the system's mount table reports it.
struct Mount {
    std::string root;    // mount point
    std::string type;    // file system type ("ext4", "proc", ...)
    std::string label;   // volume label, or empty text
    bool folder = true;  // false for a file mounted over a file (a container's /etc/hosts)
};

// The mounts a user browses as drives: pseudo and memory file systems, mounts of single
// files and repeated mount points left out; the root file system first (also when the
// table does not list it, as in a chroot), the others by mount point.
std::vector<Drive> BrowsableDrives(const std::vector<Mount>& mounts);

// The root of the drive that holds the absolute path (the longest mount point that is
// the path or one of its parent folders), or empty text.
std::string DriveHolding(const std::vector<Drive>& drives, const std::string& path);

class PosixDrives : public Drives {
public:
    explicit PosixDrives(FileSystem& files) : files_(files) {}

    // Reads the mount table anew.
    std::vector<Drive> List() override;
    // A path that does not begin with exactly one "/" names no drive. Uses the drives of
    // the last List() (reading the table on first use).
    std::string DriveOf(const std::string& path) override;
    std::string CurrentFolderOf(const std::string& root) override;
    // Sub-folders: entries that are folders or links to folders, dot names left out,
    // sorted by name with ASCII letter case ignored.
    OpenedFolder OpenFolder(const std::string& path) override;

private:
    FileSystem& files_;
    std::vector<Drive> drives_;
    bool listed_ = false;
};

}  // namespace pt::qt
