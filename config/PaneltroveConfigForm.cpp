#include "PaneltroveConfigForm.h"

#include <memory>

#include "DeleteHistoryFile.h"
#include "RuntimeError.h"

namespace pt {

void PaneltroveConfigForm::Form_Load() {
    view_.SetDirText(s_.conf.GetSourceDir());
    const std::string mode = s_.conf.GetTileMode();
    if (mode == "0") {
        view_.SelectOption(ConfigOption::Opt_center);
    } else if (mode == "1") {
        view_.SelectOption(ConfigOption::Opt_tile);
    } else if (mode == "2") {
        view_.SelectOption(ConfigOption::Opt_enl);
    }
}

void PaneltroveConfigForm::SAVE_CMD_Click() {
    s_.conf.SaveSourceDir(view_.DirText());
    if (view_.OptionSelected(ConfigOption::Opt_center)) s_.conf.SaveTileMode("0");
    if (view_.OptionSelected(ConfigOption::Opt_tile)) s_.conf.SaveTileMode("1");
    if (view_.OptionSelected(ConfigOption::Opt_enl)) s_.conf.SaveTileMode("2");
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
