// The folder chooser on Windows: a fixed dialog window owned by the configuration window,
// with the drive list (a drop-down list of the drive letters and their volume names) and
// the folder list (the parent chain, then the sub-folders), modal while it is open.
#pragma once

#include <memory>
#include <vector>

#include "DialogView.h"
#include "Win32Controls.h"
#include "Win32Window.h"

namespace pt::win32 {

enum DialogId : int {
    kOkButton = 201,
    kCancelButton = 202,
    kDriveList = 203,
    kDirList = 204,
    kDialogShape1 = 230,  // elements 3 to 6: kDialogShape1 + element
};

class Win32DialogView : public NativeWindow, public DialogView {
  public:
    // Makes the window (class "Dialog") owned by `owner`, hidden, its client area's corner
    // 2760 twips right of and 3750 below the top-left corner of the primary screen.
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
    void DrawRow(const DRAWITEMSTRUCT& item);
    void SetRowHeight();

    HWND owner_;
    Dialog* logic_ = nullptr;
    bool closed_ = false;
    std::vector<std::unique_ptr<NativeWindow>> parts_;
    HWND drives_ = nullptr;
    HWND folders_ = nullptr;
    HWND ok_ = nullptr;
    std::vector<FolderRow> rows_;
    HBRUSH openBrush_, closedBrush_;
};

}  // namespace pt::win32
