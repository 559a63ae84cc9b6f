// A picture of its own on each monitor, as a user runs the changer: two monitors on one
// X display of the test's own, one wide and one tall, pictures of both shapes in one
// colour each, and the screen read back after each run.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "tests/desktop/TestSession.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

TEST(EachMonitorProgram, EachMonitorShowsItsOwnPictureOfItsShapeRunAfterRun) {
    test::TempFolder folder;
    const fs::path root = folder.path();
    for (const char* d : {"config/Paneltrove", "data", "home", "pics/sub", "runtime"}) {
        fs::create_directories(root / d);
    }
    fs::permissions(root / "runtime", fs::perms::owner_all);
    // Two wide and two tall pictures.
    const std::map<std::string, std::pair<QSize, QColor>> pictures = {
        {"pics/wide-red.png", {{60, 40}, Qt::red}},
        {"pics/sub/wide-blue.jpg", {{60, 40}, Qt::blue}},
        {"pics/tall-green.png", {{40, 60}, Qt::green}},
        {"pics/sub/tall-yellow.bmp", {{40, 60}, Qt::yellow}},
    };
    for (const auto& [name, picture] : pictures) {
        QImage image(picture.first, QImage::Format_RGB32);
        image.fill(picture.second);
        ASSERT_TRUE(image.save(QString::fromStdString((root / name).string()), nullptr, 100));
    }
    std::ofstream(root / "config/Paneltrove/Paneltrove.ini")
        << "[FileListConf]\nSourceDir=" << (root / "pics").string()
        << "\nTileMode=2\nEachMonitor=1\n";

    // A wide monitor (300 x 200) at the left, a tall one (200 x 400) beside it; the primary
    // is the tall one, served first.
    test::Xvfb xvfb(500, 400);
    ASSERT_TRUE(test::SetMonitors(xvfb.display(),
                                  {"L 300/80x200/50+0+0 screen", "*R 200/50x400/100+300+0 none"}));
    for (const char* name : {"XDG_CURRENT_DESKTOP", "SWAYSOCK", "WAYLAND_DISPLAY",
                             "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE"}) {
        unsetenv(name);
    }
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string path = fs::path(PT_CHANGER_BINARY).parent_path().string() + ":/usr/bin:/bin";
    setenv("PATH", path.c_str(), 1);

    // The colour nearest the pixel's among the pictures' and black (a JPEG's is not exact).
    const auto colourAt = [](const QImage& screen, int x, int y) {
        const QColor c(screen.pixel(x, y));
        QColor best;
        int distance = 1 << 30;
        for (const QColor& k : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green),
                                QColor(Qt::yellow), QColor(Qt::black)}) {
            const int d = std::abs(k.red() - c.red()) + std::abs(k.green() - c.green()) +
                          std::abs(k.blue() - c.blue());
            if (d < distance) distance = d, best = k;
        }
        return distance < 48 ? best : c;
    };
    std::vector<std::pair<QColor, QColor>> shown;  // (wide monitor, tall monitor) a run
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(test::Run({"Paneltrove"}), 0);
        const QImage screen = test::RootImage(xvfb.display());
        ASSERT_FALSE(screen.isNull());
        const QColor wide = colourAt(screen, 150, 100), tall = colourAt(screen, 400, 200);
        EXPECT_TRUE(wide == QColor(Qt::red) || wide == QColor(Qt::blue))
            << wide.name().toStdString();
        EXPECT_TRUE(tall == QColor(Qt::green) || tall == QColor(Qt::yellow))
            << tall.name().toStdString();
        // Each picture stretched to its whole monitor; what no monitor shows is black.
        EXPECT_EQ(colourAt(screen, 1, 1), wide);
        EXPECT_EQ(colourAt(screen, 298, 198), wide);
        EXPECT_EQ(colourAt(screen, 301, 398), tall);
        EXPECT_EQ(colourAt(screen, 150, 300), QColor(Qt::black));
        shown.emplace_back(wide, tall);
    }
    // Through the tree in the history's order: the second run shows the two pictures the
    // first did not, the third the first run's again (shown longest ago).
    EXPECT_NE(shown[1].first, shown[0].first);
    EXPECT_NE(shown[1].second, shown[0].second);
    EXPECT_EQ(shown[2], shown[0]);
    // The monitors' own bitmaps are gone; the history holds every picture once.
    EXPECT_FALSE(fs::exists(root / "data/Paneltrove/PaneltroveMonitor1.bmp"));
    EXPECT_FALSE(fs::exists(root / "data/Paneltrove/PaneltroveMonitor2.bmp"));
    std::ifstream history(root / "data/Paneltrove/Paneltrove.db");
    std::set<std::string> lines;
    for (std::string line; std::getline(history, line);)
        lines.insert(line.substr(0, line.find('\t')));
    EXPECT_EQ(lines.size(), 4u);
}

}  // namespace
}  // namespace pt
