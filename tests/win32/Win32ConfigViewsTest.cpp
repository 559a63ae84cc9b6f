// The configuration window and the folder chooser for real, under Wine, created hidden: their
// controls found by id at their twip geometry for the window's DPI, their captions and faces read
// back in wide characters, their events handed to the logic. No modal box shows: the message box's
// responder stands in for it.
#include "Dialog.h"
#include "DirListing.h"
#include "ConfigTool.h"
#include "RegistrySettingsStore.h"
#include "ViewTesting.h"
#include "WallConf.h"
#include "Win32DialogView.h"
#include "Win32Drives.h"
#include "Win32FileSystem.h"
#include "Win32PaneltroveConfigView.h"

namespace pt::win32 {
namespace {

using namespace pt::win32::testing;

const ControlCase kConfigControls[] = {
    {"Frame", kPaneltroveConfigFrame, L"PaneltroveFrame", false, {120, 2160, 5295, 1332}, nullptr},
    {"Label1", kConfigLabel1, L"Static", true, {240, 240, 2535, 375}, "画像ディレクトリ"},
    {"Dir_Text", kDirText, L"Edit", true, {240, 480, 3855, 264}, ""},
    {"SAVE_CMD", kSaveCmd, L"Button", false, {2520, 3600, 1455, 375}, "設定保存"},
    {"CLOSE_CMD", kCloseCmd, L"Button", false, {4080, 3600, 1335, 375}, "閉じる"},
    {"Opt_center", kOptCenter, L"Button", true, {240, 960, 1215, 252}, "中央に表示"},
    {"Opt_tile", kOptTile, L"Button", true, {1440, 960, 1335, 252}, "並べて表示"},
    {"Text1",
     kText1,
     L"PaneltroveText",
     false,
     {2280, 240, 3135, 975},
     "Panel\r\nTrove\r\nConfiguration Tool\r\n\r\nver1.2\r\n"},
    {"Clear_CMD", kClearCmd, L"Button", false, {120, 3720, 1455, 252}, "表示履歴削除"},
    {"Opt_enl", kOptEnl, L"Button", true, {2640, 960, 2535, 252}, "拡大して表示(Win2000以降)"},
    {"Text2",
     kConfigText2,
     L"PaneltroveText",
     false,
     {1200, 1320, 4215, 735},
     "画像ディレクトリを設定して下さい\r\nそのディレクトリを検索して見つかった\r\n"
     "JPG,GIF,PNG,BMP,PCD,ICO,PCX,TIF,TGA,PNM形式\r\nのファイルを壁紙画像として登録します\r\n"},
    {"Cmd_ref", kCmdRef, L"Button", true, {4200, 480, 855, 252}, "参照"},
    {"Shape1_3", kConfigShape1 + 3, L"PaneltroveShape", false, {120, 120, 975, 1095}, nullptr},
    {"Shape1_6", kConfigShape1 + 6, L"PaneltroveShape", false, {240, 240, 495, 615}, nullptr},
    {"Shape1_5", kConfigShape1 + 5, L"PaneltroveShape", false, {360, 360, 495, 615}, nullptr},
    {"Shape1_4", kConfigShape1 + 4, L"PaneltroveShape", false, {480, 480, 495, 615}, nullptr},
};

// The configuration window over the real services, its settings under a key of its own.
class Win32ConfigViews : public Win32Views {
  protected:
    void TearDown() override {
        DeleteRegistryTree("Software\\" + settingsRoot);
        Win32Views::TearDown();
    }
    HWND Item(int id) {
        HWND frame = ::GetDlgItem(window.hwnd(), kPaneltroveConfigFrame);
        HWND in = ::GetDlgItem(frame, id);
        return in ? in : ::GetDlgItem(window.hwnd(), id);
    }

    TempFolder temp;
    std::string settingsRoot = UniqueName("Paneltrove views ");
    Win32FileSystem files{api};
    RegistrySettingsStore store{api, "Software\\" + settingsRoot};
    Win32Drives drives{api};
    Win32MessageBox messages{api};
    Win32PaneltroveConfigView window{api};
    ConfigTool tool{{files, store, drives, messages}};
    WallConf& conf = tool.conf;
    DirListing& listing = tool.listing;
    PaneltroveConfigForm form = tool.Form(window);
};

TEST_F(Win32ConfigViews, TheConfigurationWindowHasItsControlsAndCaptions) {
    HWND w = window.hwnd();
    EXPECT_EQ(ClassOf(w), L"PaneltroveConfigForm");
    EXPECT_EQ(WindowText(w), "Paneltrove Configuration Tool");
    ExpectClientSize(w, window.dpi(), 5520, 4095);
    HWND frame = ::GetDlgItem(w, kPaneltroveConfigFrame);
    for (const ControlCase& c : kConfigControls) ExpectControl(w, frame, window.dpi(), c);
    const LOGFONTW text1 = FontOf(Item(kText1));
    EXPECT_EQ(std::wstring(text1.lfFaceName), kGothicFace);
    EXPECT_EQ(text1.lfWeight, FW_BOLD);
    EXPECT_EQ(FontOf(Item(kConfigText2)).lfHeight,
              -static_cast<LONG>(std::lround(8.25 * window.dpi() / 72)));
    EXPECT_EQ(std::wstring(FontOf(Item(kSaveCmd)).lfFaceName), kMinchoFace);
    // No button is IDOK or IDCANCEL: Enter and Esc click none.
    EXPECT_EQ(::GetDlgItem(w, IDOK), nullptr);
    EXPECT_EQ(::GetDlgItem(w, IDCANCEL), nullptr);
}

TEST_F(Win32ConfigViews, OptionsAreOneGroupAndTextComesBackAsTyped) {
    EXPECT_TRUE(window.OptionSelected(ConfigOption::Opt_tile));
    window.SelectOption(ConfigOption::Opt_enl);
    EXPECT_FALSE(window.OptionSelected(ConfigOption::Opt_tile));
    EXPECT_TRUE(window.OptionSelected(ConfigOption::Opt_enl));
    // A click on an option clears the others.
    ::SendMessageW(Item(kOptCenter), BM_CLICK, 0, 0);
    EXPECT_TRUE(window.OptionSelected(ConfigOption::Opt_center));
    EXPECT_FALSE(window.OptionSelected(ConfigOption::Opt_enl));

    window.SetDirText("C:\\写真\\2024 ");
    EXPECT_EQ(WindowText(Item(kDirText)), "C:\\写真\\2024 ");
    ::SetWindowTextW(Item(kDirText), L"D:\\壁紙");
    EXPECT_EQ(window.DirText(), "D:\\壁紙");
}

TEST_F(Win32ConfigViews, ClicksReachTheWindowsLogic) {
    window.Connect(form);
    window.SetDirText(temp.path());
    ::SendMessageW(Item(kOptCenter), BM_CLICK, 0, 0);
    ::SendMessageW(Item(kSaveCmd), BM_CLICK, 0, 0);
    EXPECT_EQ(conf.GetSourceDir(), temp.path());
    EXPECT_EQ(conf.GetTileMode(), "0");
    ::SendMessageW(Item(kClearCmd), BM_CLICK, 0, 0);
    EXPECT_THAT(shown, ::testing::ElementsAre("PaneltroveConfiguration: Done"));
}

const ControlCase kDialogControls[] = {
    {"OKButton", kOkButton, L"Button", false, {3720, 2160, 1215, 375}, "OK"},
    {"CancelButton", kCancelButton, L"Button", false, {3720, 2640, 1215, 375}, "CANCEL"},
    {"Drive_list", kDriveList, L"ComboBox", false, {120, 120, 4815, 300}, nullptr},
    {"Dir_list", kDirList, L"ListBox", false, {120, 480, 3495, 2610}, nullptr},
    {"Shape1_3", kDialogShape1 + 3, L"PaneltroveShape", false, {3840, 720, 975, 1095}, nullptr},
    {"Shape1_4", kDialogShape1 + 4, L"PaneltroveShape", false, {4200, 1080, 495, 615}, nullptr},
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
    MakeFolder(temp.path() + "\\b");
    MakeFolder(temp.path() + "\\a");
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
    for (const ControlCase& c : kDialogControls) ExpectControl(d, nullptr, view.dpi(), c);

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
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.front(), temp.path().substr(0, 3));
    EXPECT_THAT(std::vector<std::string>(rows.end() - 2, rows.end()),
                ::testing::ElementsAre("a", "b"));
    const int open = static_cast<int>(rows.size()) - 3;
    EXPECT_EQ(::SendMessageW(folderList, LB_GETCURSEL, 0, 0), open);

    // A double click on "b" opens it.
    ::SendMessageW(folderList, LB_SETCURSEL, rows.size() - 1, 0);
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
    ::SendMessageW(Item(kCmdRef), BM_CLICK, 0, 0);  // returns when the chooser has closed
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
