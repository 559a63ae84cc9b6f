// Drives in memory over the fake file system, mapped as on Linux: drives are mount points
// (paths written with the build's own separator), a path lies on the longest one that
// holds it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "shared/services/Drives.h"
#include "tests/fake/FakePlatform.h"

namespace pt::fake {

class FakeDrives : public Drives {
public:
    explicit FakeDrives(FakeFileSystem& fs) : fs_(fs) {}

    // Adds a drive (and its root folder); listed in the order added. Its text is the root,
    // then the label in brackets when there is one.
    void AddDrive(const std::string& root, const std::string& label = "");

    std::vector<Drive> List() override { return drives_; }
    std::string DriveOf(const std::string& path) override;
    // `currentFolders` when it names the drive; else the fake file system's current
    // folder when it lies on that drive; else the root.
    std::string CurrentFolderOf(const std::string& root) override;
    // Fails with the fake file system's error for the resolved path and operation "open".
    // Sub-folders are sorted by name with ASCII letter case ignored.
    OpenedFolder OpenFolder(const std::string& path) override;

    std::map<std::string, std::string> currentFolders;  // root -> that drive's current folder
    std::vector<std::string> log;                       // "open PATH"

private:
    FakeFileSystem& fs_;
    std::vector<Drive> drives_;
};

}  // namespace pt::fake
