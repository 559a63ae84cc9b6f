// The configuration window and the folder chooser for real under Wine, shown and driven by
// keys pressed as the keyboard does: Tab in the order of the tab indexes with one stop for
// the placement options, the arrow keys among the options, Enter on a focused button; and
// Text1 drawn bold on monitors of a higher DPI.
#include "tests/win32/ConfigViews.h"

namespace pt::win32 {
namespace {

using namespace pt::win32::testing;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const std::initializer_list<const char*> kFocusable = {
    "Dir_Text", "SAVE_CMD",  "CLOSE_CMD", "Opt_center", "Opt_tile",
    "Text1",    "Clear_CMD", "Opt_enl",   "Text2",      "Cmd_ref"};

class Win32Keyboard : public Win32ConfigViews {
protected:
    void SetUp() override {
        Win32ConfigViews::SetUp();
        window.Connect(form);
        window.Show();
        ::SetForegroundWindow(window.hwnd());
        PumpUntil([] { return false; }, 100);
    }
    // Where the focus is after each of `times` presses of Tab (Shift+Tab backwards).
    std::vector<std::string> Tabs(int times, bool backwards = false) {
        std::vector<std::string> visited;
        for (int i = 0; i < times; ++i) {
            if (backwards) {
                Press(api, {VK_SHIFT, VK_TAB});
            } else {
                Press(api, {VK_TAB});
            }
            visited.push_back(Focused());
        }
        return visited;
    }
    std::string Focused() { return FocusAmong(window, kFocusable); }
    std::string Stored(const char* key) {
        return store.Get("Paneltrove", "FileListConf", key, "<none>");
    }
};

TEST_F(Win32Keyboard, TabFollowsTheTabIndexesAndStopsOnlyAtTheSelectedOption) {
    struct Case {
        ConfigOption selected;
        std::vector<std::string> order;  // from Dir_Text, once round
    };
    const Case cases[] = {
        {ConfigOption::Opt_center,
         {"SAVE_CMD", "CLOSE_CMD", "Opt_center", "Text1", "Clear_CMD", "Text2", "Cmd_ref",
          "Dir_Text"}},
        {ConfigOption::Opt_tile,
         {"SAVE_CMD", "CLOSE_CMD", "Opt_tile", "Text1", "Clear_CMD", "Text2", "Cmd_ref",
          "Dir_Text"}},
        {ConfigOption::Opt_enl,
         {"SAVE_CMD", "CLOSE_CMD", "Text1", "Clear_CMD", "Opt_enl", "Text2", "Cmd_ref",
          "Dir_Text"}},
    };
    ASSERT_EQ(Focused(), "Dir_Text");
    for (const Case& c : cases) {
        window.SelectOption(c.selected);
        EXPECT_THAT(Tabs(8), ElementsAreArray(c.order));
        std::vector<std::string> back(c.order.rbegin() + 1, c.order.rend());
        back.push_back("Dir_Text");
        EXPECT_THAT(Tabs(8, true), ElementsAreArray(back));
    }
}

TEST_F(Win32Keyboard, ArrowKeysMoveRoundTheOptionsSelectingEachAndTabFollowsTheSelection) {
    Tabs(3);
    ASSERT_EQ(Focused(), "Opt_tile");
    struct Step {
        WORD key;
        const char* to;
        ConfigOption selected;
    };
    for (const Step& s : {Step{VK_RIGHT, "Opt_enl", ConfigOption::Opt_enl},
                          Step{VK_DOWN, "Opt_center", ConfigOption::Opt_center},
                          Step{VK_LEFT, "Opt_enl", ConfigOption::Opt_enl},
                          Step{VK_UP, "Opt_tile", ConfigOption::Opt_tile},
                          Step{VK_RIGHT, "Opt_enl", ConfigOption::Opt_enl}}) {
        Press(api, {s.key});
        EXPECT_EQ(Focused(), s.to);
        EXPECT_TRUE(window.OptionSelected(s.selected)) << s.to;
    }
    ::SetFocus(Item("Dir_Text"));
    EXPECT_THAT(Tabs(5), ElementsAre("SAVE_CMD", "CLOSE_CMD", "Text1", "Clear_CMD", "Opt_enl"));
    EXPECT_TRUE(shown.empty());
}

TEST_F(Win32Keyboard, EnterOrSpaceOnAFocusedButtonClicksItAndEnterElsewhereNothing) {
    window.SetDirText(temp.path());
    Press(api, {VK_RETURN});  // in Dir_Text: no button is the default
    EXPECT_EQ(Stored("SourceDir"), "<none>");
    Tabs(1);
    Press(api, {VK_RETURN});
    EXPECT_EQ(Stored("SourceDir"), temp.path());
    EXPECT_EQ(Stored("TileMode"), "1");
    Tabs(4);
    ASSERT_EQ(Focused(), "Clear_CMD");
    Press(api, {VK_RETURN});
    Press(api, {VK_SPACE});
    EXPECT_THAT(shown,
                ElementsAre("PaneltroveConfiguration: Done", "PaneltroveConfiguration: Done"));
}

// What a timer of the thread does while the modal loop runs.
std::function<void()> onTick;
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (onTick) onTick();
}

TEST_F(Win32Keyboard, InTheChooserTabGoesRoundItsControlsAndEnterClicksTheFocusedButton) {
    MakeFolder(temp.path() + "\\sub");
    window.SetDirText(temp.path() + "\\sub");
    Tabs(7);
    ASSERT_EQ(Focused(), "Cmd_ref");
    // Once the chooser is up, one key a tick: Tab round it, on to the folder list, up to
    // the parent folder, Enter to open it, Tab to OKButton and Enter.
    const WORD keys[] = {VK_TAB, VK_TAB, VK_TAB,    VK_TAB, VK_TAB,   VK_TAB,
                         VK_TAB, VK_UP,  VK_RETURN, VK_TAB, VK_RETURN};
    std::vector<int> focused;  // before each key
    onTick = [&] {
        HWND chooser = ::FindWindowW(L"Dialog", nullptr);
        if (!chooser || !::IsWindowVisible(chooser) || focused.size() == std::size(keys)) return;
        focused.push_back(::GetDlgCtrlID(::GetFocus()));
        Send({keys[focused.size() - 1]});
    };
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, Tick);
    Press(api, {VK_RETURN});  // returns when the chooser has closed
    ::KillTimer(nullptr, timer);
    onTick = nullptr;
    ASSERT_EQ(focused.size(), std::size(keys));
    EXPECT_THAT(std::vector<int>(focused.begin(), focused.begin() + 5),
                ElementsAre(kOkButton, kCancelButton, kDriveList, kDirList, kOkButton));
    EXPECT_EQ(window.DirText(), temp.path());
    EXPECT_EQ(::FindWindowW(L"Dialog", nullptr), nullptr);
    EXPECT_TRUE(shown.empty());
    // The focus is back on Cmd_ref, so that Enter opens the chooser again at once.
    EXPECT_EQ(Focused(), "Cmd_ref");
}

TEST_F(Win32Keyboard, AfterAMessageBoxClosesTheFocusIsBackOnTheControlThatHadIt) {
    // Real boxes, owned by the window in front as the program's boxes are; each is
    // answered with Enter once it is up.
    Win32MessageBox::SetResponder([this](const std::string& text, const std::string& title) {
        shown.push_back(title + ": " + text);
        ::MessageBoxW(::GetActiveWindow(), W(text).c_str(), W(title).c_str(), MB_OK);
    });
    std::vector<HWND> answered;
    onTick = [&] {
        HWND box = ::GetForegroundWindow();
        wchar_t name[16] = {};
        ::GetClassNameW(box, name, 16);
        if (std::wstring(name) != L"#32770" || !::IsWindowVisible(box)) return;
        if (std::find(answered.begin(), answered.end(), box) != answered.end()) return;
        answered.push_back(box);
        Send({VK_RETURN});
    };
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, Tick);
    Tabs(5);
    ASSERT_EQ(Focused(), "Clear_CMD");
    Press(api, {VK_RETURN});  // returns when the box has closed
    EXPECT_EQ(Focused(), "Clear_CMD");
    Press(api, {VK_SPACE});
    PumpUntil([&] { return answered.size() == 2 && ::GetForegroundWindow() == window.hwnd(); });
    EXPECT_EQ(Focused(), "Clear_CMD");
    ::KillTimer(nullptr, timer);
    onTick = nullptr;
    EXPECT_EQ(answered.size(), 2u);
    EXPECT_THAT(shown,
                ElementsAre("PaneltroveConfiguration: Done", "PaneltroveConfiguration: Done"));
}

TEST_F(Win32ConfigViews, Text1IsDrawnBoldOnMonitorsOfAHigherDpi) {
    for (int dpi : {144, 192}) {
        RECT suggested = {0, 0, TwipsToPixels(5800, dpi), TwipsToPixels(4800, dpi)};
        ::SendMessageW(window.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                       reinterpret_cast<LPARAM>(&suggested));
        ASSERT_EQ(window.dpi(), dpi);
        HWND text1 = Item("Text1");
        const int bold = InkOf(text1);
        LOGFONTW face = FontOf(text1);
        ASSERT_EQ(face.lfWeight, FW_BOLD);
        face.lfWeight = FW_NORMAL;
        HFONT regular = ::CreateFontIndirectW(&face);
        HFONT own = reinterpret_cast<HFONT>(::SendMessageW(text1, WM_GETFONT, 0, 0));
        ::SendMessageW(text1, WM_SETFONT, reinterpret_cast<WPARAM>(regular), FALSE);
        const int normal = InkOf(text1);
        ::SendMessageW(text1, WM_SETFONT, reinterpret_cast<WPARAM>(own), FALSE);
        ::DeleteObject(regular);
        EXPECT_GE(static_cast<double>(bold) / normal, 1.45) << dpi << " dpi";
    }
}

}  // namespace
}  // namespace pt::win32
