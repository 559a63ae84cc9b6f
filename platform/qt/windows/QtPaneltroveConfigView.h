// The configuration window on Linux: Qt widgets at the window's twip geometry, each
// event handed to the window's logic.
#pragma once

#include <QWidget>

#include "config/PaneltroveConfigView.h"
#include "platform/qt/windows/QtControls.h"

class QAction;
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
    bool EachMonitorChecked() override;
    void SetEachMonitorChecked(bool checked) override;
    std::unique_ptr<DialogView> NewDialog() override;

    // The window's own menu: a right click on its background (the text box keeps its edit
    // menu) shows the checkable item "モニターごとに別の画像(&M)".
    QAction* EachMonitorItem() const { return eachMonitor_; }
    void Close() override;

protected:
    // Tab and Shift+Tab follow the window's tab indexes.
    bool focusNextPrevChild(bool next) override { return controls_.FocusNextPrev(next); }
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QRadioButton* Option(ConfigOption option) const;

    QtControls controls_;
    QLineEdit* dirText_;
    QRadioButton* center_;
    QRadioButton* tile_;
    QRadioButton* enl_;
    QAction* eachMonitor_;
};

}  // namespace pt::qt
