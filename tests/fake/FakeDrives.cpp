#include "tests/fake/FakeDrives.h"

#include <algorithm>

namespace pt::fake {

namespace {

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const std::string upperA = UpperCase(a), upperB = UpperCase(b);
    return upperA != upperB ? upperA < upperB : a < b;
}

}  // namespace

void FakeDrives::AddDrive(const std::string& root, const std::string& label) {
    fs_.AddFolder(root);
    drives_.push_back({root, label.empty() ? root : root + " [" + label + "]"});
}

std::string FakeDrives::DriveOf(const std::string& path) {
    if (path.empty() || path[0] != kSep || (path.size() > 1 && path[1] == kSep)) return {};
    const std::string resolved = ResolvedPath(path);
    std::string best;
    for (const Drive& d : drives_) {
        if (PathIsUnder(d.root, resolved) && d.root.size() > best.size()) best = d.root;
    }
    return best;
}

std::string FakeDrives::CurrentFolderOf(const std::string& root) {
    auto it = currentFolders.find(root);
    if (it != currentFolders.end()) return it->second;
    return DriveOf(fs_.currentFolder) == root ? fs_.currentFolder : root;
}

OpenedFolder FakeDrives::OpenFolder(const std::string& path) {
    log.push_back("open " + path);
    if (path.empty() || path[0] != kSep) throw RuntimeError(kPathNotFound);
    OpenedFolder out{ResolvedPath(path), {}};
    fs_.CheckFailure(out.path, "open");
    if (!fs_.IsFolder(out.path)) throw RuntimeError(kPathNotFound);
    for (const DirEntry& e : fs_.List(JoinPath(out.path, "*")).entries) {
        if ((e.attributes & kAttrDirectory) && !(e.attributes & (kAttrHidden | kAttrSystem))) {
            out.subFolders.push_back(e.name);
        }
    }
    std::sort(out.subFolders.begin(), out.subFolders.end(), LessIgnoringCase);
    return out;
}

}  // namespace pt::fake
