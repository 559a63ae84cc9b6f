// The configuration window on Linux: Qt widgets at the window's twip geometry, each
// event handed to the window's logic.
#pragma once

#include <QWidget>

#include "PaneltroveConfigView.h"

class QLineEdit;
class QRadioButton;

namespace pt {
class PaneltroveConfigForm;
}

namespace pt::qt {

// The faces that the windows name; fontconfig maps them (see Fonts.h).
inline constexpr const char* kMinchoFace = "ＭＳ Ｐ明朝";
inline constexpr const char* kGothicFace = "ＭＳ Ｐゴシック";

class QtPaneltroveConfigView : public QWidget, public PaneltroveConfigView {
public:
    // Makes the window and its controls (Opt_tile selected), not yet shown. Every control
    // carries its name as its object name.
    QtPaneltroveConfigView();

    // Hands the buttons' clicks to `form`, through the guard at the Qt boundary.
    void Connect(PaneltroveConfigForm& form);

    std::string DirText() override;
    void SetDirText(const std::string& text) override;
    bool OptionSelected(ConfigOption option) override;
    void SelectOption(ConfigOption option) override;
    std::unique_ptr<DialogView> NewDialog() override;
    void Close() override;

private:
    QRadioButton* Option(ConfigOption option) const;

    QLineEdit* dirText_;
    QRadioButton* center_;
    QRadioButton* tile_;
    QRadioButton* enl_;
};

}  // namespace pt::qt
