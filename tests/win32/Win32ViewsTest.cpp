// The start-up window and the boundary of the windows for real, under Wine, created hidden: their
// controls found by id at their twip geometry for the window's DPI, their captions and faces read
// back in wide characters, their events handed to the logic. No modal box shows: the message box's
// responder stands in for it.
#include "platform/win32/Win32PaneltroveForm.h"
#include "tests/win32/ViewTesting.h"

namespace pt::win32 {
namespace {

using namespace pt::win32::testing;

const ControlCase kFormControls[] = {
    {"Frame1", L"PaneltroveFrame", nullptr, {1800, 120, 1095, 1815}, nullptr},
    {"Text2", L"Edit", "Frame1", {360, 360, 612, 264}, "Text2"},
    {"Text3",
     L"PaneltroveText",
     nullptr,
     {1920, 360, 855, 1455},
     "Panel\r\nTrove\r\n\r\n\r\n\r\n\r\nver.1.2\r\n"},
    {"Label1", L"Static", nullptr, {0, 2040, 2895, 255}, "(C) Paneltrove プロジェクト"},
    {"TmpImageBox", L"Static", nullptr, {3360, 120, 5655, 2055}, nullptr},
    {"Shape2", L"PaneltroveShape", nullptr, {2040, 120, 615, 615}, nullptr},
    {"Shape1_3", L"PaneltroveShape", nullptr, {0, 120, 1695, 1815}, nullptr},
    {"Shape1_0", L"PaneltroveShape", nullptr, {120, 240, 1215, 1335}, nullptr},
    {"Shape1_1", L"PaneltroveShape", nullptr, {240, 360, 1215, 1335}, nullptr},
    {"Shape1_2", L"PaneltroveShape", nullptr, {360, 480, 1215, 1335}, nullptr},
};

TEST_F(Win32Views, TheStartUpWindowHasItsControlsCaptionsAndFaces) {
    Win32PaneltroveForm form(api);
    HWND w = form.hwnd();
    EXPECT_EQ(ClassOf(w), L"PaneltroveForm");
    EXPECT_EQ(WindowText(w), "Paneltrove");
    EXPECT_FALSE(::IsWindowVisible(w));
    EXPECT_TRUE(::GetWindowLongW(w, GWL_STYLE) & WS_MAXIMIZEBOX);
    ExpectClientSize(w, form.dpi(), 2940, 2250);
    for (const ControlCase& c : kFormControls) ExpectControl(form, form.dpi(), c);

    const LOGFONTW mincho = FontOf(form.Control("Text3"));
    EXPECT_EQ(std::wstring(mincho.lfFaceName), L"ＭＳ Ｐ明朝");
    EXPECT_EQ(mincho.lfHeight, -static_cast<LONG>(std::lround(9.75 * form.dpi() / 72)));
    EXPECT_EQ(mincho.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(std::wstring(FontOf(form.Control("Label1")).lfFaceName), L"ＭＳ Ｐゴシック");
    // No control takes the focus by Tab.
    for (const ControlCase& c : kFormControls) {
        EXPECT_FALSE(::GetWindowLongW(form.Control(c.name), GWL_STYLE) & WS_TABSTOP) << c.name;
    }

    // What lies over what: Text3 over the frame; the frame over Shape2; the green
    // rectangle over the red, the red over the orange, all over the white card.
    auto topAt = [&](int xTwips, int yTwips) {
        POINT p = {TwipsToPixels(xTwips, form.dpi()), TwipsToPixels(yTwips, form.dpi())};
        return ::ChildWindowFromPointEx(w, p, CWP_ALL);
    };
    EXPECT_EQ(topAt(2000, 400), form.Control("Text3"));
    EXPECT_EQ(topAt(2100, 200), form.Control("Frame1"));
    EXPECT_EQ(topAt(700, 900), form.Control("Shape1_2"));
    EXPECT_EQ(topAt(300, 400), form.Control("Shape1_1"));
    EXPECT_EQ(topAt(150, 300), form.Control("Shape1_0"));
    EXPECT_EQ(topAt(40, 1900), form.Control("Shape1_3"));
}

TEST_F(Win32Views, OnAMonitorOfAnotherDpiTheControlsAndFacesArePlacedAnew) {
    Win32PaneltroveForm form(api);
    HWND w = form.hwnd();
    RECT suggested = {10, 10, 400, 360};
    ::SendMessageW(w, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    ASSERT_EQ(form.dpi(), 144);
    for (const ControlCase& c : kFormControls) ExpectControl(form, 144, c);
    EXPECT_EQ(FontOf(form.Control("Text3")).lfHeight, -20);  // 9.75 pt at 144 DPI
    EXPECT_EQ(FontOf(form.Control("Label1")).lfHeight, -18);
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
