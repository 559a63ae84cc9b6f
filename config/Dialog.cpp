#include "config/Dialog.h"

#include <cstddef>

#include "shared/Text.h"

namespace pt {

namespace {

// A folder's sub-folder: the name after the folder, with a separator between them
// unless the folder (a root) already ends in one.
std::string ChildPath(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == kSep) return folder + name;
    return JoinPath(folder, name);
}

}  // namespace

void Dialog::Form_Load() {
    // The lists start where the platform's own controls start: on the current folder's
    // drive.
    drives_ = s_.drives.List();
    std::vector<std::string> texts;
    for (const Drive& d : drives_) texts.push_back(d.text);
    view_.ShowDrives(texts);
    const std::string current = s_.files.CurrentFolder();
    const std::string currentRoot = s_.drives.DriveOf(current);
    currentDrive_ = -1;
    for (std::size_t i = 0; i < drives_.size(); ++i) {
        if (drives_[i].root == currentRoot) currentDrive_ = static_cast<int>(i);
    }
    view_.ShowCurrentDrive(currentDrive_);

    // All three tests are made, in this order.
    std::string start = owner_.DirText();
    const bool empty = start.empty();
    const bool noDrive = s_.drives.DriveOf(start).empty();
    const bool missing = !LookupFinds(start);
    if (empty || noDrive || missing) start = current;

    try {
        SetDrive(s_.drives.DriveOf(start));
        SetDirPath(start);
    } catch (const RuntimeError&) {
        if (start == current) throw;
        SetDrive(currentRoot);
        SetDirPath(current);
    }
}

void Dialog::Drive_list_Change() {
    if (currentDrive_ < 0) return;
    try {
        SetDirPath(
            s_.drives.CurrentFolderOf(drives_[static_cast<std::size_t>(currentDrive_)].root));
    } catch (const RuntimeError& e) {
        Report(e);
        SetDrive(s_.drives.DriveOf(s_.files.CurrentFolder()));
    }
}

void Dialog::Drive_list_Pick(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= drives_.size()) {
        throw RuntimeError(kSubscriptOutOfRange);
    }
    SetDriveIndex(index);
}

void Dialog::Dir_list_DblClick(int row) {
    if (row < 0) throw RuntimeError(kSubscriptOutOfRange);
    const std::size_t r = static_cast<std::size_t>(row);
    std::string path;
    if (r < chain_.size()) {
        path = chain_[r];
    } else if (r - chain_.size() < subFolders_.size()) {
        path = ChildPath(dirPath_, subFolders_[r - chain_.size()]);
    } else {
        throw RuntimeError(kSubscriptOutOfRange);
    }
    try {
        SetDirPath(path);
    } catch (const RuntimeError& e) {
        Report(e);
    }
}

void Dialog::OKButton_Click() {
    owner_.SetDirText(dirPath_);
    view_.Close();
}

void Dialog::CancelButton_Click() {
    view_.Close();
}

void Dialog::SetDrive(const std::string& root) {
    for (std::size_t i = 0; i < drives_.size(); ++i) {
        if (drives_[i].root == root) {
            SetDriveIndex(static_cast<int>(i));
            return;
        }
    }
    throw RuntimeError(kDeviceUnavailable);
}

void Dialog::SetDriveIndex(int index) {
    if (index == currentDrive_) return;
    currentDrive_ = index;
    view_.ShowCurrentDrive(index);
    Drive_list_Change();
}

void Dialog::SetDirPath(const std::string& path) {
    if (s_.drives.DriveOf(path).empty()) throw RuntimeError(kPathNotFound);
    OpenedFolder folder = s_.drives.OpenFolder(path);
    std::string root = s_.drives.DriveOf(folder.path);
    if (root.empty() || folder.path.compare(0, root.size(), root) != 0) root = folder.path;

    std::vector<std::string> chain{root};
    std::vector<FolderRow> rows{{root, 0, true}};
    std::size_t pos = root.size();
    while (pos < folder.path.size()) {
        if (folder.path[pos] == kSep) {
            ++pos;
            continue;
        }
        std::size_t end = folder.path.find(kSep, pos);
        if (end == std::string::npos) end = folder.path.size();
        const std::string name = folder.path.substr(pos, end - pos);
        chain.push_back(ChildPath(chain.back(), name));
        rows.push_back({name, static_cast<int>(rows.size()), true});
        pos = end;
    }
    const int depth = static_cast<int>(rows.size());
    for (const std::string& name : folder.subFolders) rows.push_back({name, depth, false});

    dirPath_ = std::move(folder.path);
    chain_ = std::move(chain);
    subFolders_ = std::move(folder.subFolders);
    view_.ShowFolders(rows);
}

bool Dialog::LookupFinds(const std::string& text) {
    try {
        return !s_.listing.Start(text, kListDirectories).empty();
    } catch (const RuntimeError&) {
        return false;
    }
}

void Dialog::Report(const RuntimeError& e) {
    s_.messages.Show(e.description(), kConfigProgramTitle);
}

}  // namespace pt
