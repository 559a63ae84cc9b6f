// The configuration window on Windows: native controls built from the window's
// description, each click handed to the window's logic.
#pragma once

#include <memory>

#include "config/PaneltroveConfigLayout.h"
#include "config/PaneltroveConfigView.h"
#include "platform/win32/Win32Layout.h"

namespace pt {
class PaneltroveConfigForm;
}

namespace pt::win32 {

// The ids of the window's controls, in the order of the description (none is IDOK or
// IDCANCEL: Enter and Esc click nothing); other programs find the controls by them.
inline constexpr ControlIds kConfigIds{100, 130};
inline constexpr int kPaneltroveConfigFrame =
    IdOf(kPaneltroveConfigLayout, kConfigIds, "PaneltroveConfigFrame");
inline constexpr int kDirText = IdOf(kPaneltroveConfigLayout, kConfigIds, "Dir_Text");
inline constexpr int kSaveCmd = IdOf(kPaneltroveConfigLayout, kConfigIds, "SAVE_CMD");
inline constexpr int kCloseCmd = IdOf(kPaneltroveConfigLayout, kConfigIds, "CLOSE_CMD");
inline constexpr int kOptCenter = IdOf(kPaneltroveConfigLayout, kConfigIds, "Opt_center");
inline constexpr int kOptEnl = IdOf(kPaneltroveConfigLayout, kConfigIds, "Opt_enl");
inline constexpr int kCmdRef = IdOf(kPaneltroveConfigLayout, kConfigIds, "Cmd_ref");

class Win32PaneltroveConfigView : public LaidOutWindow, public PaneltroveConfigView {
public:
    // The window (class "PaneltroveConfigForm") and its controls, Opt_tile selected, the
    // focus in Dir_Text. Not shown yet.
    explicit Win32PaneltroveConfigView(Win32Api& api);

    // Hands the buttons' clicks to `form`, through the boundary.
    void Connect(PaneltroveConfigForm& form) { form_ = &form; }
    void Show();
    // The window posts the quit message when it is destroyed.
    void QuitOnDestroy(bool quit) { quitOnDestroy_ = quit; }

    std::string DirText() override;
    void SetDirText(const std::string& text) override;
    bool OptionSelected(ConfigOption option) override;
    void SelectOption(ConfigOption option) override;
    // The checked item "モニターごとに別の画像(&M)" of the window's system menu.
    bool EachMonitorChecked() override;
    void SetEachMonitorChecked(bool checked) override;
    std::unique_ptr<DialogView> NewDialog() override;
    void Close() override;

protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND Option(ConfigOption option) const;
    void Clicked(const char* name);

    PaneltroveConfigForm* form_ = nullptr;
    HWND dirText_ = nullptr;
    HWND center_ = nullptr, tile_ = nullptr, enl_ = nullptr;
    bool quitOnDestroy_ = false;
    bool eachMonitor_ = false;
};

}  // namespace pt::win32
