#include "platform/qt/services/PosixDrives.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>

#include "platform/qt/services/PosixErrors.h"
#include "shared/Text.h"

namespace pt::qt {

namespace {

// File systems that hold no user's files: kernel interfaces, memory, containers' and
// snap packages' plumbing.
bool IsPseudo(const std::string& type) {
    static const std::set<std::string> kPseudo = {
        "autofs",    "binfmt_misc", "bpf",        "cgroup",    "cgroup2",     "configfs",
        "debugfs",   "devpts",      "devtmpfs",   "efivarfs",  "fuse.portal", "fusectl",
        "hugetlbfs", "mqueue",      "nsfs",       "proc",      "pstore",      "ramfs",
        "rootfs",    "rpc_pipefs",  "securityfs", "selinuxfs", "squashfs",    "sysfs",
        "tmpfs",     "tracefs"};
    return kPseudo.count(type) > 0;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    const bool less =
        std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                     [&](char x, char y) { return lower(x) < lower(y); });
    const bool greater =
        std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                     [&](char x, char y) { return lower(x) < lower(y); });
    return less || (!greater && a < b);
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

std::vector<Drive> BrowsableDrives(const std::vector<Mount>& mounts) {
    // The root holds every path, also where the table does not list it (a chroot).
    std::vector<Drive> drives{{"/", "/"}};
    std::set<std::string> seen;
    for (const Mount& m : mounts) {
        if (m.root.empty() || !m.folder || IsPseudo(m.type)) continue;
        if (!seen.insert(m.root).second) continue;
        const std::string text = m.label.empty() ? m.root : m.root + " [" + m.label + "]";
        if (m.root == "/") {
            drives[0].text = text;
        } else {
            drives.push_back({m.root, text});
        }
    }
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) {
        if ((a.root == "/") != (b.root == "/")) return a.root == "/";
        return a.root < b.root;
    });
    return drives;
}

std::string DriveHolding(const std::vector<Drive>& drives, const std::string& path) {
    std::string best;
    for (const Drive& d : drives) {
        if (PathIsUnder(d.root, path) && d.root.size() > best.size()) best = d.root;
    }
    return best;
}

std::vector<Drive> PosixDrives::List() {
    std::vector<Mount> mounts;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid()) continue;
        const QString root = s.rootPath();
        mounts.push_back({root.toStdString(), s.fileSystemType().toStdString(),
                          s.name().toStdString(), QFileInfo(root).isDir()});
    }
    drives_ = BrowsableDrives(mounts);
    listed_ = true;
    return drives_;
}

std::string PosixDrives::DriveOf(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.rfind("//", 0) == 0) return {};
    if (!listed_) List();
    return DriveHolding(drives_, ResolvedPath(path));
}

std::string PosixDrives::CurrentFolderOf(const std::string& root) {
    const std::string current = files_.CurrentFolder();
    return DriveOf(current) == root ? current : root;
}

OpenedFolder PosixDrives::OpenFolder(const std::string& path) {
    if (path.empty() || path[0] != '/') throw RuntimeError(kPathNotFound);
    OpenedFolder out{ResolvedPath(path), {}};
    std::unique_ptr<DIR, DirCloser> dir(opendir(out.path.c_str()));
    if (!dir) throw ErrorFromErrno(errno, kPathNotFound);
    const int fd = dirfd(dir.get());
    errno = 0;
    while (const dirent* e = readdir(dir.get())) {
        if (e->d_name[0] == '.') {  // ".", ".." and the hidden folders
            errno = 0;
            continue;
        }
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st;
            folder = fstatat(fd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (folder) out.subFolders.emplace_back(e->d_name);
        errno = 0;
    }
    if (errno != 0) throw ErrorFromErrno(errno, kPathNotFound);
    std::sort(out.subFolders.begin(), out.subFolders.end(), LessIgnoringCase);
    return out;
}

}  // namespace pt::qt
