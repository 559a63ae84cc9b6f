// The configuration window on Windows: native controls at the window's twip geometry,
// each click handed to the window's logic.
#pragma once

#include <memory>
#include <vector>

#include "PaneltroveConfigView.h"
#include "Win32Controls.h"
#include "Win32Window.h"

namespace pt {
class PaneltroveConfigForm;
}

namespace pt::win32 {

// The ids of the window's controls (none is IDOK or IDCANCEL: Enter and Esc click nothing).
enum PaneltroveConfigId : int {
    kPaneltroveConfigFrame = 100,
    kConfigLabel1 = 101,
    kDirText = 102,
    kSaveCmd = 103,
    kCloseCmd = 104,
    kOptCenter = 105,
    kOptTile = 106,
    kText1 = 107,
    kClearCmd = 108,
    kOptEnl = 109,
    kConfigText2 = 110,
    kCmdRef = 111,
    kConfigShape1 = 130,  // elements 3 to 6: kConfigShape1 + element
};

class Win32PaneltroveConfigView : public NativeWindow, public PaneltroveConfigView {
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
    std::unique_ptr<DialogView> NewDialog() override;
    void Close() override;

  protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    HWND Option(ConfigOption option) const;
    HWND GetDlgItemOf(HWND parent, int id);
    HWND TextBlock(int id, const Twips& at, const char* text, int font);

    PaneltroveConfigForm* form_ = nullptr;
    std::vector<std::unique_ptr<NativeWindow>> parts_;
    HWND dirText_ = nullptr;
    HWND center_ = nullptr, tile_ = nullptr, enl_ = nullptr;
    bool quitOnDestroy_ = false;
};

}  // namespace pt::win32
