// The start-up window and the boundary of the windows for real, under Wine, created hidden: their
// controls found by id at their twip geometry for the window's DPI, their captions and faces read
// back in wide characters, their events handed to the logic. No modal box shows: the message box's
// responder stands in for it.
#include "ViewTesting.h"
#include "Win32PaneltroveForm.h"

namespace pt::win32 {
namespace {

using namespace pt::win32::testing;

TEST(Win32Twips, PixelsAreTwipsTimesDpiOver1440Rounded) {
    EXPECT_EQ(TwipsToPixels(2940, 96), 196);
    EXPECT_EQ(TwipsToPixels(2250, 96), 150);
    EXPECT_EQ(TwipsToPixels(15, 96), 1);
    EXPECT_EQ(TwipsToPixels(7, 96), 0);
    EXPECT_EQ(TwipsToPixels(8, 96), 1);  // 0.53 rounds up
    EXPECT_EQ(TwipsToPixels(1455, 144), 146);
}

const ControlCase kFormControls[] = {
    {"Frame1", kFrame1, L"PaneltroveFrame", false, {1800, 120, 1095, 1815}, nullptr},
    {"Text2", kText2, L"Edit", true, {360, 360, 612, 264}, "Text2"},
    {"Text3",
     kText3,
     L"PaneltroveText",
     false,
     {1920, 360, 855, 1455},
     "Panel\r\nTrove\r\n\r\n\r\n\r\n\r\nver.1.2\r\n"},
    {"Label1", kLabel1, L"Static", false, {0, 2040, 2895, 255}, "(C) Paneltrove プロジェクト"},
    {"TmpImageBox", kTmpImageBox, L"Static", false, {3360, 120, 5655, 2055}, nullptr},
    {"Shape2", kShape2, L"PaneltroveShape", false, {2040, 120, 615, 615}, nullptr},
    {"Shape1_3", kShape1 + 3, L"PaneltroveShape", false, {0, 120, 1695, 1815}, nullptr},
    {"Shape1_0", kShape1 + 0, L"PaneltroveShape", false, {120, 240, 1215, 1335}, nullptr},
    {"Shape1_1", kShape1 + 1, L"PaneltroveShape", false, {240, 360, 1215, 1335}, nullptr},
    {"Shape1_2", kShape1 + 2, L"PaneltroveShape", false, {360, 480, 1215, 1335}, nullptr},
};

TEST_F(Win32Views, TheStartUpWindowHasItsControlsCaptionsAndFaces) {
    Win32PaneltroveForm form(api);
    HWND w = form.hwnd();
    EXPECT_EQ(ClassOf(w), L"PaneltroveForm");
    EXPECT_EQ(WindowText(w), "Paneltrove");
    EXPECT_FALSE(::IsWindowVisible(w));
    EXPECT_TRUE(::GetWindowLongW(w, GWL_STYLE) & WS_MAXIMIZEBOX);
    ExpectClientSize(w, form.dpi(), 2940, 2250);
    HWND frame = ::GetDlgItem(w, kFrame1);
    for (const ControlCase& c : kFormControls) ExpectControl(w, frame, form.dpi(), c);

    const LOGFONTW mincho = FontOf(::GetDlgItem(w, kText3));
    EXPECT_EQ(std::wstring(mincho.lfFaceName), kMinchoFace);
    EXPECT_EQ(mincho.lfHeight, -static_cast<LONG>(std::lround(9.75 * form.dpi() / 72)));
    EXPECT_EQ(mincho.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(std::wstring(FontOf(::GetDlgItem(w, kLabel1)).lfFaceName), kGothicFace);

    // What lies over what: Text3 over the frame; the frame over Shape2; the green
    // rectangle over the red, the red over the orange, all over the white card.
    auto topAt = [&](int xTwips, int yTwips) {
        POINT p = {TwipsToPixels(xTwips, form.dpi()), TwipsToPixels(yTwips, form.dpi())};
        return ::GetDlgCtrlID(::ChildWindowFromPointEx(w, p, CWP_ALL));
    };
    EXPECT_EQ(topAt(2000, 400), kText3);
    EXPECT_EQ(topAt(2100, 200), kFrame1);
    EXPECT_EQ(topAt(700, 900), kShape1 + 2);
    EXPECT_EQ(topAt(300, 400), kShape1 + 1);
    EXPECT_EQ(topAt(150, 300), kShape1 + 0);
    EXPECT_EQ(topAt(40, 1900), kShape1 + 3);
}

TEST_F(Win32Views, OnAMonitorOfAnotherDpiTheControlsAndFacesArePlacedAnew) {
    Win32PaneltroveForm form(api);
    HWND w = form.hwnd();
    RECT suggested = {10, 10, 400, 360};
    ::SendMessageW(w, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    ASSERT_EQ(form.dpi(), 144);
    HWND frame = ::GetDlgItem(w, kFrame1);
    for (const ControlCase& c : kFormControls) ExpectControl(w, frame, 144, c);
    EXPECT_EQ(FontOf(::GetDlgItem(w, kText3)).lfHeight, -20);  // 9.75 pt at 144 DPI
    EXPECT_EQ(FontOf(::GetDlgItem(w, kLabel1)).lfHeight, -18);
}

TEST_F(Win32Views, TheStartUpWindowActivatesOnceAndItsTimerTicksUntilDisabled) {
    Win32PaneltroveForm form(api);
    int activations = 0, ticks = 0;
    form.OnActivate([&] {
        ++activations;
        form.EnableStartTimer(20);
    });
    form.OnStartTimer([&] {
        if (++ticks == 2) form.DisableStartTimer();
    });
    form.Show();
    form.Show();
    EXPECT_TRUE(::IsWindowVisible(form.hwnd()));
    PumpUntil([&] { return ticks >= 2; });
    PumpUntil([] { return false; }, 200);  // five intervals more: no tick after the disable
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(ticks, 2);
    form.Repaint();
}

TEST_F(Win32Views, AnErrorInAHandlerIsShownAndGoesNoFurther) {
    NativeWindow::Guarded(api, "Paneltrove", [] { throw RuntimeError(kFileNotFound); });
    NativeWindow::Guarded(api, "Paneltrove", [] { throw std::runtime_error("odd"); });
    EXPECT_THAT(
        shown, ::testing::ElementsAre("Paneltrove: " + StandardDescription(kFileNotFound) + " (53)",
                                      "Paneltrove: odd"));
}

}  // namespace
}  // namespace pt::win32
