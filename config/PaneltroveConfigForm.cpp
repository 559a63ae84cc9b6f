#include "config/PaneltroveConfigForm.h"

#include <memory>

#include "config/DeleteHistoryFile.h"
#include "shared/RuntimeError.h"

namespace pt {

void PaneltroveConfigForm::Form_Load() {
    view_.SetDirText(s_.conf.GetSourceDir());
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
    s_.conf.SaveSourceDir(view_.DirText());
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
    try {
        DeleteHistoryFile(s_.files);
    } catch (const RuntimeError& e) {
        s_.messages.Show(e.description(), kConfigTitle);
        return;
    }
    s_.messages.Show("Done", kConfigTitle);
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
