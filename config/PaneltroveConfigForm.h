// The configuration window: the source folder, the placement mode, clearing the history.
#pragma once

#include <optional>
#include <string>

#include "config/Dialog.h"
#include "config/PaneltroveConfigView.h"
#include "shared/SystemNames.h"
#include "shared/WallConf.h"
#include "shared/services/Clock.h"
#include "shared/services/FileSystem.h"
#include "shared/services/MessageBox.h"
#include "shared/services/ProgramLock.h"

namespace pt {

// How long a clear of the display history waits for a run of the changer to end, in
// milliseconds.
inline constexpr std::uint32_t kClearLockWait = 5000;

class PaneltroveConfigForm {
public:
    struct Services {
        WallConf& conf;
        FileSystem& files;
        MessageBox& messages;
        ProgramLock& lock;         // the changer's run lock, taken by the clear of the history
        Clock& clock;              // its Sleep keeps the windows handling their events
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
    // already. While Dir_Text still shows what the load put there, the folder is saved as
    // it was stored, byte for byte (a folder name that is not valid text shows with
    // replacement characters, which would name another folder). Raises what the store
    // raises.
    void SAVE_CMD_Click();

    // Deletes the display history and reports "Done" under "PaneltroveConfiguration";
    // when the history file stays, its reason is shown there instead. The deletion holds
    // the changer's run lock, so that a run cannot write back the history it read: it
    // waits up to kClearLockWait for a run to end (the window handling its events, a
    // second click meanwhile ignored), and when the lock stays held deletes nothing and
    // shows the lock's own reason, kRunLockBusy. A lock file that cannot be opened or
    // made (no run can hold it then) does not keep the history from being deleted.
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
    bool clearing_ = false;
    std::string loadedDir_;                // the source folder as the load read it
    std::optional<std::string> shownDir_;  // what Dir_Text showed of it, once loaded
};

}  // namespace pt
