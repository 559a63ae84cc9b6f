// The changer's wallpaper step on Linux from end to end: the placement values through the
// INI store, the session's desktop (a plain X11 one here, on an Xvfb of the test's own),
// and the box that a refusing desktop earns.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "DirListing.h"
#include "IniRegistry.h"
#include "LinuxDesktop.h"
#include "PosixFileSystem.h"
#include "QtMessageBox.h"
#include "RegAPI.h"
#include "TestSession.h"

namespace pt {
namespace {

using ::testing::ElementsAre;

class ChangerOnLinux : public ::testing::Test {
protected:
    // Only the test's own display: no desktop of the developer's session is reached.
    void Session(const char* display) {
        for (const char* name : {"XDG_CURRENT_DESKTOP", "SWAYSOCK", "WAYLAND_DISPLAY", "DISPLAY"}) {
            unsetenv(name);
        }
        if (display) setenv("DISPLAY", display, 1);
    }
    void SetUp() override {
        std::filesystem::create_directories(folder.At("data"));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        picture.setPixel(0, 0, qRgb(255, 0, 0));
        ASSERT_TRUE(picture.save(QString::fromStdString(bitmap), "BMP"));
        qt::QtMessageBox::SetResponder(
            [this](const std::string& text, const std::string& title) {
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
        RegAPI reg({registry, desktop, listing, messages});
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

    xcb_connection_t* c = xcb_connect(xvfb.display().c_str(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0, 320, 240, ~0u), nullptr);
    ASSERT_NE(r, nullptr);
    const QImage screen = QImage(xcb_get_image_data(r), 320, 240, QImage::Format_RGB32).copy();
    std::free(r);
    xcb_disconnect(c);
    // A red dot at the corner of every 40 x 30 tile.
    EXPECT_EQ(QColor(screen.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(screen.pixel(280, 210)), QColor(Qt::red));
    EXPECT_EQ(QColor(screen.pixel(281, 210)), QColor(Qt::blue));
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
