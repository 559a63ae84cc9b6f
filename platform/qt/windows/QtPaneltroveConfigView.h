// The configuration window on Linux: Qt widgets at the window's twip geometry, each
// event handed to the window's logic.
#pragma once

#include <QWidget>

#include "config/PaneltroveConfigView.h"
#include "platform/qt/windows/QtControls.h"

class QLineEdit;
class QRadioButton;

namespace pt {
class PaneltroveConfigForm;
}

namespace pt::qt {

class QtPaneltroveConfigView : public QWidget, public PaneltroveConfigView {
public:
    // Makes the window and its controls from the window's description (Opt_tile
    // selected, the focus in Dir_Text), not yet shown. Every control carries its name as
    // its object name.
    QtPaneltroveConfigView();

    // Hands the buttons' clicks to `form`, through the guard at the Qt boundary.
    void Connect(PaneltroveConfigForm& form);

    std::string DirText() override;
    void SetDirText(const std::string& text) override;
    bool OptionSelected(ConfigOption option) override;
    void SelectOption(ConfigOption option) override;
    std::unique_ptr<DialogView> NewDialog() override;
    void Close() override;

protected:
    // Tab and Shift+Tab follow the window's tab indexes.
    bool focusNextPrevChild(bool next) override { return controls_.FocusNextPrev(next); }

private:
    QRadioButton* Option(ConfigOption option) const;

    QtControls controls_;
    QLineEdit* dirText_;
    QRadioButton* center_;
    QRadioButton* tile_;
    QRadioButton* enl_;
};

}  // namespace pt::qt
