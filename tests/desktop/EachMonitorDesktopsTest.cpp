// A picture of its own on each monitor on the desktops for real: an X server of the test's
// own with two monitors, one wide and one tall, a bitmap composed over both from one-colour
// pictures as a run composes it, handed to the desktop service as a run hands it, and the
// screen read back. A test whose program is not installed or does not come up is skipped
// and says why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "changer/EachMonitor.h"
#include "platform/qt/desktop/LinuxDesktop.h"
#include "platform/qt/desktop/LinuxMonitors.h"
#include "platform/qt/desktop/SwayWallpaper.h"
#include "platform/qt/services/IniRegistry.h"
#include "platform/qt/services/QtMonitorPictures.h"
#include "shared/SystemNames.h"
#include "tests/desktop/TestSession.h"

namespace pt {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kComeUp = 15s;

// An X server with two real outputs (Xorg's dummy driver, without reset), for the desktops
// that draw on each monitor they know: GTK counts only the monitors that have an output,
// and Xvfb has one.
class TwoOutputXorg {
public:
    // The outputs' sizes and places as xrandr sets them ("400x240", "0x0"); the second
    // one the primary. Empty display() when Xorg or its dummy driver is not installed or a
    // mode was refused.
    TwoOutputXorg(const std::string& folder, const std::string& wide, const std::string& widePos,
                  const std::string& tall, const std::string& tallPos) {
        if (!test::OnPath("Xorg") || !fs::exists("/usr/lib/xorg/modules/drivers/dummy_drv.so")) {
            return;
        }
        const std::string config = folder + "/xorg.conf";
        fs::create_directories(folder + "/xorg.conf.d");
        std::ofstream(config) << "Section \"Device\"\n  Identifier \"d\"\n  Driver \"dummy\"\n"
                                 "  VideoRam 65536\nEndSection\n"
                                 "Section \"Screen\"\n  Identifier \"s\"\n  Device \"d\"\n"
                                 "  DefaultDepth 24\n  SubSection \"Display\"\n    Depth 24\n"
                                 "    Virtual 1024 768\n  EndSubSection\nEndSection\n";
        // A display number that no server holds, in this folder of locks or among the
        // abstract sockets (which servers in other mount namespaces share with us); a test
        // beside this one may take the same at once: then Xorg ends, and the next is tried.
        std::ifstream sockets("/proc/net/unix");
        const std::string held((std::istreambuf_iterator<char>(sockets)),
                               std::istreambuf_iterator<char>());
        std::string display;
        for (int n = 140; n < 400 && display.empty(); ++n) {
            const std::string s = std::to_string(n);
            const std::string lock = "/tmp/.X" + s + "-lock";
            if (fs::exists(lock) || held.find("/tmp/.X11-unix/X" + s + "\n") != std::string::npos) {
                continue;
            }
            child_.emplace(
                std::vector<std::string>{"Xorg", ":" + s, "-noreset", "-nolisten", "tcp", "-config",
                                         config, "-configdir", folder + "/xorg.conf.d", "-logfile",
                                         folder + "/xorg.log"},
                -1);
            for (int i = 0; i < 100; ++i) {
                std::this_thread::sleep_for(100ms);
                int status = 0;
                if (::waitpid(child_->pid(), &status, WNOHANG) == child_->pid()) {
                    child_->Forget();
                    break;
                }
                // Up when the lock is ours and the server answers.
                std::ifstream in(lock);
                int owner = 0;
                if (!(in >> owner) || owner != child_->pid()) continue;
                xcb_connection_t* c = xcb_connect((":" + s).c_str(), nullptr);
                const bool up = !xcb_connection_has_error(c);
                xcb_disconnect(c);
                if (up) {
                    display = ":" + s;
                    break;
                }
            }
            if (display.empty()) child_.reset();
        }
        if (display.empty()) return;
        const auto xrandr = [&](std::vector<std::string> args) {
            args.insert(args.begin(), {"xrandr", "--display", display});
            return test::Run(args) == 0;
        };
        const auto mode = [&](const std::string& name) {
            const std::size_t x = name.find('x');
            const int w = std::stoi(name.substr(0, x)), h = std::stoi(name.substr(x + 1));
            return std::vector<std::string>{"--newmode",
                                            name,
                                            "10",
                                            std::to_string(w),
                                            std::to_string(w + 8),
                                            std::to_string(w + 16),
                                            std::to_string(w + 24),
                                            std::to_string(h),
                                            std::to_string(h + 8),
                                            std::to_string(h + 16),
                                            std::to_string(h + 24)};
        };
        if (xrandr(mode(wide)) && xrandr(mode(tall)) && xrandr({"--addmode", "DUMMY0", wide}) &&
            xrandr({"--addmode", "DUMMY1", tall}) &&
            xrandr({"--output", "DUMMY0", "--mode", wide, "--pos", widePos, "--output", "DUMMY1",
                    "--mode", tall, "--pos", tallPos, "--primary"}) &&
            // A query that probes the outputs: until one, clients that read the server's
            // current resources still see the first layout.
            xrandr({})) {
            display_ = display;
        }
    }
    const std::string& display() const { return display_; }

private:
    std::string display_;
    std::optional<test::Child> child_;
};

// A wide monitor (400 x 240) at the left and a tall one (200 x 400) beside it, the primary:
// the screen is 600 x 400, and below the wide one no monitor shows anything.
constexpr int kWidth = 600, kHeight = 400;

class EachMonitorDesktop : public ::testing::Test {
protected:
    void StartSession(const char* desktop) {
        xorg.emplace(In("xorg"), "400x240", "0x0", "200x400", "400x0");
        if (xorg->display().empty()) {
            GTEST_SKIP() << "no X server with two outputs (Xorg and Debian's "
                            "xserver-xorg-video-dummy)";
        }
        display = xorg->display();
        test::UseSession(home.path(), display, desktop);
        bus.emplace();
        setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
        fs::create_directories(In("data/Paneltrove"));
    }

    // The bitmap as a run composes it: the monitors from the display, served in order,
    // each with a one-colour picture of its own shape stretched to it.
    void Compose() {
        monitors = ServingOrder(qt::LinuxMonitors(display).List());
        ASSERT_EQ(monitors.size(), 2u);
        std::vector<std::string> bitmaps;
        for (std::size_t k = 0; k < monitors.size(); ++k) {
            const ScreenRect& r = monitors[k].rect;
            QImage picture(r.width / 4, r.height / 4, QImage::Format_RGB32);
            picture.fill(r.height > r.width ? kTallColour : kWideColour);
            bitmaps.push_back(In("data/Paneltrove/" + MonitorBitmapName(k + 1)));
            ASSERT_TRUE(picture.save(QString::fromStdString(bitmaps.back()), "BMP"));
        }
        qt::QtMonitorPictures canvas;
        ComposeMonitors(canvas, monitors, bitmaps, kModeStretched, bitmap);
        for (const std::string& b : bitmaps) fs::remove(b);
    }

    // The change as a run makes it with the setting on.
    std::int32_t Change() {
        qt::IniRegistry registry(In("config/Paneltrove/Registry.ini"));
        qt::LinuxDesktop desktop(registry);
        const std::int32_t r =
            desktop.SystemParametersInfo(kSpiSetDeskWallpaper, kComposedWallpaper, bitmap, 3);
        failure = desktop.LastFailure();
        return r;
    }

    QImage Screen() { return test::RootImage(display); }

    // The wide monitor's points, corners included (a picture scaled over the screen, or
    // the other monitor's picture, shows the wrong colour at one of them), the tall one's (below
    // the desktop icons Xfce shows at its top), and points that no monitor shows.
    // kTallMonitor alone: the tall one's only, nothing asked of the rest.
    enum Points { kWideMonitor = 1, kTallMonitor = 2, kBothMonitors = 3 };

    // Waits until the monitors show their own pictures over the whole of them, and neither
    // picture shows where no monitor shows; the last screen is saved under the name.
    void Expect(Points which, const std::string& name) {
        std::vector<std::pair<QPoint, QColor>> own;
        if (which & kWideMonitor) {
            own = {{{3, 3}, kWideColour}, {{200, 120}, kWideColour}, {{396, 236}, kWideColour}};
        }
        if (which & kTallMonitor) {
            own.insert(
                own.end(),
                {{{403, 3}, kTallColour}, {{500, 300}, kTallColour}, {{596, 396}, kTallColour}});
        }
        const QPoint outside[] = {{3, 300}, {396, 396}};
        QImage screen;
        std::string wrong;
        const auto check = [&] {
            wrong.clear();
            const auto tell = [&](QPoint at) {
                wrong += " " + QColor(screen.pixel(at)).name().toStdString() + " at " +
                         std::to_string(at.x()) + "," + std::to_string(at.y());
            };
            for (const auto& [at, colour] : own) {
                if (QColor(screen.pixel(at)) != colour) tell(at);
            }
            for (const QPoint at : which == kTallMonitor ? std::vector<QPoint>{}
                                                         : std::vector<QPoint>(std::begin(outside),
                                                                               std::end(outside))) {
                const QColor c(screen.pixel(at));
                if (c == kWideColour || c == kTallColour) tell(at);
            }
            return wrong.empty();
        };
        const auto deadline = std::chrono::steady_clock::now() + kComeUp;
        do {
            screen = Screen();
            if (!screen.isNull() && check()) break;
            std::this_thread::sleep_for(100ms);
        } while (std::chrono::steady_clock::now() < deadline);
        ASSERT_FALSE(screen.isNull());
        screen.save(QString::fromStdString(test::ScreenshotFolder() + "/" + name + ".png"));
        EXPECT_TRUE(check()) << name << ":" << wrong;
    }

    // The whole change on a desktop: its session, its window manager (none when empty)
    // and its program (whose desktop window's instance is argv[0]), the composed bitmap
    // handed over, the screen read back (saved as "each-monitor-<name>").
    void ChangeOn(const char* desktop, const std::vector<std::string>& manager,
                  const std::vector<std::string>& program, Points which, const std::string& name) {
        for (const auto* argv : {&manager, &program}) {
            if (!argv->empty() && !test::OnPath(argv->front())) {
                GTEST_SKIP() << argv->front() << " is not installed";
            }
        }
        StartSession(desktop);
        if (IsSkipped()) return;
        if (!manager.empty()) windowManager.emplace(manager, -1);
        desktopProgram.emplace(program, -1);
        if (!test::DesktopWindowWithin(display, program.front(), kComeUp)) {
            GTEST_SKIP() << program.front() << " did not come up";
        }
        Compose();
        ASSERT_EQ(Change(), 1) << failure.desktop << ": " << failure.answer;
        Expect(which, "each-monitor-" + name);
    }

    std::string In(const std::string& name) const { return home.path() + "/" + name; }

    static inline const QColor kWideColour = QColor(255, 0, 0);
    static inline const QColor kTallColour = QColor(0, 0, 255);

    test::Reaper reaper;  // goes last: what the bus started ends with it
    test::TempFolder home;
    const std::string bitmap = In("data/Paneltrove/Paneltrove.bmp");
    std::vector<MonitorArea> monitors;
    std::optional<TwoOutputXorg> xorg;
    std::string display;
    std::optional<test::PrivateBus> bus;
    std::optional<test::Child> windowManager;
    std::optional<test::Child> desktopProgram;  // ended before the bus and the display
    DesktopFailure failure;
};

TEST_F(EachMonitorDesktop, XfceSpansTheComposedBitmapOverBothMonitors) {
    ChangeOn("XFCE", {"xfwm4", "--compositor=off"}, {"xfdesktop"}, kBothMonitors, "xfce");
}

// pcmanfm 1.3.2 takes --set-wallpaper for the first of its monitors only (the others keep
// their own wallpaper): that one shows its own part of the bitmap, neither the whole
// scaled nor another monitor's. pcmanfm 1.4.0 takes it (screen or centred) for its primary
// monitor only (the other keeps its own, here a plain colour) and copies the primary's to
// the root's corner, where no monitor shows: its primary shows its own part.
TEST_F(EachMonitorDesktop, LxdeShowsItsFirstMonitorItsOwnPartOfTheComposedBitmap) {
    struct Close {
        void operator()(FILE* f) const { ::pclose(f); }
    };
    std::unique_ptr<FILE, Close> pipe(
        ::popen("dpkg-query -W -f='${Version}' pcmanfm 2>/dev/null", "r"));
    char version[64] = {};
    if (pipe && std::fgets(version, sizeof version, pipe.get()) &&
        std::string(version).rfind("1.3", 0) != 0) {
        ChangeOn("LXDE", {}, {"pcmanfm", "--desktop"}, kTallMonitor, "lxde");
        if (!IsSkipped()) {
            GTEST_SKIP() << "pcmanfm " << version
                         << ": its primary shows its own part; it sets no wallpaper on the other "
                            "monitor";
        }
        return;
    }
    ChangeOn("LXDE", {}, {"pcmanfm", "--desktop"}, kWideMonitor, "lxde");
}

// pcmanfm-qt has no spanning mode: it tiles the bitmap from the screen's origin, where the
// bitmap is laid out for just that.
TEST_F(EachMonitorDesktop, LxqtTilesTheComposedBitmapOverBothMonitors) {
    ChangeOn("LXQt", {}, {"pcmanfm-qt", "--desktop"}, kBothMonitors, "lxqt");
}

// sway for real: headless, with two outputs of its own (sway does not run as root: as
// nobody then), each output given its own cut by the desktop service; the outputs read
// back with grim.
TEST(EachMonitorSway, EachOutputShowsItsOwnCutOfTheComposedBitmap) {
    for (const char* program : {"sway", "swaymsg", "swaybg", "grim", "runuser"}) {
        if (!test::OnPath(program)) GTEST_SKIP() << program << " is not installed";
    }
    test::Reaper reaper;  // sway, swaybg and what runuser leaves end with the test
    test::TempFolder folder;
    const std::string runtime = folder.At("run");
    fs::create_directories(runtime);
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    const bool root = ::geteuid() == 0;
    if (root && ::chown(runtime.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "no user nobody";
    ::chmod(runtime.c_str(), 0700);
    std::ofstream(folder.At("config")) << "output HEADLESS-1 mode 400x240 position 0 0\n"
                                          "output HEADLESS-2 mode 200x400 position 400 0\n";
    std::vector<std::string> argv = {"env",
                                     "-i",
                                     "XDG_RUNTIME_DIR=" + runtime,
                                     "HOME=" + runtime,
                                     "PATH=/usr/bin:/bin",
                                     "WLR_BACKENDS=headless",
                                     "WLR_HEADLESS_OUTPUTS=2",
                                     "WLR_LIBINPUT_NO_DEVICES=1",
                                     "WLR_RENDERER=pixman",
                                     "sway",
                                     "-c",
                                     folder.At("config")};
    if (root) argv.insert(argv.begin(), {"runuser", "-u", "nobody", "--"});
    test::Child sway(argv, -1);

    // Up when its socket answers with both outputs active.
    std::string socket;
    for (int i = 0; i < 100 && socket.empty(); ++i) {
        std::this_thread::sleep_for(100ms);
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(runtime, ec)) {
            if (e.path().filename().string().rfind("sway-ipc.", 0) == 0) socket = e.path();
        }
    }
    if (socket.empty()) GTEST_SKIP() << "sway did not come up";
    setenv("SWAYSOCK", socket.c_str(), 1);

    // The composed bitmap of the outputs as sway lays them out.
    const std::vector<MonitorArea> outputs = {{{0, 0, 400, 240}, true, "HEADLESS-1"},
                                              {{400, 0, 200, 400}, false, "HEADLESS-2"}};
    const std::string bitmap = folder.At("Paneltrove.bmp");
    {
        std::vector<std::string> bitmaps;
        for (std::size_t k = 0; k < outputs.size(); ++k) {
            QImage picture(9, 9, QImage::Format_RGB32);
            picture.fill(k == 0 ? QColor(255, 0, 0) : QColor(0, 0, 255));
            bitmaps.push_back(folder.At(MonitorBitmapName(k + 1)));
            ASSERT_TRUE(picture.save(QString::fromStdString(bitmaps.back()), "BMP"));
        }
        qt::QtMonitorPictures canvas;
        ComposeMonitors(canvas, outputs, bitmaps, kModeStretched, bitmap);
    }
    qt::IniRegistry registry(folder.At("Registry.ini"));
    qt::LinuxDesktop desktop(registry,
                             [](std::string&) { return std::make_unique<qt::SwayWallpaper>(); });
    ASSERT_EQ(desktop.SystemParametersInfo(kSpiSetDeskWallpaper, kComposedWallpaper, bitmap, 3), 1)
        << desktop.LastFailure().answer;

    const std::pair<QPoint, QColor> expected[] = {
        {{3, 3}, QColor(255, 0, 0)},     {{396, 236}, QColor(255, 0, 0)},
        {{403, 3}, QColor(0, 0, 255)},   {{596, 396}, QColor(0, 0, 255)},
        {{200, 120}, QColor(255, 0, 0)}, {{500, 200}, QColor(0, 0, 255)},
    };
    setenv("WAYLAND_DISPLAY", (runtime + "/wayland-1").c_str(), 1);
    const std::string shot = test::ScreenshotFolder() + "/each-monitor-sway.png";
    std::string wrong;
    for (auto deadline = std::chrono::steady_clock::now() + kComeUp;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(200ms)) {
        wrong.clear();
        fs::remove(shot);
        const QImage screen =
            test::Run({"grim", shot}) == 0 ? QImage(QString::fromStdString(shot)) : QImage();
        if (screen.isNull()) {
            wrong = "no screenshot";
            continue;
        }
        for (const auto& [at, colour] : expected) {
            if (QColor(screen.pixel(at)).rgb() != colour.rgb()) {
                wrong += " " + QColor(screen.pixel(at)).name().toStdString() + " at " +
                         std::to_string(at.x()) + "," + std::to_string(at.y());
            }
        }
        if (wrong.empty()) break;
    }
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SWAYSOCK");
    EXPECT_EQ(wrong, "");
}

}  // namespace
}  // namespace pt
