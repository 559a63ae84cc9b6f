#include "Win32DialogView.h"

#include "Dialog.h"
#include "Win32Api.h"
#include "Win32Text.h"

namespace pt::win32 {

namespace {

enum Face { kMincho9, kGothic9 };

constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr int kIndent = 180;     // twips per level of the folder list
constexpr int kRowHeight = 240;  // twips
constexpr int kDropDown = 1800;  // twips of the drive list's open list

}  // namespace

Win32DialogView::Win32DialogView(Win32Api& api, HWND owner)
    : NativeWindow(api, kConfigProgramTitle),
      owner_(owner),
      openBrush_(api.gdi32.CreateSolidBrush(RGB(255, 224, 128))),
      closedBrush_(api.gdi32.CreateSolidBrush(RGB(224, 176, 64))) {
    Create(L"Dialog", kStyle, kExStyle, owner, L"", 0, 0, 0, 0);
    SetText(hwnd_, "ディレクトリの選択");
    SetFonts({{kMinchoFace, 9}, {kGothicFace, 9}});
    SetClientSize(5040, 3195);
    RECT r = {TwipsToPixels(2760, dpi()), TwipsToPixels(3750, dpi()), 0, 0};
    RECT frame = {0, 0, 0, 0};
    api.user32.AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    api.user32.SetWindowPos(hwnd_, nullptr, r.left + frame.left, r.top + frame.top, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    ok_ = AddControl(L"Button", kOkButton, kButton, {3720, 2160, 1215, 375}, "OK", kGothic9);
    HWND cancel =
        AddControl(L"Button", kCancelButton, kButton, {3720, 2640, 1215, 375}, "CANCEL", kGothic9);
    drives_ = AddControl(L"ComboBox", kDriveList, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                         {120, 120, 4815, 300}, "", kMincho9, nullptr, kDropDown);
    folders_ = AddControl(L"ListBox", kDirList,
                          LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT |
                              WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                          {120, 480, 3495, 2610}, "", kMincho9);
    SetRowHeight();
    std::vector<HWND> emblem;
    for (const EmblemRectangle& e : kEmblem) {
        auto shape =
            std::make_unique<ShapeWindow>(api, hwnd_, kDialogShape1 + e.element, e.fill, e.border);
        Track(shape->hwnd(), {3840 + e.at.left, 720 + e.at.top, e.at.width, e.at.height}, -1);
        emblem.insert(emblem.begin(), shape->hwnd());
        parts_.push_back(std::move(shape));
    }
    std::vector<HWND> order = {ok_, cancel, drives_, folders_};
    order.insert(order.end(), emblem.begin(), emblem.end());
    Stack(order);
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
    HGDIOBJ old = g.SelectObject(item.hDC, Font(kMincho9));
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
            const LRESULT result = NativeWindow::Handle(message, wParam, lParam);
            SetRowHeight();
            return result;
        }
        default:
            break;
    }
    return NativeWindow::Handle(message, wParam, lParam);
}

}  // namespace pt::win32
