// The folder chooser on Windows: a fixed dialog window owned by the configuration window,
// with the drive list (a drop-down list of the drive letters and their volume names) and
// the folder list (the parent chain, then the sub-folders), modal while it is open.
#pragma once

#include <memory>
#include <vector>

#include "config/DialogLayout.h"
#include "config/DialogView.h"
#include "platform/win32/Win32Layout.h"

namespace pt::win32 {

// The ids of the chooser's controls, in the order of its description.
inline constexpr ControlIds kDialogIds{201, 230};
inline constexpr int kOkButton = IdOf(kDialogLayout, kDialogIds, "OKButton");
inline constexpr int kCancelButton = IdOf(kDialogLayout, kDialogIds, "CancelButton");
inline constexpr int kDriveList = IdOf(kDialogLayout, kDialogIds, "Drive_list");
inline constexpr int kDirList = IdOf(kDialogLayout, kDialogIds, "Dir_list");

class Win32DialogView : public LaidOutWindow, public DialogView {
public:
    // Makes the window (class "Dialog") owned by `owner` from the chooser's description,
    // hidden, its client area's corner 2760 twips right of and 3750 below the top-left
    // corner of the primary screen, or nearer when that would put part of the window off
    // the screen's work area.
    Win32DialogView(Win32Api& api, HWND owner);
    ~Win32DialogView() override;

    // Runs the load; when it succeeds, disables the owner, shows the window with the focus
    // on OKButton and pumps messages until the window is closed; then enables the owner
    // again, activates it and destroys the window.
    void ShowModal(Dialog& logic) override;
    void ShowDrives(const std::vector<std::string>& texts) override;
    void ShowCurrentDrive(int index) override;
    void ShowFolders(const std::vector<FolderRow>& rows) override;
    void Close() override { closed_ = true; }

    // Tests drive the window through the logic without the modal loop.
    void Attach(Dialog* logic) { logic_ = logic; }

protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Place();
    void DrawRow(const DRAWITEMSTRUCT& item);
    void SetRowHeight();

    HWND owner_;
    Dialog* logic_ = nullptr;
    bool closed_ = false;
    HWND drives_ = nullptr;
    HWND folders_ = nullptr;
    HWND ok_ = nullptr;
    std::vector<FolderRow> rows_;
    HBRUSH openBrush_, closedBrush_;
};

}  // namespace pt::win32
