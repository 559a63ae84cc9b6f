// The Wayland sessions for real: a headless sway (wlroots, pixman renderer) asked as any
// layer-shell compositor and as sway itself, and cage (no layer shell, with Xwayland),
// each in a runtime folder of the test's own; the screen is read back with grim. A test
// whose compositor is not installed or does not come up is skipped and says why.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QPointF>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "platform/qt/desktop/DesktopSession.h"
#include "platform/qt/desktop/ProcessInfo.h"
#include "platform/qt/desktop/SwayWallpaper.h"
#include "platform/qt/desktop/SwaybgWallpaper.h"
#include "platform/qt/desktop/WaylandCompositor.h"
#include "shared/SystemNames.h"
#include "tests/desktop/DesktopChange.h"
#include "tests/desktop/TestSession.h"

namespace pt {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

constexpr auto kComeUp = 15s;
// The compositors refuse to run as root: then they run as nobody.
constexpr uid_t kNobody = 65534;

// The middle of the screen and a point near its corner, as fractions of its size: a small
// picture centred leaves the corner black.
const QPointF kCentre(0.5, 0.5), kCorner(0.02, 0.02);

class WaylandSession : public ::testing::Test {
protected:
    void SetUp() override {
        // Readable by the compositor's user, which starts sway's background client.
        for (const std::string& dir : {home.path(), In("data"), In("data/Paneltrove")}) {
            fs::create_directories(dir);
            ::chmod(dir.c_str(), 0755);
        }
        fs::create_directories(In("run"));
        ::chmod(In("run").c_str(), 0700);
        if (::geteuid() == 0) {
            if (::chown(In("run").c_str(), kNobody, kNobody) != 0) GTEST_SKIP() << "chown";
        }
        for (const char* name :
             {"WAYLAND_DISPLAY", "SWAYSOCK", "DISPLAY", "XDG_CURRENT_DESKTOP", "WAYLAND_SOCKET"}) {
            unsetenv(name);
        }
        const std::pair<const char*, std::string> env[] = {
            {"HOME", home.path()},
            {"XDG_CONFIG_HOME", In("config")},
            {"XDG_DATA_HOME", In("data")},
            {"XDG_RUNTIME_DIR", In("run")},
            {"WLR_BACKENDS", "headless"},
            {"WLR_RENDERER", "pixman"},
            {"WLR_LIBINPUT_NO_DEVICES", "1"},
        };
        for (const auto& [name, value] : env) setenv(name, value.c_str(), 1);
    }

    void TearDown() override {
        // The background client our change started is not a child of the compositor.
        if (std::optional<qt::ProcessMark> m = Recorded(); m && qt::StillRuns(*m)) {
            ::kill(m->pid, SIGTERM);
            ::waitpid(m->pid, nullptr, 0);
        }
        sessionClient.reset();
        compositor.reset();
    }

    // Starts the compositor (as nobody when we are root) and waits for its socket.
    bool StartCompositor(std::vector<std::string> argv) {
        if (!test::OnPath(argv[0])) return false;
        if (::geteuid() == 0) {
            argv.insert(argv.begin(),
                        {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        }
        compositor.emplace(argv, -1);
        const auto deadline = std::chrono::steady_clock::now() + kComeUp;
        do {
            for (const auto& e : fs::directory_iterator(In("run"))) {
                const std::string n = e.path().filename().string();
                if (n.starts_with("wayland-") && !n.ends_with(".lock")) socket = n;
                if (n.starts_with("sway-ipc.")) swaySocket = e.path().string();
            }
            if (!socket.empty()) return true;
            std::this_thread::sleep_for(100ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    // labwc, else sway (asked as any compositor); its name, or empty text.
    std::string StartLayerShellCompositor() {
        std::string name;
        if (test::OnPath("labwc")) {
            fs::create_directories(In("labwc"));
            std::ofstream(In("labwc/rc.xml")) << "<labwc_config></labwc_config>\n";
            ::chmod(In("labwc").c_str(), 0755);
            if (StartCompositor({"labwc", "-C", In("labwc")})) name = "labwc";
        }
        if (name.empty() && StartSway("")) name = "sway";
        if (name.empty()) return name;
        setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
        if (name == "sway") {
            // Found as sway, it would get sway's own setter: the client's instead.
            source = [](std::string&) -> std::unique_ptr<qt::WallpaperSetter> {
                return std::make_unique<qt::SwaybgWallpaper>("sway");
            };
        }
        return name;
    }

    // sway 1.9 and later, built on the wlroots scene graph, like labwc.
    static bool SwayStacksTheNewestOnTop() {
        std::unique_ptr<FILE, decltype(&::pclose)> pipe(::popen("sway --version", "r"), &::pclose);
        int major = 0, minor = 0;
        return pipe && std::fscanf(pipe.get(), "sway version %d.%d", &major, &minor) == 2 &&
               (major > 1 || (major == 1 && minor >= 9));
    }

    bool StartSway(const std::string& config) {
        std::ofstream(In("sway.conf")) << "output HEADLESS-1 mode 320x240\n" << config;
        ::chmod(In("sway.conf").c_str(), 0644);
        return StartCompositor({"sway", "-c", In("sway.conf")});
    }

    QImage Screen() {
        const std::string shot = In("screen.png");
        fs::remove(shot);
        if (test::Run({"grim", "-t", "png", shot}) != 0) return {};
        return QImage(QString::fromStdString(shot));
    }

    // Waits until the screen shows each colour at its point, given as a fraction of the
    // screen's size (compositors choose their headless output's size).
    bool Shows(const std::vector<std::pair<QPointF, QColor>>& fractions, const std::string& name) {
        const QSize size = Screen().size();
        std::vector<std::pair<QPoint, QColor>> expected;
        for (const auto& [f, colour] : fractions) {
            expected.emplace_back(QPoint(static_cast<int>(f.x() * size.width()),
                                         static_cast<int>(f.y() * size.height())),
                                  colour);
        }
        return test::ScreenShows([&] { return Screen(); }, expected, kComeUp, name);
    }

    std::int32_t Change(const std::string& tile, const std::string& style) {
        return test::ChangeAsARun(In("config/Paneltrove/Registry.ini"), bitmap, tile, style,
                                  failure, source);
    }

    // 40 x 30 in one colour.
    void Picture(QColor colour) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(bitmap), "BMP"));
        ::chmod(bitmap.c_str(), 0644);
    }

    std::optional<qt::ProcessMark> Recorded() const {
        std::ifstream in(In("data/Paneltrove/") + kBackgroundFileName);
        std::stringstream s;
        s << in.rdbuf();
        return qt::ParseBackgroundRecord(s.str());
    }

    void Record(const qt::ProcessMark& mark) const {
        std::ofstream(In("data/Paneltrove/") + kBackgroundFileName) << qt::BackgroundRecord(mark);
    }

    std::string In(const std::string& name) const { return home.path() + "/" + name; }

    test::Reaper reaper;
    test::TempFolder home;
    const std::string bitmap = In("data/Paneltrove/Paneltrove.bmp");
    std::string socket, swaySocket;
    std::optional<test::Child> compositor;
    std::optional<test::Child> sessionClient;  // the session's own background client
    qt::LinuxDesktop::SetterSource source;     // the session's setter unless set
    DesktopFailure failure;
};

// Neither SWAYSOCK nor XDG_CURRENT_DESKTOP: the compositor is asked for its globals.
TEST_F(WaylandSession, ALayerShellCompositorShowsEachChangeAndOnlyOurEarlierClientIsEnded) {
    if (!test::OnPath("swaybg") || !test::OnPath("grim")) GTEST_SKIP() << "swaybg or grim";
    const std::string name = StartLayerShellCompositor();
    if (name.empty()) GTEST_SKIP() << "no layer-shell compositor came up headless";
    const qt::WaylandCompositor asked = qt::AskWaylandCompositor();
    ASSERT_TRUE(asked.reached) << asked.problem;
    EXPECT_TRUE(asked.Offers(qt::kLayerShell));
    EXPECT_EQ(asked.name, name);
    if (name == "sway") {
        // sway without SWAYSOCK: found by its socket, driven as sway.
        EXPECT_EQ(qt::MakeSetter(qt::SessionKind::kWayland)->Name(), "sway");
        const char* found = std::getenv("SWAYSOCK");
        EXPECT_EQ(found ? std::string(found) : "", swaySocket);
        unsetenv("SWAYSOCK");
    } else {
        EXPECT_EQ(qt::MakeSetter(qt::SessionKind::kWayland)->Name(), name);
    }

    // Records that no longer name a client of ours: a swaybg with another start, a
    // program that is not swaybg. Neither is ended.
    sessionClient.emplace(std::vector<std::string>{"swaybg", "-c", "#ffff00"}, -1);
    test::Child other({"sleep", "60"}, -1);
    std::this_thread::sleep_for(200ms);
    const std::optional<qt::ProcessMark> own = qt::MarkOf(sessionClient->pid());
    const std::optional<qt::ProcessMark> sleeper = qt::MarkOf(other.pid());
    ASSERT_TRUE(own && sleeper);
    Picture(Qt::blue);
    std::vector<qt::ProcessMark> ours;
    for (const qt::ProcessMark& record : {qt::ProcessMark{own->pid, own->start + 1}, *sleeper}) {
        Record(record);
        ASSERT_EQ(Change("0", "0"), 1) << failure.answer;
        EXPECT_TRUE(qt::StillRuns(record.pid == own->pid ? *own : *sleeper));
        ASSERT_TRUE(Recorded());
        ours.push_back(*Recorded());
    }
    sessionClient.reset();
    for (const qt::ProcessMark& m : ours) {
        ASSERT_TRUE(qt::StillRuns(m));
        ::kill(m.pid, SIGTERM);
        ::waitpid(m.pid, nullptr, 0);
    }

    // Each placement shown; our earlier client ended with each change.
    Picture(Qt::blue);
    ASSERT_EQ(Change("0", "0"), 1) << failure.answer;
    EXPECT_TRUE(Shows({{kCentre, Qt::blue}, {kCorner, Qt::black}}, "wayland-layer-shell-centred"));
    const std::optional<qt::ProcessMark> first = Recorded();
    Picture(Qt::green);
    ASSERT_EQ(Change("1", "0"), 1) << failure.answer;
    EXPECT_TRUE(Shows({{kCentre, Qt::green}, {kCorner, Qt::green}}, "wayland-layer-shell-tiled"));
    Picture(Qt::red);
    ASSERT_EQ(Change("0", "2"), 1) << failure.answer;
    EXPECT_TRUE(Shows({{kCentre, Qt::red}, {kCorner, Qt::red}}, "wayland-layer-shell-stretched"));
    ASSERT_TRUE(first);
    EXPECT_FALSE(qt::StillRuns(*first));
}

// The session's own background client started first (as the compositor's autostart does):
// ours, the newer one on the same layer, is the one shown, and the session's stays.
TEST_F(WaylandSession, OurClientIsShownAboveTheSessionsOwn) {
    if (!test::OnPath("swaybg") || !test::OnPath("grim")) GTEST_SKIP() << "swaybg or grim";
    const std::string name = StartLayerShellCompositor();
    if (name.empty()) GTEST_SKIP() << "no layer-shell compositor came up headless";
    if (name == "sway" && !SwayStacksTheNewestOnTop()) {
        GTEST_SKIP() << "this sway (before 1.9) stacks the oldest background surface on top; "
                        "sway itself is driven through swaymsg, never through our client";
    }
    sessionClient.emplace(std::vector<std::string>{"swaybg", "-c", "#ffff00"}, -1);
    ASSERT_TRUE(Shows({{kCentre, Qt::yellow}}, "wayland-session-own"));
    const std::optional<qt::ProcessMark> own = qt::MarkOf(sessionClient->pid());
    ASSERT_TRUE(own);
    Picture(Qt::blue);
    ASSERT_EQ(Change("0", "2"), 1) << failure.answer;
    EXPECT_TRUE(Shows({{kCentre, Qt::blue}, {kCorner, Qt::blue}}, "wayland-above-session-own"));
    EXPECT_TRUE(qt::StillRuns(*own));
}

TEST_F(WaylandSession, WithoutSwaybgTheAnswerSaysWhatToInstall) {
    const char* path = std::getenv("PATH");
    const std::string old = path ? path : "";
    setenv("PATH", In("run").c_str(), 1);
    const qt::SetterAnswer a = qt::SwaybgWallpaper("labwc").Set(bitmap, qt::Placement::kTiled);
    setenv("PATH", old.c_str(), 1);
    EXPECT_FALSE(a.accepted);
    EXPECT_THAT(a.answer, HasSubstr("apt install swaybg"));
    EXPECT_FALSE(fs::exists(In("data/Paneltrove/") + kBackgroundFileName));
}

TEST(BackgroundRecord, OnlyAProcessIdAndAStartAreRead) {
    EXPECT_EQ(qt::BackgroundRecord({1234, 567}), "1234 567\n");
    const std::optional<qt::ProcessMark> m = qt::ParseBackgroundRecord("1234 567\n");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->pid, 1234);
    EXPECT_EQ(m->start, 567u);
    // Never the whole session (-1), init or a process group.
    for (const char* text :
         {"", "-1 5\n", "0 5", "1 5", "-42 5", "12", "12 x", "12 5 6", "99999999999 5", "x 5"}) {
        EXPECT_FALSE(qt::ParseBackgroundRecord(text)) << text;
    }
}

// What the client inherits, and a client that ends at once, with a stand-in client.
TEST_F(WaylandSession, TheClientGetsNoDescriptorOfOursAndOneThatEndsAtOnceIsNotAccepted) {
    const std::string client = In("client");
    std::ofstream(client) << "#!/bin/sh\nexec sleep 5\n";
    ::chmod(client.c_str(), 0755);
    const int held = ::open(In("held").c_str(), O_WRONLY | O_CREAT, 0600);  // no close-on-exec
    ASSERT_GE(held, 3);
    const qt::SetterAnswer a = qt::SwaybgWallpaper("labwc", client, 300ms).Set(bitmap, {});
    ::close(held);
    ASSERT_TRUE(a.accepted) << a.answer;
    const std::optional<qt::ProcessMark> first = Recorded();
    ASSERT_TRUE(first);
    std::vector<std::string> fds;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(first->pid) + "/fd")) {
        fds.push_back(e.path().filename().string());
    }
    std::sort(fds.begin(), fds.end());
    EXPECT_EQ(fds, (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(first->pid) + "/fd/2"), "/dev/null");

    const qt::SetterAnswer ended =
        qt::SwaybgWallpaper("labwc", "/bin/false", 300ms).Set(bitmap, {});
    EXPECT_FALSE(ended.accepted);
    EXPECT_THAT(ended.answer, HasSubstr("終了コード 1"));
    ASSERT_TRUE(Recorded());
    EXPECT_EQ(Recorded()->pid, first->pid);
    EXPECT_TRUE(qt::StillRuns(*first));
}

// cage offers no layer shell; its X clients see Xwayland, whose root no one sees.
TEST_F(WaylandSession, CageIsRefusedByNameAndItsXwaylandAloneIsRefused) {
    const std::string displayFile = In("run/display");
    if (!StartCompositor({"cage", "--", "sh", "-c",
                          "xhost +si:localuser:root; echo \"$DISPLAY\" > '" + displayFile +
                              "'; exec sleep 60"})) {
        GTEST_SKIP() << "cage did not come up headless";
    }
    setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
    ASSERT_EQ(qt::DetectSession().kind, qt::SessionKind::kWayland);
    ASSERT_EQ(Change("0", "0"), 0);
    EXPECT_EQ(failure.desktop, "cage");
    EXPECT_THAT(failure.answer, HasSubstr("zwlr_layer_shell_v1"));

    unsetenv("WAYLAND_DISPLAY");
    std::string display;
    for (auto deadline = std::chrono::steady_clock::now() + kComeUp;
         display.empty() && std::chrono::steady_clock::now() < deadline;) {
        std::ifstream(displayFile) >> display;
        std::this_thread::sleep_for(100ms);
    }
    if (display.empty()) GTEST_SKIP() << "cage started no Xwayland";
    setenv("DISPLAY", display.c_str(), 1);
    ASSERT_EQ(qt::DetectSession().kind, qt::SessionKind::kX11);
    Picture(Qt::blue);
    ASSERT_EQ(Change("0", "0"), 0);
    EXPECT_EQ(failure.desktop, "Xwayland");
    EXPECT_THAT(failure.answer, HasSubstr("WAYLAND_DISPLAY"));
}

// sway takes "output * bg" also when its background client cannot run: the screen stays
// black, and the change must not be claimed.
TEST_F(WaylandSession, SwayShowsTheChangeAndWithoutItsBackgroundClientIsNotBelieved) {
    if (!test::OnPath("swaybg") || !test::OnPath("grim")) GTEST_SKIP() << "swaybg or grim";
    for (const bool runs : {true, false}) {
        SCOPED_TRACE(runs ? "swaybg runs" : "swaybg cannot run");
        compositor.reset();
        socket.clear();
        swaySocket.clear();
        fs::remove_all(In("run"));
        SetUp();
        if (!StartSway(runs ? "" : "swaybg_command " + In("missing/swaybg") + "\n")) {
            GTEST_SKIP() << "sway did not come up headless";
        }
        setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
        // Without SWAYSOCK (a timer that imported only the display and the desktop's name)
        // sway's socket is found from the compositor.
        if (!runs) setenv("SWAYSOCK", swaySocket.c_str(), 1);
        setenv("XDG_CURRENT_DESKTOP", "sway", 1);
        Picture(Qt::blue);
        if (runs) {
            ASSERT_EQ(Change("1", "0"), 1) << failure.answer;
            EXPECT_TRUE(Shows({{kCentre, Qt::blue}, {kCorner, Qt::blue}}, "sway-tiled"));
        } else {
            EXPECT_EQ(Change("1", "0"), 0);
            EXPECT_EQ(failure.desktop, "sway");
            EXPECT_THAT(failure.answer, HasSubstr("swaybg_command"));
        }
    }
}

}  // namespace
}  // namespace pt
