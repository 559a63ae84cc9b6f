// The configuration window and the folder chooser for real, under Wine, created hidden: their
// controls found by id at their twip geometry for the window's DPI, their captions and faces read
// back in wide characters, their events handed to the logic. No modal box shows: the message box's
// responder stands in for it.
#include "tests/win32/ConfigViews.h"

namespace pt::win32 {
namespace {

using namespace pt::win32::testing;

const ControlCase kConfigControls[] = {
    {"PaneltroveConfigFrame", L"PaneltroveFrame", nullptr, {120, 2160, 5295, 1332}, nullptr},
    {"Label1", L"Static", "PaneltroveConfigFrame", {240, 240, 2535, 375}, "画像ディレクトリ"},
    {"Dir_Text", L"Edit", "PaneltroveConfigFrame", {240, 480, 3855, 264}, ""},
    {"SAVE_CMD", L"Button", nullptr, {2520, 3600, 1455, 375}, "設定保存"},
    {"CLOSE_CMD", L"Button", nullptr, {4080, 3600, 1335, 375}, "閉じる"},
    {"Opt_center", L"Button", "PaneltroveConfigFrame", {240, 960, 1215, 252}, "中央に表示"},
    {"Opt_tile", L"Button", "PaneltroveConfigFrame", {1440, 960, 1335, 252}, "並べて表示"},
    {"Text1",
     L"PaneltroveText",
     nullptr,
     {2280, 240, 3135, 975},
     "Panel\r\nTrove\r\nConfiguration Tool\r\n\r\nver1.2\r\n"},
    {"Clear_CMD", L"Button", nullptr, {120, 3720, 1455, 252}, "表示履歴削除"},
    {"Opt_enl",
     L"Button",
     "PaneltroveConfigFrame",
     {2640, 960, 2535, 252},
     "拡大して表示(Win2000以降)"},
    {"Text2",
     L"PaneltroveText",
     nullptr,
     {1200, 1320, 4215, 735},
     "画像ディレクトリを設定して下さい\r\nそのディレクトリを検索して見つかった\r\n"
     "JPG,GIF,PNG,BMP,PCD,ICO,PCX,TIF,TGA,PNM形式\r\nのファイルを壁紙画像として登録します\r\n"},
    {"Cmd_ref", L"Button", "PaneltroveConfigFrame", {4200, 480, 855, 252}, "参照"},
    {"Shape1_3", L"PaneltroveShape", nullptr, {120, 120, 975, 1095}, nullptr},
    {"Shape1_6", L"PaneltroveShape", nullptr, {240, 240, 495, 615}, nullptr},
    {"Shape1_5", L"PaneltroveShape", nullptr, {360, 360, 495, 615}, nullptr},
    {"Shape1_4", L"PaneltroveShape", nullptr, {480, 480, 495, 615}, nullptr},
};

TEST_F(Win32ConfigViews, TheConfigurationWindowHasItsControlsAndCaptions) {
    HWND w = window.hwnd();
    EXPECT_EQ(ClassOf(w), L"PaneltroveConfigForm");
    EXPECT_EQ(WindowText(w), "Paneltrove Configuration Tool");
    ExpectClientSize(w, window.dpi(), 5520, 4095);
    for (const ControlCase& c : kConfigControls) ExpectControl(window, window.dpi(), c);
    const LOGFONTW text1 = FontOf(Item("Text1"));
    EXPECT_EQ(std::wstring(text1.lfFaceName), L"ＭＳ Ｐゴシック");
    EXPECT_EQ(text1.lfWeight, FW_BOLD);
    EXPECT_EQ(FontOf(Item("Text2")).lfHeight,
              -static_cast<LONG>(std::lround(8.25 * window.dpi() / 72)));
    EXPECT_EQ(std::wstring(FontOf(Item("SAVE_CMD")).lfFaceName), L"ＭＳ Ｐ明朝");
    // No button is IDOK or IDCANCEL: Enter and Esc click none.
    EXPECT_EQ(::GetDlgItem(w, IDOK), nullptr);
    EXPECT_EQ(::GetDlgItem(w, IDCANCEL), nullptr);
}

TEST_F(Win32ConfigViews, TheFoldersCaptionSitsClearOfTheTextBoxUnderIt) {
    for (int dpi : {96, 192}) {
        RECT suggested = {0, 0, TwipsToPixels(5800, dpi), TwipsToPixels(4800, dpi)};
        ::SendMessageW(window.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                       reinterpret_cast<LPARAM>(&suggested));
        const int last = LastInkRow(Item("Label1"));
        ASSERT_GE(last, 0) << dpi << " dpi";
        EXPECT_LT(RectInParent(Item("Label1")).top + last, RectInParent(Item("Dir_Text")).top)
            << dpi << " dpi";
    }
}

TEST_F(Win32ConfigViews, OptionsAreOneGroupAndTextComesBackAsTyped) {
    EXPECT_TRUE(window.OptionSelected(ConfigOption::Opt_tile));
    window.SelectOption(ConfigOption::Opt_enl);
    EXPECT_FALSE(window.OptionSelected(ConfigOption::Opt_tile));
    EXPECT_TRUE(window.OptionSelected(ConfigOption::Opt_enl));
    // A click on an option clears the others.
    ::SendMessageW(Item("Opt_center"), BM_CLICK, 0, 0);
    EXPECT_TRUE(window.OptionSelected(ConfigOption::Opt_center));
    EXPECT_FALSE(window.OptionSelected(ConfigOption::Opt_enl));

    window.SetDirText("C:\\写真\\2024 ");
    EXPECT_EQ(WindowText(Item("Dir_Text")), "C:\\写真\\2024 ");
    ::SetWindowTextW(Item("Dir_Text"), L"D:\\壁紙");
    EXPECT_EQ(window.DirText(), "D:\\壁紙");
}

TEST_F(Win32ConfigViews, ClicksReachTheWindowsLogic) {
    window.Connect(form);
    window.SetDirText(temp.path());
    ::SendMessageW(Item("Opt_center"), BM_CLICK, 0, 0);
    ::SendMessageW(Item("SAVE_CMD"), BM_CLICK, 0, 0);
    EXPECT_EQ(conf.GetSourceDir(), temp.path());
    EXPECT_EQ(conf.GetTileMode(), "0");
    ::SendMessageW(Item("Clear_CMD"), BM_CLICK, 0, 0);
    EXPECT_THAT(shown, ::testing::ElementsAre("PaneltroveConfiguration: Done"));
}

const ControlCase kDialogControls[] = {
    {"OKButton", L"Button", nullptr, {3720, 2160, 1215, 375}, "OK"},
    {"CancelButton", L"Button", nullptr, {3720, 2640, 1215, 375}, "CANCEL"},
    {"Drive_list", L"ComboBox", nullptr, {120, 120, 4815, 300}, nullptr},
    {"Dir_list", L"ListBox", nullptr, {120, 480, 3495, 2610}, nullptr},
    {"Shape1_3", L"PaneltroveShape", nullptr, {3840, 720, 975, 1095}, nullptr},
    {"Shape1_4", L"PaneltroveShape", nullptr, {4200, 1080, 495, 615}, nullptr},
};

std::vector<std::string> ListTexts(HWND list, UINT count, UINT get) {
    std::vector<std::string> out;
    const int n = static_cast<int>(::SendMessageW(list, count, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t text[260] = {};
        ::SendMessageW(list, get, i, reinterpret_cast<LPARAM>(text));
        out.push_back(U(text));
    }
    return out;
}

TEST_F(Win32ConfigViews, TheChooserIsOwnedPlacedAndListsDrivesAndFolders) {
    // Kanji after the Latin letters; "x¥y" left out, not shown as "x\y".
    for (const char* name : {"写真", "b", "x¥y", "a"}) MakeFolder(temp.path() + "\\" + name);
    Win32DialogView view(api, window.hwnd());
    HWND d = view.hwnd();
    EXPECT_EQ(ClassOf(d), L"Dialog");
    EXPECT_EQ(WindowText(d), "ディレクトリの選択");
    EXPECT_EQ(::GetWindow(d, GW_OWNER), window.hwnd());
    EXPECT_FALSE(::GetWindowLongW(d, GWL_STYLE) &
                 (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    ExpectClientSize(d, view.dpi(), 5040, 3195);
    POINT corner = {0, 0};
    ::ClientToScreen(d, &corner);
    EXPECT_EQ(corner.x, TwipsToPixels(2760, view.dpi()));
    EXPECT_EQ(corner.y, TwipsToPixels(3750, view.dpi()));
    for (const ControlCase& c : kDialogControls) ExpectControl(view, view.dpi(), c);

    window.SetDirText(temp.path());
    Dialog logic({files, listing, drives, messages}, view, window);
    view.Attach(&logic);
    logic.Form_Load();
    HWND driveList = ::GetDlgItem(d, kDriveList);
    const std::vector<std::string> driveTexts = ListTexts(driveList, CB_GETCOUNT, CB_GETLBTEXT);
    ASSERT_FALSE(driveTexts.empty());
    const int current = static_cast<int>(::SendMessageW(driveList, CB_GETCURSEL, 0, 0));
    ASSERT_GE(current, 0);
    EXPECT_EQ(driveTexts[current].substr(0, 2), temp.path().substr(0, 2));

    HWND folderList = ::GetDlgItem(d, kDirList);
    std::vector<std::string> rows = ListTexts(folderList, LB_GETCOUNT, LB_GETTEXT);
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows.front(), temp.path().substr(0, 3));
    EXPECT_THAT(std::vector<std::string>(rows.end() - 3, rows.end()),
                ::testing::ElementsAre("a", "b", "写真"));
    const int open = static_cast<int>(rows.size()) - 4;
    EXPECT_EQ(::SendMessageW(folderList, LB_GETCURSEL, 0, 0), open);

    // A double click on "b" opens it.
    ::SendMessageW(folderList, LB_SETCURSEL, rows.size() - 2, 0);
    ::SendMessageW(d, WM_COMMAND, MAKEWPARAM(kDirList, LBN_DBLCLK),
                   reinterpret_cast<LPARAM>(folderList));
    EXPECT_EQ(logic.DirPath(), temp.path() + "\\b");
    rows = ListTexts(folderList, LB_GETCOUNT, LB_GETTEXT);
    EXPECT_EQ(rows.back(), "b");
    EXPECT_TRUE(shown.empty());
}

// What a timer of the thread does while the modal loop runs.
std::function<void()> onTick;
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (onTick) onTick();
}

TEST_F(Win32ConfigViews, TheModalChooserBlocksItsOwnerAndOkWritesTheOpenFolder) {
    window.Connect(form);
    // A start text with ".." parts: OK writes the open folder's own path.
    const std::string name = temp.path().substr(temp.path().rfind('\\') + 1);
    window.SetDirText(temp.path() + "\\..\\" + name);
    bool ownerDisabled = false;
    // Once the chooser is up, a click on its OK button, posted so the modal loop takes it.
    onTick = [&] {
        HWND chooser = ::FindWindowW(L"Dialog", nullptr);
        if (!chooser || !::IsWindowVisible(chooser)) return;
        ownerDisabled = !::IsWindowEnabled(window.hwnd());
        ::PostMessageW(::GetDlgItem(chooser, kOkButton), BM_CLICK, 0, 0);
    };
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, Tick);
    ::SendMessageW(Item("Cmd_ref"), BM_CLICK, 0, 0);  // returns when the chooser has closed
    ::KillTimer(nullptr, timer);
    onTick = nullptr;
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(::IsWindowEnabled(window.hwnd()));
    EXPECT_EQ(window.DirText(), temp.path());
    EXPECT_EQ(::FindWindowW(L"Dialog", nullptr), nullptr);
    EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace pt::win32
