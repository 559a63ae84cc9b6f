// The platform's drives and folders, as the folder chooser browses them.
#pragma once

#include <string>
#include <vector>

namespace pt {

// One drive: on Windows a drive letter, on Linux a mounted file system.
struct Drive {
    std::string root;  // its root folder as the folder list shows it ("C:\", "/", "/media/usb")
    std::string text;  // what the drive list shows: the designation, then the volume label
    friend bool operator==(const Drive&, const Drive&) = default;
};

// A folder opened for the folder list.
struct OpenedFolder {
    std::string path;                     // full path: no trailing separator except at a root
    std::vector<std::string> subFolders;  // names, hidden and system folders left out
};

class Drives {
public:
    Drives() = default;
    Drives(const Drives&) = delete;
    Drives& operator=(const Drives&) = delete;
    virtual ~Drives() = default;

    // The drives a user browses, in the order the drive list shows them (on Linux the root
    // file system first; pseudo file systems are left out). Raises nothing: a drive whose
    // details cannot be read is still listed, or left out.
    virtual std::vector<Drive> List() = 0;

    // The root of the drive that `path` names, as in List(); empty text when the path
    // names no drive: a relative path, a bare name, a network path that begins with two
    // separators, empty text. It does not look at the path itself. On Windows a path
    // whose second character is ":" names that letter's drive, listed or not; on Linux
    // an absolute path lies on the listed mount point that holds it.
    virtual std::string DriveOf(const std::string& path) = 0;

    // The folder that opening the drive itself shows: the drive's current folder on
    // Windows; on Linux the process's current folder when it lies on that drive, else the
    // drive's root. Raises a RuntimeError when the platform cannot tell (a drive that
    // is not ready).
    virtual std::string CurrentFolderOf(const std::string& root) = 0;

    // Opens the folder at `path` (absolute; "." and ".." parts and doubled or trailing
    // separators resolved as text) and returns its full path and its sub-folders, sorted
    // as the platform's folder list sorts them; a name that the platform's file functions
    // could only take as another name is left out, as the scanner leaves it out. Raises a
    // RuntimeError: path not found when no folder is there (nothing, or a file),
    // permission denied when it cannot be read, device unavailable when its drive is not
    // ready (no medium, a lost network mount), each with the platform's description.
    virtual OpenedFolder OpenFolder(const std::string& path) = 0;
};

}  // namespace pt
