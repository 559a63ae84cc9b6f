// The folder chooser on Linux: a fixed dialog with a drive list and a folder list, each
// event handed to the chooser's logic.
#pragma once

#include <QDialog>

#include "DialogView.h"

class QComboBox;
class QTreeWidget;

namespace pt::qt {

class QtDialogView : public QDialog, public DialogView {
public:
    // Makes the window owned by `owner`, at its fixed place on the owner's screen, not
    // yet shown. Every control carries its name as its object name.
    explicit QtDialogView(QWidget* owner);

    void ShowModal(Dialog& logic) override;
    void ShowDrives(const std::vector<std::string>& texts) override;
    void ShowCurrentDrive(int index) override;
    void ShowFolders(const std::vector<FolderRow>& rows) override;
    void Close() override;

protected:
    // Esc clicks no button: the chooser has no cancel button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Handle(void (Dialog::*handler)());

    Dialog* logic_ = nullptr;
    QComboBox* drives_;
    QTreeWidget* folders_;
};

}  // namespace pt::qt
