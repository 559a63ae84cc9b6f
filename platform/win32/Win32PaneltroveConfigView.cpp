#include "platform/win32/Win32PaneltroveConfigView.h"

#include <cstring>

#include "config/Dialog.h"  // kConfigProgramTitle
#include "config/PaneltroveConfigForm.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32DialogView.h"
#include "platform/win32/Win32Text.h"

namespace pt::win32 {

namespace {

// The system menu's command of the each-monitor item (below 0xF000, the low four bits
// clear, as the system's own commands leave them).
constexpr UINT kEachMonitorCommand = 0x0010;

}  // namespace

Win32PaneltroveConfigView::Win32PaneltroveConfigView(Win32Api& api)
    : LaidOutWindow(api, kConfigProgramTitle, kPaneltroveConfigLayout, kConfigIds) {
    Build(WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, nullptr, CW_USEDEFAULT,
          CW_USEDEFAULT);
    dirText_ = Control("Dir_Text");
    center_ = Control("Opt_center");
    tile_ = Control("Opt_tile");
    enl_ = Control("Opt_enl");
    SelectOption(ConfigOption::Opt_tile);
    // The one extra option, where the window's form stays as it is: its system menu.
    if (HMENU menu = api_.user32.GetSystemMenu(hwnd_, FALSE)) {
        api_.user32.AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        api_.user32.AppendMenuW(menu, MF_STRING | MF_UNCHECKED, kEachMonitorCommand,
                                WideFromUtf8(api_.kernel32, kEachMonitorItem).c_str());
    }
}

bool Win32PaneltroveConfigView::EachMonitorChecked() {
    return eachMonitor_;
}

void Win32PaneltroveConfigView::SetEachMonitorChecked(bool checked) {
    eachMonitor_ = checked;
    if (HMENU menu = api_.user32.GetSystemMenu(hwnd_, FALSE)) {
        api_.user32.CheckMenuItem(menu, kEachMonitorCommand,
                                  MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    }
}

void Win32PaneltroveConfigView::Show() {
    api_.user32.ShowWindow(hwnd_, SW_SHOWNORMAL);
    api_.user32.SetFocus(dirText_);
}

std::string Win32PaneltroveConfigView::DirText() {
    return TextOf(dirText_);
}

void Win32PaneltroveConfigView::SetDirText(const std::string& text) {
    SetText(dirText_, text);
}

HWND Win32PaneltroveConfigView::Option(ConfigOption option) const {
    switch (option) {
        case ConfigOption::Opt_center:
            return center_;
        case ConfigOption::Opt_tile:
            return tile_;
        case ConfigOption::Opt_enl:
            break;
    }
    return enl_;
}

bool Win32PaneltroveConfigView::OptionSelected(ConfigOption option) {
    return api_.user32.SendMessageW(Option(option), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32PaneltroveConfigView::SelectOption(ConfigOption option) {
    for (HWND o : {center_, tile_, enl_}) {
        api_.user32.SendMessageW(o, BM_SETCHECK, o == Option(option) ? BST_CHECKED : BST_UNCHECKED,
                                 0);
    }
}

std::unique_ptr<DialogView> Win32PaneltroveConfigView::NewDialog() {
    return std::make_unique<Win32DialogView>(api_, hwnd_);
}

void Win32PaneltroveConfigView::Close() {
    if (hwnd_) api_.user32.DestroyWindow(hwnd_);
}

void Win32PaneltroveConfigView::Clicked(const char* name) {
    const struct {
        const char* name;
        ConfigOption option;
    } options[] = {{"Opt_center", ConfigOption::Opt_center},
                   {"Opt_tile", ConfigOption::Opt_tile},
                   {"Opt_enl", ConfigOption::Opt_enl}};
    for (const auto& o : options) {
        if (std::strcmp(name, o.name) == 0) return SelectOption(o.option);
    }
    if (!form_) return;
    const struct {
        const char* name;
        void (PaneltroveConfigForm::*handler)();
    } buttons[] = {{"SAVE_CMD", &PaneltroveConfigForm::SAVE_CMD_Click},
                   {"CLOSE_CMD", &PaneltroveConfigForm::CLOSE_CMD_Click},
                   {"Clear_CMD", &PaneltroveConfigForm::Clear_CMD_Click},
                   {"Cmd_ref", &PaneltroveConfigForm::Cmd_ref_Click}};
    PaneltroveConfigForm& form = *form_;
    for (const auto& b : buttons) {
        if (std::strcmp(name, b.name) == 0) Guarded([&] { (form.*b.handler)(); });
    }
}

LRESULT Win32PaneltroveConfigView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) != BN_CLICKED) break;
            if (const ControlLayout* c = LayoutOf(LOWORD(wParam))) {
                Clicked(c->name);
                return 0;
            }
            break;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == kEachMonitorCommand) {
                SetEachMonitorChecked(!eachMonitor_);
                return 0;
            }
            break;
        case WM_DESTROY:
            if (quitOnDestroy_) api_.user32.PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return LaidOutWindow::Handle(message, wParam, lParam);
}

}  // namespace pt::win32
