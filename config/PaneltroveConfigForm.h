// The configuration window: the source folder, the placement mode, clearing the history.
#pragma once

#include "config/Dialog.h"
#include "config/PaneltroveConfigView.h"
#include "shared/SystemNames.h"
#include "shared/WallConf.h"
#include "shared/services/FileSystem.h"
#include "shared/services/MessageBox.h"

namespace pt {

// The title of the box that reports a clear of the display history.

class PaneltroveConfigForm {
public:
    struct Services {
        WallConf& conf;
        FileSystem& files;
        MessageBox& messages;
        Dialog::Services chooser;  // what the folder chooser uses
    };

    PaneltroveConfigForm(const Services& services, PaneltroveConfigView& view)
        : s_(services), view_(view) {}
    PaneltroveConfigForm(const PaneltroveConfigForm&) = delete;
    PaneltroveConfigForm& operator=(const PaneltroveConfigForm&) = delete;

    // Fills Dir_Text with the source folder and selects the option of the stored
    // placement mode ("0", "1", "2", compared exactly); any other mode leaves the
    // selection as the window was made (Opt_tile). Checks the each-monitor item when the
    // stored EachMonitor is "1". Raises what the store raises.
    void Form_Load();

    // Saves Dir_Text exactly as typed, then the selected option's mode ("0", "1", "2");
    // with no option selected the stored mode stays. Then EachMonitor, "1" or "0" as the
    // item is checked, only when that differs from what was loaded or a value is stored
    // already. Raises what the store raises.
    void SAVE_CMD_Click();

    // Deletes the display history and reports "Done" under "PaneltroveConfiguration";
    // when the history file stays, its reason is shown there instead.
    void Clear_CMD_Click();

    // Closes the window and ends the program at once; nothing is saved.
    [[noreturn]] void CLOSE_CMD_Click();

    // Opens the folder chooser, modal and owned by this window, and returns when it has
    // closed; on OK it has written the chosen folder into Dir_Text (not saved).
    void Cmd_ref_Click();

private:
    Services s_;
    PaneltroveConfigView& view_;
    std::string eachMonitor_;  // EachMonitor as stored when loaded or last saved
};

}  // namespace pt
