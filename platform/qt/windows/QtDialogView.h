// The folder chooser on Linux: a fixed dialog with a drive list and a folder list, each
// event handed to the chooser's logic.
#pragma once

#include <QDialog>

#include "config/DialogView.h"
#include "platform/qt/windows/QtControls.h"

class QComboBox;

namespace pt::qt {

class QtDialogView : public QDialog, public DialogView {
public:
    // Makes the window owned by `owner` from the chooser's description, at its fixed place
    // on the owner's screen (kept inside the screen's work area when it is shown), not yet
    // shown. Every control carries its name as its object name.
    explicit QtDialogView(QWidget* owner);

    void ShowModal(Dialog& logic) override;
    void ShowDrives(const std::vector<std::string>& texts) override;
    void ShowCurrentDrive(int index) override;
    void ShowFolders(const std::vector<FolderRow>& rows) override;
    void Close() override;

protected:
    void showEvent(QShowEvent* event) override;
    // Esc clicks no button: the chooser has no cancel button.
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab follow the chooser's tab indexes.
    bool focusNextPrevChild(bool next) override { return controls_.FocusNextPrev(next); }

private:
    void Handle(void (Dialog::*handler)());

    QtControls controls_;
    Dialog* logic_ = nullptr;
    QComboBox* drives_;
    FolderList* folders_;
};

}  // namespace pt::qt
