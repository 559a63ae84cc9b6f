// What the folder chooser's logic needs of its window.
#pragma once

#include <string>
#include <vector>

namespace pt {

class Dialog;

// One entry of the folder list: the chain of open folders from the drive's root down
// to the open folder, then the open folder's sub-folders.
struct FolderRow {
    std::string name;   // the root's full path on the first row, else a bare folder name
    int depth = 0;      // indentation level: 0 for the root
    bool open = false;  // a folder of the chain (the last of them is the open folder)
    friend bool operator==(const FolderRow&, const FolderRow&) = default;
};

class DialogView {
public:
    DialogView() = default;
    DialogView(const DialogView&) = delete;
    DialogView& operator=(const DialogView&) = delete;
    virtual ~DialogView() = default;

    // Loads the window for `logic` (its Form_Load runs before the window is first shown),
    // shows it modally over its owner and returns when it has closed. The window forwards
    // its events to `logic`. When the load raises, the error is reported and the window
    // is not shown.
    virtual void ShowModal(Dialog& logic) = 0;

    // Fills the drive list with the drives' texts.
    virtual void ShowDrives(const std::vector<std::string>& texts) = 0;
    // Shows entry `index` (-1: none) as the drive list's current drive; fires nothing.
    virtual void ShowCurrentDrive(int index) = 0;
    // Fills the folder list; the open folder's row is highlighted.
    virtual void ShowFolders(const std::vector<FolderRow>& rows) = 0;

    // Closes and unloads the window: ShowModal returns.
    virtual void Close() = 0;
};

}  // namespace pt
