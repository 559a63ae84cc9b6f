// What covers the root window of a plain X11 display: desktop windows and window managers
// made by the test on an Xvfb of its own, as the programs that draw a desktop make them,
// and what the changer does about each.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/qt/desktop/DesktopDrawer.h"
#include "platform/qt/desktop/DesktopSession.h"
#include "platform/qt/desktop/DesktopWait.h"
#include "platform/qt/desktop/X11Scene.h"
#include "tests/desktop/TestSession.h"

namespace pt {
namespace {

using namespace std::chrono_literals;
using qt::SessionKind;
using ::testing::HasSubstr;

class Cover : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::SetMonitors(xvfb.display(),
                               {"L 320/85x240/64+0+0 screen", "R 320/85x240/64+320+0 none"})) {
            GTEST_SKIP() << "xrandr cannot give the display two monitors";
        }
        c = xcb_connect(xvfb.display().c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(c), 0);
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    }
    void TearDown() override {
        if (c) xcb_disconnect(c);
    }

    xcb_atom_t Atom(const char* name) {
        auto* r = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = r->atom;
        std::free(r);
        return atom;
    }

    // A window of the given type and WM_CLASS ("instance\0Class\0"), mapped or not.
    xcb_window_t Window(int x, int y, int w, int h, const char* type, const std::string& wmClass,
                        bool mapped = true, xcb_window_t parent = 0) {
        const xcb_window_t win = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, win, parent ? parent : screen->root, x, y, w, h,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        if (type) {
            const xcb_atom_t t = Atom(type);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, Atom("_NET_WM_WINDOW_TYPE"),
                                XCB_ATOM_ATOM, 32, 1, &t);
        }
        if (!wmClass.empty()) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                                8, static_cast<std::uint32_t>(wmClass.size()), wmClass.data());
        }
        if (mapped) xcb_map_window(c, win);
        return win;
    }

    // A window manager's check window with its name, as EWMH has it.
    void WindowManager(const std::string& name) {
        const xcb_window_t check = Window(-10, -10, 1, 1, nullptr, "", false);
        const xcb_atom_t atom = Atom("_NET_SUPPORTING_WM_CHECK");
        for (xcb_window_t w : {screen->root, check}) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom, XCB_ATOM_WINDOW, 32, 1, &check);
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, check, Atom("_NET_WM_NAME"),
                            Atom("UTF8_STRING"), 8, static_cast<std::uint32_t>(name.size()),
                            name.data());
    }

    std::optional<qt::RootCover> Covered() {
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        qt::X11Display x(xvfb.display());
        return qt::WhatCoversTheRoot(qt::ReadScene(x.connection(), x.screen()));
    }

    test::Xvfb xvfb{640, 240};
    xcb_connection_t* c = nullptr;
    const xcb_screen_t* screen = nullptr;
};

constexpr const char* kDesktopType = "_NET_WM_WINDOW_TYPE_DESKTOP";

TEST_F(Cover, TheMonitorsAreRandrsAndADesktopWindowOverOneOfThemHidesTheRoot) {
    qt::X11Display x(xvfb.display());
    EXPECT_EQ(qt::Monitors(x.connection(), x.screen()),
              (std::vector<QRect>{QRect(0, 0, 320, 240), QRect(320, 0, 320, 240)}));
    EXPECT_EQ(Covered(), std::nullopt);

    // Not a desktop, not mapped, or not over a whole monitor: the root is still seen.
    Window(0, 0, 640, 240, "_NET_WM_WINDOW_TYPE_NORMAL", std::string("xterm\0XTerm\0", 12));
    Window(0, 0, 640, 240, kDesktopType, std::string("pcmanfm\0Pcmanfm\0", 16), false);
    Window(0, 0, 200, 200, kDesktopType, std::string("xfdesktop\0Xfdesktop\0", 20));
    EXPECT_EQ(Covered(), std::nullopt);

    // One window per monitor, the second one inside a window manager's frame.
    const xcb_window_t frame = Window(320, 0, 320, 240, nullptr, "");
    Window(0, 0, 320, 240, kDesktopType, std::string("spacefm\0Spacefm\0", 16), true, frame);
    const std::optional<qt::RootCover> cover = Covered();
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->program, "Spacefm");
    EXPECT_EQ(cover->kind, SessionKind::kNone);
}

TEST_F(Cover, EachKnownDrawerIsTheDesktopThatTheChangerDrives) {
    struct Case {
        std::string wmClass;
        SessionKind kind;
    };
    const Case cases[] = {
        {std::string("pcmanfm\0Pcmanfm\0", 16), SessionKind::kLxde},
        {std::string("pcmanfm-qt\0pcmanfm-qt\0", 22), SessionKind::kLxqt},
        {std::string("xfdesktop\0Xfdesktop\0", 20), SessionKind::kXfce},
        {std::string("caja\0Caja\0", 10), SessionKind::kMate},
        {std::string("nemo-desktop\0Nemo-desktop\0", 26), SessionKind::kCinnamon},
        {std::string("plasmashell\0plasmashell\0", 24), SessionKind::kPlasma},
    };
    for (const Case& k : cases) {
        const xcb_window_t w = Window(0, 0, 640, 240, kDesktopType, k.wmClass);
        const std::optional<qt::RootCover> cover = Covered();
        ASSERT_TRUE(cover) << k.wmClass.c_str();
        EXPECT_EQ(cover->kind, k.kind) << k.wmClass.c_str();
        xcb_destroy_window(c, w);
    }
}

TEST_F(Cover, AWindowManagerThatPaintsItsOwnBackgroundHidesTheRoot) {
    WindowManager("Openbox");
    EXPECT_EQ(Covered(), std::nullopt);
    WindowManager("GNOME Shell");
    std::optional<qt::RootCover> cover = Covered();
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->program, "GNOME Shell");
    EXPECT_EQ(cover->kind, SessionKind::kGnome);
    WindowManager("KWin");
    cover = Covered();
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->kind, SessionKind::kPlasma);
}

TEST_F(Cover, OnAPlainX11DisplayTheChangerRefusesNamingTheProgramOrDrivesItsDesktop) {
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    std::unique_ptr<qt::WallpaperSetter> root = qt::MakeSetter(SessionKind::kX11);
    EXPECT_EQ(root->Name(), "X11");

    const xcb_window_t w =
        Window(0, 0, 320, 240, kDesktopType, std::string("spacefm\0Spacefm\0", 16));
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::unique_ptr<qt::WallpaperSetter> hidden = qt::MakeSetter(SessionKind::kX11);
    EXPECT_EQ(hidden->Name(), "Spacefm");
    EXPECT_EQ(hidden->Form(), qt::FileForm::kAsGiven);
    const qt::SetterAnswer a = hidden->Set("/d/Paneltrove.bmp", qt::Placement::kTiled);
    EXPECT_FALSE(a.accepted);
    EXPECT_THAT(a.answer, HasSubstr("Spacefm がデスクトップを描いている"));
    xcb_destroy_window(c, w);

    Window(0, 0, 640, 240, kDesktopType, std::string("pcmanfm\0Pcmanfm\0", 16));
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    EXPECT_EQ(qt::MakeSetter(SessionKind::kX11)->Name(), "LXDE");
}

// A desktop setter that counts what it is asked.
class Counting : public qt::WallpaperSetter {
public:
    explicit Counting(int& calls) : calls_(calls) {}
    std::string Name() const override { return "MATE"; }
    qt::FileForm Form() const override { return qt::FileForm::kBmp; }
    qt::SetterAnswer Set(const std::string&, qt::Placement) override {
        ++calls_;
        return {true, {}};
    }

private:
    int& calls_;
};

TEST_F(Cover, MateChangesOnlyOnceCajasDesktopIsMappedWaitingForItAsAtLogin) {
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    int calls = 0;
    qt::DrawnDesktop mate(std::make_unique<Counting>(calls), qt::MateDrawer(), 300ms);
    EXPECT_EQ(mate.Name(), "MATE");
    EXPECT_EQ(mate.Form(), qt::FileForm::kBmp);

    // caja's browser window is no desktop.
    Window(0, 0, 320, 240, "_NET_WM_WINDOW_TYPE_NORMAL", std::string("caja\0Caja\0", 10));
    xcb_flush(c);
    qt::SetterAnswer a = mate.Set("/d/Paneltrove-1.bmp", qt::Placement::kTiled);
    EXPECT_FALSE(a.accepted);
    EXPECT_THAT(a.answer, HasSubstr("caja"));
    EXPECT_EQ(calls, 0);

    // Its desktop window comes while the change waits.
    const xcb_window_t desktop =
        Window(0, 0, 640, 240, kDesktopType, std::string("desktop_window\0Caja\0", 20), false);
    xcb_flush(c);
    std::thread later([&] {
        std::this_thread::sleep_for(200ms);
        xcb_map_window(c, desktop);
        xcb_flush(c);
    });
    qt::DrawnDesktop waiting(std::make_unique<Counting>(calls), qt::MateDrawer(), 5s);
    a = waiting.Set("/d/Paneltrove-1.bmp", qt::Placement::kTiled);
    later.join();
    EXPECT_TRUE(a.accepted) << a.answer;
    EXPECT_EQ(calls, 1);
}

TEST_F(Cover, CinnamonsBackgroundDrawerCountsAsARunningProgramOfOurs) {
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    EXPECT_FALSE(qt::DrawerIsThere(qt::CinnamonDrawer()));
    test::TempFolder bin;
    const std::string drawer = bin.At("csd-background");
    std::filesystem::copy_file("/bin/sleep", drawer);
    test::Child running({drawer, "30"}, -1);
    // Counted once the child runs the program (after its exec), on a busy machine too.
    EXPECT_TRUE(qt::WaitForDesktop([] { return qt::DrawerIsThere(qt::CinnamonDrawer()); }, 5s));
    EXPECT_FALSE(qt::DrawerIsThere(qt::FlashbackDrawer()));
}

// caja itself (where it is installed): its desktop window is what MATE's check finds.
TEST_F(Cover, CajasOwnDesktopWindowIsMatesDrawer) {
    if (!test::OnPath("caja")) GTEST_SKIP() << "caja is not installed (Debian's caja)";
    test::Reaper reaper;  // what the bus starts for caja ends with the test
    test::TempFolder home;
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        setenv(name, home.path().c_str(), 1);
    }
    setenv("GIO_USE_VFS", "local", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    test::PrivateBus bus;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    EXPECT_FALSE(qt::DrawerIsThere(qt::MateDrawer()));
    test::Child caja({"caja", "--force-desktop", "--no-default-window"}, -1);
    EXPECT_TRUE(qt::WaitForDesktop([] { return qt::DrawerIsThere(qt::MateDrawer()); }, 15s));
}

}  // namespace
}  // namespace pt
