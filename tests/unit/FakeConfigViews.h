// Stand-ins for the configuration tool's two windows: they hold what the logic shows and
// play the user's part in the chooser.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/Dialog.h"
#include "config/DialogView.h"
#include "config/PaneltroveConfigView.h"

namespace pt::fake {

class FakeDialogView : public DialogView {
public:
    // What the user does while the chooser is open.
    using Script = std::function<void(Dialog&, FakeDialogView&)>;

    explicit FakeDialogView(Script script = {}) : script_(std::move(script)) {}

    void ShowModal(Dialog& logic) override {
        logic.Form_Load();
        shown = true;
        if (script_) script_(logic, *this);
    }
    void ShowDrives(const std::vector<std::string>& texts) override { drives = texts; }
    void ShowCurrentDrive(int index) override { currentDrive = index; }
    void ShowFolders(const std::vector<FolderRow>& shownRows) override { rows = shownRows; }
    void Close() override { closed = true; }

    // The row of the folder list that shows this name.
    int RowOf(const std::string& name) const {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }

    std::vector<std::string> drives;
    int currentDrive = -2;
    std::vector<FolderRow> rows;
    bool shown = false;
    bool closed = false;

private:
    Script script_;
};

class FakeConfigView : public PaneltroveConfigView {
public:
    std::string DirText() override { return dirText; }
    void SetDirText(const std::string& text) override { dirText = text; }
    bool OptionSelected(ConfigOption option) override { return selected == option; }
    void SelectOption(ConfigOption option) override { selected = option; }
    bool EachMonitorChecked() override { return eachMonitor; }
    void SetEachMonitorChecked(bool checked) override { eachMonitor = checked; }
    std::unique_ptr<DialogView> NewDialog() override {
        ++dialogsMade;
        return std::make_unique<FakeDialogView>(chooser);
    }
    void Close() override { closed = true; }

    std::string dirText;
    std::optional<ConfigOption> selected = ConfigOption::Opt_tile;  // as the window is made
    FakeDialogView::Script chooser;  // the user's part in the next chooser opened
    int dialogsMade = 0;
    bool closed = false;
    bool eachMonitor = false;  // unchecked, as the window is made
};

}  // namespace pt::fake
