#include "platform/win32/Win32DialogView.h"

#include "config/Dialog.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Text.h"

namespace pt::win32 {

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr int kIndent = 180;     // twips per level of the folder list
constexpr int kRowHeight = 240;  // twips

}  // namespace

Win32DialogView::Win32DialogView(Win32Api& api, HWND owner)
    : LaidOutWindow(api, kConfigProgramTitle, kDialogLayout, kDialogIds),
      owner_(owner),
      openBrush_(api.gdi32.CreateSolidBrush(RGB(255, 224, 128))),
      closedBrush_(api.gdi32.CreateSolidBrush(RGB(224, 176, 64))) {
    Build(kStyle, kExStyle, owner, 0, 0);
    Place();
    ok_ = Control("OKButton");
    drives_ = Control("Drive_list");
    folders_ = Control("Dir_list");
    SetRowHeight();
}

void Win32DialogView::Place() {
    User32& u = api_.user32;
    RECT window;
    u.GetWindowRect(hwnd_, &window);
    RECT frame = {0, 0, 0, 0};
    u.AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    const POINT corner = {TwipsToPixels(kDialogLayout.position->left, dpi()),
                          TwipsToPixels(kDialogLayout.position->top, dpi())};
    PixelRect place{corner.x + frame.left, corner.y + frame.top, window.right - window.left,
                    window.bottom - window.top};
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (u.GetMonitorInfoW(u.MonitorFromPoint(corner, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        const RECT& work = monitor.rcWork;
        place = KeepInside(place,
                           {work.left, work.top, work.right - work.left, work.bottom - work.top});
    }
    u.SetWindowPos(hwnd_, nullptr, place.left, place.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Win32DialogView::~Win32DialogView() {
    if (hwnd_) api_.user32.DestroyWindow(hwnd_);
    api_.gdi32.DeleteObject(openBrush_);
    api_.gdi32.DeleteObject(closedBrush_);
}

void Win32DialogView::SetRowHeight() {
    api_.user32.SendMessageW(folders_, LB_SETITEMHEIGHT, 0, TwipsToPixels(kRowHeight, dpi()));
}

void Win32DialogView::ShowModal(Dialog& logic) {
    User32& u = api_.user32;
    logic_ = &logic;
    bool loaded = false;
    Guarded([&] {
        logic.Form_Load();
        loaded = true;
    });
    if (loaded) {
        closed_ = false;
        if (owner_) u.EnableWindow(owner_, FALSE);
        u.ShowWindow(hwnd_, SW_SHOWNORMAL);
        u.SetFocus(ok_);
        PumpMessages(api_, [this] { return closed_ || !hwnd_; });
        if (owner_) {
            u.EnableWindow(owner_, TRUE);
            u.SetActiveWindow(owner_);
        }
    }
    logic_ = nullptr;
    if (hwnd_) u.DestroyWindow(hwnd_);
}

void Win32DialogView::ShowDrives(const std::vector<std::string>& texts) {
    api_.user32.SendMessageW(drives_, CB_RESETCONTENT, 0, 0);
    for (const std::string& t : texts) {
        const std::wstring wide = WideForDisplay(api_.kernel32, t);
        api_.user32.SendMessageW(drives_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }
}

void Win32DialogView::ShowCurrentDrive(int index) {
    // CB_SETCURSEL sends no change notification.
    api_.user32.SendMessageW(drives_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Win32DialogView::ShowFolders(const std::vector<FolderRow>& rows) {
    User32& u = api_.user32;
    rows_ = rows;
    u.SendMessageW(folders_, WM_SETREDRAW, FALSE, 0);
    u.SendMessageW(folders_, LB_RESETCONTENT, 0, 0);
    int open = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::wstring wide = WideForDisplay(api_.kernel32, rows[i].name);
        u.SendMessageW(folders_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        if (rows[i].open) open = static_cast<int>(i);
    }
    u.SendMessageW(folders_, LB_SETCURSEL, static_cast<WPARAM>(open), 0);
    u.SendMessageW(folders_, WM_SETREDRAW, TRUE, 0);
    u.InvalidateRect(folders_, nullptr, TRUE);
}

void Win32DialogView::DrawRow(const DRAWITEMSTRUCT& item) {
    User32& u = api_.user32;
    Gdi32& g = api_.gdi32;
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= rows_.size()) return;
    const FolderRow& row = rows_[item.itemID];
    const bool selected = item.itemState & ODS_SELECTED;
    RECT r = item.rcItem;
    u.FillRect(item.hDC, &r, u.GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int height = r.bottom - r.top;
    const int x = r.left + 2 + TwipsToPixels(kIndent, dpi()) * row.depth;
    // A folder: open ones lighter.
    RECT glyph = {x, r.top + height / 4, x + height, r.bottom - height / 4};
    u.FillRect(item.hDC, &glyph, row.open ? openBrush_ : closedBrush_);
    u.FrameRect(item.hDC, &glyph, static_cast<HBRUSH>(g.GetStockObject(BLACK_BRUSH)));
    RECT text = {x + height + 3, r.top, r.right, r.bottom};
    g.SetBkMode(item.hDC, TRANSPARENT);
    g.SetTextColor(item.hDC, u.GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    HGDIOBJ old = g.SelectObject(
        item.hDC, reinterpret_cast<HFONT>(u.SendMessageW(folders_, WM_GETFONT, 0, 0)));
    const std::wstring name = WideForDisplay(api_.kernel32, row.name);
    u.DrawTextW(item.hDC, name.c_str(), static_cast<int>(name.size()), &text,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    g.SelectObject(item.hDC, old);
}

LRESULT Win32DialogView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            if (!logic_) break;
            Dialog& logic = *logic_;
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            if (id == kOkButton && code == BN_CLICKED) {
                Guarded([&] { logic.OKButton_Click(); });
            } else if (id == kCancelButton && code == BN_CLICKED) {
                Guarded([&] { logic.CancelButton_Click(); });
            } else if (id == kDriveList && code == CBN_SELCHANGE) {
                const int index =
                    static_cast<int>(api_.user32.SendMessageW(drives_, CB_GETCURSEL, 0, 0));
                Guarded([&] { logic.Drive_list_Pick(index); });
            } else if (id == kDirList && code == LBN_DBLCLK) {
                const int row =
                    static_cast<int>(api_.user32.SendMessageW(folders_, LB_GETCURSEL, 0, 0));
                Guarded([&] { logic.Dir_list_DblClick(row); });
            } else {
                break;
            }
            return 0;
        }
        case WM_DRAWITEM:
            if (wParam == kDirList) {
                DrawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
                return TRUE;
            }
            break;
        case WM_CLOSE:
            // The title bar's close is the cancel button.
            if (logic_) {
                Dialog& logic = *logic_;
                Guarded([&] { logic.CancelButton_Click(); });
            } else {
                closed_ = true;
            }
            return 0;
        case WM_DPICHANGED: {
            const LRESULT result = LaidOutWindow::Handle(message, wParam, lParam);
            SetRowHeight();
            return result;
        }
        default:
            break;
    }
    return LaidOutWindow::Handle(message, wParam, lParam);
}

}  // namespace pt::win32
