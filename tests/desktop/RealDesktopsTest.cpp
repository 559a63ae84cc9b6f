// The desktops for real: pcmanfm, pcmanfm-qt, xfdesktop (with xfconf and xfwm4) and
// plasmashell, each on an Xvfb and a private session bus of the test's own, changed through
// the Linux desktop service as a run changes them; the screen is read back. A test whose
// program is not installed is skipped and says why; one whose display or program does not
// come up fails (Plasma, which few machines have whole, is skipped then too).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <QColor>
#include <QDBusConnection>
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/qt/desktop/DBusCall.h"
#include "platform/qt/desktop/LinuxDesktop.h"
#include "platform/qt/desktop/PcmanfmWallpaper.h"
#include "platform/qt/desktop/SessionBus.h"
#include "platform/qt/desktop/X11Scene.h"
#include "platform/qt/desktop/XfceWallpaper.h"
#include "platform/qt/services/IniRegistry.h"
#include "shared/SystemNames.h"
#include "tests/desktop/DesktopChange.h"
#include "tests/desktop/TestSession.h"

namespace pt {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

// How long a desktop program may take to come up, or to draw a change, on a busy machine.
constexpr auto kComeUp = 15s;

class RealDesktop : public ::testing::Test {
protected:
    // The session's environment in this process, which the desktop programs inherit and
    // the desktop service reads: the display, the bus, folders of the test's own.
    void StartSession(int width, int height, const char* desktop, bool twoMonitors = false) {
        xvfb.emplace(width, height);
        if (twoMonitors && !test::SetMonitors(xvfb->display(), {"L 320/85x240/64+0+0 screen",
                                                                "R 320/85x240/64+320+0 none"})) {
            GTEST_SKIP() << "xrandr is not installed";
        }
        test::UseSession(home.path(), xvfb->display(), desktop);
        // The bus after the home: what it starts (xfconfd) writes into the test's own.
        bus.emplace();
        setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
        fs::create_directories(In("data/Paneltrove"));
    }

    // Starts the desktop program and waits until its desktop window is mapped.
    bool StartDesktop(const std::vector<std::string>& argv, const std::string& instance) {
        desktopProgram.emplace(argv, -1);
        return DesktopWindowWithin(instance, kComeUp);
    }

    bool DesktopWindowWithin(const std::string& instance, std::chrono::milliseconds limit) {
        return test::DesktopWindowWithin(xvfb->display(), instance, limit);
    }

    QImage Screen() { return test::RootImage(xvfb->display()); }

    // Waits until the screen shows each colour at its point; the last screen is saved.
    bool Shows(const std::vector<std::pair<QPoint, QColor>>& expected, const std::string& name) {
        return test::ScreenShows([&] { return Screen(); }, expected, kComeUp, name);
    }

    // One change as a run makes it: the placement values, then the desktop service.
    std::int32_t Change(const std::string& tile, const std::string& style) {
        return test::ChangeAsARun(In("config/Paneltrove/Registry.ini"), bitmap, tile, style,
                                  failure);
    }

    std::vector<std::string> ChangeFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(In("data/Paneltrove"))) {
            const std::string n = e.path().filename().string();
            if (n.rfind("Paneltrove-", 0) == 0) names.push_back(n);
        }
        return names;
    }

    // 100 x 60: red on the left, blue on the right.
    void Picture() {
        QImage image(100, 60, QImage::Format_RGB32);
        image.fill(Qt::red);
        for (int y = 0; y < 60; ++y) {
            for (int x = 50; x < 100; ++x) image.setPixel(x, y, qRgb(0, 0, 255));
        }
        ASSERT_TRUE(image.save(QString::fromStdString(bitmap), "BMP"));
    }

    // Xfce's window manager and xfdesktop, as at login; the test is skipped when xfwm4 is
    // not installed.
    void StartXfce() {
        if (!test::OnPath("xfwm4")) GTEST_SKIP() << "xfwm4 is not installed";
        windowManager.emplace(std::vector<std::string>{"xfwm4", "--compositor=off"}, -1);
        desktopProgram.emplace(std::vector<std::string>{"xfdesktop"}, -1);
    }

    std::string In(const std::string& name) const { return home.path() + "/" + name; }

    test::Reaper reaper;  // goes last: what the bus started ends with it
    test::TempFolder home;
    const std::string bitmap = In("data/Paneltrove/Paneltrove.bmp");
    std::optional<test::Xvfb> xvfb;
    std::optional<test::PrivateBus> bus;
    std::optional<test::Child> windowManager;
    std::optional<test::Child> desktopProgram;  // ended before the bus and the display
    DesktopFailure failure;
};

// A display that is not there is a fault of the session, which fails the test: never a
// skip that would hide it.
TEST(RealDesktopSession, MonitorsOnADisplayThatIsNotThereAreAFault) {
    if (!test::OnPath("xrandr")) GTEST_SKIP() << "xrandr is not installed";
    EXPECT_THROW(test::SetMonitors(":65000", {"L 320/85x240/64+0+0 screen"}), std::runtime_error);
}

TEST_F(RealDesktop, LxdeTheFirstMonitorOfPcmanfmShowsEachChangeAlsoWithoutABus) {
    StartSession(640, 240, "LXDE", true);
    if (IsSkipped()) return;
    if (!test::OnPath("pcmanfm")) GTEST_SKIP() << "pcmanfm is not installed";
    ASSERT_TRUE(StartDesktop({"pcmanfm", "--desktop"}, "pcmanfm"))
        << "pcmanfm --desktop did not come up";
    Picture();
    ASSERT_EQ(Change("0", "0"), 1) << failure.desktop << ": " << failure.answer;
    // Centred on the left monitor: the picture at 110..209 x 90..149.
    EXPECT_TRUE(Shows({{{130, 100}, Qt::red}, {{190, 140}, Qt::blue}, {{100, 100}, Qt::black}},
                      "lxde-centred"));
    // Tiled from the monitor's corner, every tile (pcmanfm 1.4 paints one in its own mode).
    ASSERT_EQ(Change("1", "0"), 1) << failure.desktop << ": " << failure.answer;
    EXPECT_TRUE(Shows(
        {{{10, 10}, Qt::red}, {{60, 10}, Qt::blue}, {{110, 70}, Qt::red}, {{260, 200}, Qt::blue}},
        "lxde-tiled"));
    EXPECT_EQ(ChangeFiles().size(), 1u);
    // At the next login the desktop comes up again with what it saved, tiles and all.
    desktopProgram.reset();
    ASSERT_TRUE(StartDesktop({"pcmanfm", "--desktop"}, "pcmanfm"))
        << "pcmanfm --desktop did not come up again after the tiled change";
    EXPECT_TRUE(Shows({{{10, 10}, Qt::red}, {{260, 200}, Qt::blue}}, "lxde-tiled-next-start"));

    // Started outside the session (no bus address and none in the runtime folder): pcmanfm
    // reaches its desktop without the bus.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_EQ(Change("0", "2"), 1) << failure.desktop << ": " << failure.answer;
    EXPECT_TRUE(Shows({{{80, 120}, Qt::red}, {{240, 120}, Qt::blue}}, "lxde-stretched-no-bus"));
    EXPECT_EQ(ChangeFiles().size(), 1u);
}

TEST_F(RealDesktop, LxdeWithoutItsDesktopStartsNothingAndSaysSo) {
    StartSession(320, 240, "LXDE");
    if (!test::OnPath("pcmanfm")) GTEST_SKIP() << "pcmanfm is not installed";
    Picture();
    const qt::SetterAnswer a =
        qt::PcmanfmWallpaper(qt::kLxdeDesktop, {}, 300ms).Set(bitmap, qt::Placement::kTiled);
    EXPECT_FALSE(a.accepted);
    EXPECT_THAT(a.answer, HasSubstr("pcmanfm --desktop"));
    // pcmanfm makes its socket in the runtime folder as soon as it runs (the bus keeps
    // its own folder there).
    for (const auto& e : fs::directory_iterator(In("run"))) {
        if (e.path().filename() != "dbus-1") ADD_FAILURE() << e.path() << " was made";
    }
}

TEST_F(RealDesktop, LxqtPcmanfmQtShowsTheChangeStretched) {
    StartSession(320, 240, "LXQt");
    if (!test::OnPath("pcmanfm-qt")) GTEST_SKIP() << "pcmanfm-qt is not installed";
    ASSERT_TRUE(StartDesktop({"pcmanfm-qt", "--desktop"}, "pcmanfm-qt"))
        << "pcmanfm-qt --desktop did not come up";
    Picture();
    ASSERT_EQ(Change("0", "2"), 1) << failure.desktop << ": " << failure.answer;
    EXPECT_TRUE(Shows({{{80, 60}, Qt::red}, {{240, 180}, Qt::blue}, {{5, 235}, Qt::red}},
                      "lxqt-stretched"));
}

TEST_F(RealDesktop, LxqtEachMonitorShowsThePictureSoPlaced) {
    StartSession(640, 240, "LXQt", true);
    if (IsSkipped()) return;
    if (!test::OnPath("pcmanfm-qt")) GTEST_SKIP() << "pcmanfm-qt is not installed";
    ASSERT_TRUE(StartDesktop({"pcmanfm-qt", "--desktop"}, "pcmanfm-qt"))
        << "pcmanfm-qt --desktop did not come up";
    Picture();
    ASSERT_EQ(Change("0", "0"), 1) << failure.desktop << ": " << failure.answer;
    // Centred on each monitor (110..209 and 430..529), not once across their edge.
    EXPECT_TRUE(Shows({{{130, 100}, Qt::red},
                       {{190, 140}, Qt::blue},
                       {{450, 100}, Qt::red},
                       {{510, 140}, Qt::blue},
                       {{320, 120}, Qt::black}},
                      "lxqt-two-monitors-centred"));
    ASSERT_EQ(Change("0", "2"), 1) << failure.desktop << ": " << failure.answer;
    EXPECT_TRUE(Shows({{{100, 120}, Qt::red},
                       {{220, 120}, Qt::blue},
                       {{420, 120}, Qt::red},
                       {{540, 120}, Qt::blue}},
                      "lxqt-two-monitors-stretched"));
}

TEST_F(RealDesktop, XfceXfdesktopShowsTheChangeAndWithoutItXfconfIsNotStarted) {
    StartSession(320, 240, "XFCE");
    if (!test::OnPath("xfdesktop")) GTEST_SKIP() << "xfdesktop is not installed";
    Picture();
    // Without xfdesktop the change is refused, and xfconf, which the bus would start on
    // demand, is not started for it.
    qt::DesktopBus session = qt::DesktopBus::Session();
    ASSERT_TRUE(session.reached()) << session.problem();
    EXPECT_EQ(qt::XfceWallpaper("", qt::DesktopBus::Session(), 300ms)
                  .Set(bitmap, qt::Placement::kCentred)
                  .accepted,
              false);
    EXPECT_FALSE(session.HasOwner("org.xfce.Xfconf"));

    // As at login, under Xfce's window manager (without one xfdesktop shows its window only
    // after a change it hears of): the change comes while xfdesktop is still starting, and
    // waits for it.
    StartXfce();
    if (IsSkipped()) return;
    ASSERT_EQ(Change("0", "0"), 1) << failure.desktop << ": " << failure.answer;
    EXPECT_TRUE(Shows({{{130, 100}, Qt::red}, {{190, 140}, Qt::blue}}, "xfce-centred"));
}

TEST_F(RealDesktop, XfceEachMonitorShowsTheChange) {
    StartSession(640, 240, "XFCE", true);
    if (IsSkipped()) return;
    if (!test::OnPath("xfdesktop")) GTEST_SKIP() << "xfdesktop is not installed";
    Picture();
    // Entries left from a monitor that is gone: the current monitors get theirs all the same.
    ASSERT_EQ(test::Run({"xfconf-query", "-c", "xfce4-desktop", "-n", "-t", "string", "-p",
                         "/backdrop/screen0/monitorgone/workspace0/last-image", "-s", "/gone.png"}),
              0);
    StartXfce();
    if (IsSkipped()) return;
    ASSERT_EQ(Change("0", "0"), 1) << failure.desktop << ": " << failure.answer;
    // xfdesktop 4.18 keys its monitors by the outputs (one here, "screen"), 4.20 by the
    // monitors ("L", "R"); each draws only the monitors it maps a desktop window over (on
    // this display, whose second monitor has no output of its own, only the first).
    ASSERT_TRUE(DesktopWindowWithin("xfdesktop", kComeUp));
    bool each = false;
    {
        qt::X11Display x(xvfb->display());
        for (const qt::DesktopWindow& w : qt::ReadScene(x.connection(), x.screen()).desktops) {
            each = each || (w.instance == "xfdesktop" && w.area.contains(QPoint(450, 100)));
        }
    }
    using Points = std::vector<std::pair<QPoint, QColor>>;
    // Centred on each monitor of 320 x 240: at 110..209 and 430..529 x 90..149.
    Points centred = {{{130, 100}, Qt::red}, {{190, 140}, Qt::blue}};
    Points stretched = {{{100, 120}, Qt::red}, {{220, 120}, Qt::blue}};
    if (each) {
        centred.insert(centred.end(), {{{450, 100}, Qt::red}, {{510, 140}, Qt::blue}});
        stretched.insert(stretched.end(), {{{420, 120}, Qt::red}, {{540, 120}, Qt::blue}});
    }
    EXPECT_TRUE(Shows(centred, "xfce-two-monitors-centred"));
    ASSERT_EQ(Change("0", "2"), 1) << failure.desktop << ": " << failure.answer;
    EXPECT_TRUE(Shows(stretched, "xfce-two-monitors-stretched"));
}

// Plasma is large (Debian's plasma-workspace and plasma-desktop, about 750 MB), so the
// test machine has it only when someone installed it: see the README.
TEST_F(RealDesktop, PlasmaShowsTheChangeAboveItsPanel) {
    for (const char* program : {"plasmashell", "unshare", "dbus-run-session"}) {
        if (!test::OnPath(program)) {
            GTEST_SKIP() << program << " is not installed (plasmashell: Debian's plasma-workspace "
                         << "and plasma-desktop, see the README)";
        }
    }
    StartSession(640, 480, "KDE");
    setenv("KDE_DEBUG", "1", 1);  // no crash dialog
    // plasmashell, its bus and every helper it starts live in a process namespace of their
    // own, which ends with the test.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    desktopProgram.emplace(
        std::vector<std::string>{"unshare", "--pid", "--fork", "--kill-child", "--mount-proc",
                                 "dbus-run-session", "--", "sh", "-c",
                                 "printf '%s\\n' \"$DBUS_SESSION_BUS_ADDRESS\" >&" +
                                     std::to_string(fds[1]) + "; exec plasmashell"},
        fds[1]);
    ::close(fds[1]);
    const std::string address = test::ReadLine(fds[0]);
    ::close(fds[0]);
    if (address.empty()) GTEST_SKIP() << "plasmashell's session did not start";
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

    // Up when its scripting answers with one desktop; the bus name comes earlier.
    qt::DesktopBus shell = qt::DesktopBus::Session();
    ASSERT_TRUE(shell.reached()) << shell.problem();
    bool up = false;
    for (auto deadline = std::chrono::steady_clock::now() + 60s;
         !up && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(200ms)) {
        const qt::DBusReply r =
            qt::CallDBus(shell, "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell",
                         "evaluateScript", {QString("print(desktops().length)")}, false);
        up = r.ok && r.message.arguments().value(0).toString().trimmed() == "1";
    }
    if (!up) GTEST_SKIP() << "plasmashell did not come up within a minute";

    Picture();
    ASSERT_EQ(Change("0", "0"), 1) << failure.desktop << ": " << failure.answer;
    // Centred on 640 x 480: the picture at 270..369 x 210..269, above the bottom panel.
    EXPECT_TRUE(Shows({{{290, 230}, Qt::red}, {{350, 260}, Qt::blue}}, "plasma-centred"));
    ASSERT_EQ(Change("0", "2"), 1) << failure.desktop << ": " << failure.answer;
    EXPECT_TRUE(Shows({{{160, 120}, Qt::red}, {{480, 300}, Qt::blue}}, "plasma-stretched"));
    // Tiled from the screen's centre, as Plasma lays tiles: one tile at 270..369.
    ASSERT_EQ(Change("1", "0"), 1) << failure.desktop << ": " << failure.answer;
    EXPECT_TRUE(Shows({{{265, 100}, Qt::blue},
                       {{315, 100}, Qt::red},
                       {{325, 100}, Qt::blue},
                       {{375, 100}, Qt::red}},
                      "plasma-tiled"));
}

}  // namespace
}  // namespace pt
