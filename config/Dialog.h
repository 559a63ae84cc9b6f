// The folder chooser: picks the source folder with a drive list and a folder list.
#pragma once

#include <string>
#include <vector>

#include "config/DialogView.h"
#include "config/PaneltroveConfigView.h"
#include "shared/DirListing.h"
#include "shared/RuntimeError.h"
#include "shared/SystemNames.h"
#include "shared/services/Drives.h"
#include "shared/services/FileSystem.h"
#include "shared/services/MessageBox.h"

namespace pt {

// The title of the configuration tool's error boxes.

class Dialog {
public:
    struct Services {
        FileSystem& files;
        DirListing& listing;
        Drives& drives;
        MessageBox& messages;
    };

    // `owner` is the configuration window, whose Dir_Text the chooser reads on load and
    // replaces on OK.
    Dialog(const Services& services, DialogView& view, PaneltroveConfigView& owner)
        : s_(services), view_(view), owner_(owner) {}
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Starts at the folder in the owner's Dir_Text, or at the process's current folder
    // when that text is empty, names no drive, or names nothing that the lookup finds
    // (hidden and system entries passed over, wildcards allowed). The current drive is
    // set first (a change opens that drive's current folder), then the folder. A start
    // text that passes those tests and still cannot be opened (a file, a wildcard, a
    // drive that is not ready) also starts at the current folder. Raises what opening
    // the current folder raises.
    void Form_Load();

    // The drive list's change event: opens the current drive's current folder. When that
    // fails, the error's description is shown under "PaneltroveConfig" and the drive list
    // returns to the current folder's drive (firing this event again).
    void Drive_list_Change();

    // The user picks entry `index` of the drive list: it becomes the current drive, and
    // when that changes the drive the change event fires.
    void Drive_list_Pick(int index);

    // A double click on row `row` of the folder list opens that folder. A folder that
    // cannot be opened is reported like a failing drive; the list stays where it was.
    void Dir_list_DblClick(int row);

    // Writes the open folder (not a highlighted one) into the owner's Dir_Text and closes.
    void OKButton_Click();
    // Closes; Dir_Text keeps its text. Closing through the title bar is the same.
    void CancelButton_Click();

    // The folder list's path: the open folder, no trailing separator except at a root.
    const std::string& DirPath() const { return dirPath_; }
    // The drive list's current drive, or -1 before one is set.
    int CurrentDrive() const { return currentDrive_; }

private:
    // Sets the drive list's current drive to the drive with this root; fires the change
    // event when that changes the drive. Raises the device-unavailable error for a root
    // that is not in the list.
    void SetDrive(const std::string& root);
    void SetDriveIndex(int index);
    // Opens the folder in the folder list. Raises what opening it raises.
    void SetDirPath(const std::string& path);
    // True when the lookup of the start text finds an entry; a failing lookup finds none.
    bool LookupFinds(const std::string& text);
    void Report(const RuntimeError& e);

    Services s_;
    DialogView& view_;
    PaneltroveConfigView& owner_;
    std::vector<Drive> drives_;
    int currentDrive_ = -1;
    std::string dirPath_;
    std::vector<std::string> chain_;  // paths of the chain's folders, the root first
    std::vector<std::string> subFolders_;
};

}  // namespace pt
