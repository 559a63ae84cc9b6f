#include "Win32PaneltroveConfigView.h"

#include "Dialog.h"  // kConfigProgramTitle
#include "PaneltroveConfigForm.h"
#include "Win32Api.h"
#include "Win32DialogView.h"

namespace pt::win32 {

namespace {

enum Face { kMincho9, kGothic9Bold, kMincho825 };

constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
// The window selects the clicked option itself and clears the other two, whatever the
// order the options lie in.
constexpr DWORD kOption = BS_RADIOBUTTON | WS_TABSTOP;

}  // namespace

Win32PaneltroveConfigView::Win32PaneltroveConfigView(Win32Api& api)
    : NativeWindow(api, kConfigProgramTitle) {
    Create(L"PaneltroveConfigForm", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
           nullptr, L"Paneltrove Configuration Tool", CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
           CW_USEDEFAULT);
    SetFonts({{kMinchoFace, 9}, {kGothicFace, 9, true}, {kMinchoFace, 8.25}});
    SetClientSize(5520, 4095);

    auto frame = std::make_unique<FrameWindow>(api, hwnd_, kPaneltroveConfigFrame,
                                               FrameWindow::Border::Sunken);
    HWND f = frame->hwnd();
    Track(f, {120, 2160, 5295, 1332}, -1);
    parts_.push_back(std::move(frame));

    // In the order of their tab indexes, which is also their order from the top down.
    AddControl(L"Static", kConfigLabel1, SS_LEFT | SS_NOPREFIX, {240, 240, 2535, 375},
               "画像ディレクトリ", kMincho9, f);
    dirText_ = AddControl(L"Edit", kDirText, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP,
                          {240, 480, 3855, 264}, "", kMincho9, f);
    HWND save =
        AddControl(L"Button", kSaveCmd, kButton, {2520, 3600, 1455, 375}, "設定保存", kMincho9);
    HWND close =
        AddControl(L"Button", kCloseCmd, kButton, {4080, 3600, 1335, 375}, "閉じる", kMincho9);
    center_ = AddControl(L"Button", kOptCenter, kOption | WS_GROUP, {240, 960, 1215, 252},
                         "中央に表示", kMincho9, f);
    tile_ =
        AddControl(L"Button", kOptTile, kOption, {1440, 960, 1335, 252}, "並べて表示", kMincho9, f);
    HWND text1 = TextBlock(kText1, {2280, 240, 3135, 975},
                           "Panel\r\nTrove\r\nConfiguration Tool\r\n\r\nver1.2\r\n", kGothic9Bold);
    HWND clear =
        AddControl(L"Button", kClearCmd, kButton, {120, 3720, 1455, 252}, "表示履歴削除", kMincho9);
    enl_ = AddControl(L"Button", kOptEnl, kOption, {2640, 960, 2535, 252},
                      "拡大して表示(Win2000以降)", kMincho9, f);
    HWND text2 = TextBlock(kConfigText2, {1200, 1320, 4215, 735},
                           "画像ディレクトリを設定して下さい\r\n"
                           "そのディレクトリを検索して見つかった\r\n"
                           "JPG,GIF,PNG,BMP,PCD,ICO,PCX,TIF,TGA,PNM形式\r\n"
                           "のファイルを壁紙画像として登録します\r\n",
                           kMincho825);
    HWND ref = AddControl(L"Button", kCmdRef, kButton | WS_GROUP, {4200, 480, 855, 252}, "参照",
                          kMincho9, f);

    std::vector<HWND> emblem;
    for (const EmblemRectangle& r : kEmblem) {
        auto shape =
            std::make_unique<ShapeWindow>(api, hwnd_, kConfigShape1 + r.element, r.fill, r.border);
        Track(shape->hwnd(), {120 + r.at.left, 120 + r.at.top, r.at.width, r.at.height}, -1);
        emblem.insert(emblem.begin(), shape->hwnd());
        parts_.push_back(std::move(shape));
    }
    std::vector<HWND> order = {f, save, close, text1, clear, text2};
    order.insert(order.end(), emblem.begin(), emblem.end());
    Stack(order);
    // Within the frame: Dir_Text, Cmd_ref, the options each over the one to its left (their
    // boxes overlap, so no option's mark is covered), and the label under them all (its box
    // reaches into Dir_Text), as a label lies on its container's surface.
    Stack({dirText_, ref, enl_, tile_, center_, GetDlgItemOf(f, kConfigLabel1)});
    SelectOption(ConfigOption::Opt_tile);
}

HWND Win32PaneltroveConfigView::TextBlock(int id, const Twips& at, const char* text, int font) {
    auto block = std::make_unique<TextBlockWindow>(api_, hwnd_, id, text);
    HWND made = block->hwnd();
    Track(made, at, font);
    parts_.push_back(std::move(block));
    return made;
}

HWND Win32PaneltroveConfigView::GetDlgItemOf(HWND parent, int id) {
    return api_.user32.GetDlgItem(parent, id);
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

LRESULT Win32PaneltroveConfigView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            if (HIWORD(wParam) != BN_CLICKED) break;
            switch (LOWORD(wParam)) {
                case kOptCenter:
                    SelectOption(ConfigOption::Opt_center);
                    return 0;
                case kOptTile:
                    SelectOption(ConfigOption::Opt_tile);
                    return 0;
                case kOptEnl:
                    SelectOption(ConfigOption::Opt_enl);
                    return 0;
                default:
                    break;
            }
            if (!form_) break;
            PaneltroveConfigForm& form = *form_;
            switch (LOWORD(wParam)) {
                case kSaveCmd:
                    Guarded([&] { form.SAVE_CMD_Click(); });
                    return 0;
                case kCloseCmd:
                    Guarded([&] { form.CLOSE_CMD_Click(); });
                    return 0;
                case kClearCmd:
                    Guarded([&] { form.Clear_CMD_Click(); });
                    return 0;
                case kCmdRef:
                    Guarded([&] { form.Cmd_ref_Click(); });
                    return 0;
                default:
                    break;
            }
            break;
        }
        case WM_DESTROY:
            if (quitOnDestroy_) api_.user32.PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return NativeWindow::Handle(message, wParam, lParam);
}

}  // namespace pt::win32
