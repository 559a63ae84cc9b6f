#include "config/PaneltroveConfigForm.h"

#include <memory>
#include <optional>
#include <string>

#include "config/DeleteHistoryFile.h"
#include "shared/ProgramLockWait.h"
#include "shared/RuntimeError.h"
#include "shared/Text.h"

namespace pt {

void PaneltroveConfigForm::Form_Load() {
    loadedDir_ = s_.conf.GetSourceDir();
    view_.SetDirText(loadedDir_);
    shownDir_ = view_.DirText();
    const std::string mode = s_.conf.GetTileMode();
    if (mode == kModeCentred) {
        view_.SelectOption(ConfigOption::Opt_center);
    } else if (mode == kModeTiled) {
        view_.SelectOption(ConfigOption::Opt_tile);
    } else if (mode == kModeStretched) {
        view_.SelectOption(ConfigOption::Opt_enl);
    }
    eachMonitor_ = s_.conf.GetEachMonitor();
    view_.SetEachMonitorChecked(eachMonitor_ == "1");
}

void PaneltroveConfigForm::SAVE_CMD_Click() {
    // The text box shows the stored folder as well as it can (bytes that are not text
    // become replacement characters): while it still shows that, the stored bytes go back.
    const std::string dir = view_.DirText();
    s_.conf.SaveSourceDir(shownDir_ && dir == *shownDir_ ? loadedDir_ : dir);
    if (view_.OptionSelected(ConfigOption::Opt_center)) s_.conf.SaveTileMode(kModeCentred);
    if (view_.OptionSelected(ConfigOption::Opt_tile)) s_.conf.SaveTileMode(kModeTiled);
    if (view_.OptionSelected(ConfigOption::Opt_enl)) s_.conf.SaveTileMode(kModeStretched);
    const bool eachMonitor = view_.EachMonitorChecked();
    if (eachMonitor != (eachMonitor_ == "1") || !eachMonitor_.empty()) {
        s_.conf.SaveEachMonitor(eachMonitor ? "1" : "0");
        eachMonitor_ = eachMonitor ? "1" : "0";
    }
}

void PaneltroveConfigForm::Clear_CMD_Click() {
    if (clearing_) return;  // clicked again while the first click waits for a run
    clearing_ = true;
    std::optional<std::string> failure;
    try {
        bool held = false;
        try {
            const std::string path = JoinPath(s_.files.ProgramFolder(), kLockFileName);
            held = WaitForProgramLock(s_.lock, path, s_.clock, kClearLockWait);
            if (!held) failure = kRunLockBusy;
        } catch (const RuntimeError&) {
            // No lock file can be had: then no run holds one either.
        }
        if (!failure) DeleteHistoryFile(s_.files);
    } catch (const RuntimeError& e) {
        failure = e.description();
    }
    // Let go before the box, so that no run waits for its OK.
    s_.lock.Release();
    clearing_ = false;
    s_.messages.Show(failure.value_or("Done"), kConfigTitle);
}

void PaneltroveConfigForm::CLOSE_CMD_Click() {
    view_.Close();
    EndProgram();
}

void PaneltroveConfigForm::Cmd_ref_Click() {
    std::unique_ptr<DialogView> window = view_.NewDialog();
    Dialog dialog(s_.chooser, *window, view_);
    window->ShowModal(dialog);
}

}  // namespace pt
