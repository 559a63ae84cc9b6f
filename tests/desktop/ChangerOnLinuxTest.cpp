// The changer's wallpaper step on Linux from end to end: the placement values through the
// INI store, the session's desktop (a plain X11 one here, on an Xvfb of the test's own),
// and the box that a refusing desktop earns: no desktop, no session bus, a program that
// draws over the root window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "changer/RegAPI.h"
#include "platform/qt/desktop/LinuxDesktop.h"
#include "platform/qt/desktop/SessionBus.h"
#include "platform/qt/services/IniRegistry.h"
#include "platform/qt/services/PosixFileSystem.h"
#include "platform/qt/windows/QtMessageBox.h"
#include "shared/DirListing.h"
#include "tests/desktop/TestSession.h"

namespace pt {
namespace {

using ::testing::ElementsAre;

class ChangerOnLinux : public ::testing::Test {
protected:
    // Only the test's own display: no desktop of the developer's session is reached.
    void Session(const char* display) {
        for (const char* name : {"XDG_CURRENT_DESKTOP", "SWAYSOCK", "WAYLAND_DISPLAY", "DISPLAY",
                                 "DBUS_SESSION_BUS_ADDRESS"}) {
            unsetenv(name);
        }
        setenv("XDG_RUNTIME_DIR", (folder.path() + "/run").c_str(), 1);  // no bus socket in it
        if (display) setenv("DISPLAY", display, 1);
    }
    void SetUp() override {
        std::filesystem::create_directories(folder.At("data"));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        picture.setPixel(0, 0, qRgb(255, 0, 0));
        ASSERT_TRUE(picture.save(QString::fromStdString(bitmap), "BMP"));
        qt::QtMessageBox::SetResponder([this](const std::string& text, const std::string& title) {
            shown.push_back(title + ": " + text);
        });
    }
    void TearDown() override { qt::QtMessageBox::SetResponder(nullptr); }

    bool Apply(const std::string& mode) {
        qt::IniRegistry registry(folder.At("config/Paneltrove/Registry.ini"));
        qt::LinuxDesktop desktop(registry);
        qt::PosixFileSystem files;
        DirListing listing(files);
        qt::QtMessageBox messages;
        RunOutcome outcome;
        RegAPI reg({registry, desktop, listing, messages, outcome});
        return reg.ApplyWallpaper(mode, bitmap);
    }

    test::TempFolder folder;
    const std::string bitmap = folder.At("data/Paneltrove.bmp");
    std::vector<std::string> shown;
};

TEST_F(ChangerOnLinux, TheTiledModeReachesTheRootWindowOfAPlainX11Session) {
    test::Xvfb xvfb(320, 240);
    Session(xvfb.display().c_str());
    ASSERT_TRUE(Apply("1"));
    EXPECT_TRUE(shown.empty());

    const QImage screen = test::RootImage(xvfb.display());
    ASSERT_FALSE(screen.isNull());
    // A red dot at the corner of every 40 x 30 tile.
    EXPECT_EQ(QColor(screen.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(screen.pixel(280, 210)), QColor(Qt::red));
    EXPECT_EQ(QColor(screen.pixel(281, 210)), QColor(Qt::blue));
}

TEST_F(ChangerOnLinux, AnXfceRunStartedOutsideTheSessionSaysSoAndKeepsTheFileShown) {
    Session(nullptr);
    setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);
    const std::string showing = folder.path() + "/data/Paneltrove-1700000000000.bmp";
    std::filesystem::copy_file(bitmap, showing);
    EXPECT_FALSE(Apply("1"));
    EXPECT_THAT(shown,
                ElementsAre(std::string("Paneltrove: 壁紙を設定できませんでした。\r\nXfce: ") +
                            qt::kNoSessionBus));
    EXPECT_TRUE(std::filesystem::exists(showing));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() + "/data"),
                            std::filesystem::directory_iterator()),
              2);  // the bitmap and the file shown: nothing new left behind
}

TEST_F(ChangerOnLinux, AProgramDrawingOverTheRootWindowIsNamedAndTheRootLeftAlone) {
    test::Xvfb xvfb(320, 240);
    Session(xvfb.display().c_str());
    xcb_connection_t* c = xcb_connect(xvfb.display().c_str(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto atom = [&](const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r->atom;
        std::free(r);
        return a;
    };
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 320, 240, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const xcb_atom_t desktop = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
                        1, &desktop);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, 16,
                        "spacefm\0Spacefm\0");
    xcb_map_window(c, w);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    EXPECT_FALSE(Apply("0"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_THAT(shown[0],
                ::testing::StartsWith("Paneltrove: 壁紙を設定できませんでした。\r\nSpacefm: "
                                      "Spacefm がデスクトップを描いている"));
    xcb_get_property_reply_t* root = xcb_get_property_reply(
        c, xcb_get_property(c, 0, screen->root, atom("_XROOTPMAP_ID"), XCB_ATOM_PIXMAP, 0, 1),
        nullptr);
    EXPECT_EQ(root->type, static_cast<xcb_atom_t>(XCB_ATOM_NONE));
    std::free(root);
    xcb_disconnect(c);
}

TEST_F(ChangerOnLinux, WithoutADesktopOneBoxSaysTheWallpaperCouldNotBeSet) {
    Session(nullptr);
    EXPECT_FALSE(Apply("0"));
    EXPECT_THAT(shown, ElementsAre("Paneltrove: 壁紙を設定できませんでした。\r\n"
                                   "対応しているデスクトップが見つかりません。"));
    // The placement was written all the same, where the desktop service reads it.
    qt::IniRegistry registry(folder.At("config/Paneltrove/Registry.ini"));
    EXPECT_EQ(registry.ReadText(kDesktopSubkey, kTileWallpaperValue), "0");
    EXPECT_EQ(registry.ReadText(kDesktopSubkey, kWallpaperStyleValue), "0");
}

}  // namespace
}  // namespace pt
