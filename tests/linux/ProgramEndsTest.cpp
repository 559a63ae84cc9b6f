// How the real programs end, as the system that started them sees it: the exit status and
// the line on standard error of each end, a failure of a run under its own unit as a
// notification of a real notification server, the two informative arguments, and no bus
// daemon left behind by a run without a session bus.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shared/Version.h"
#include "tests/desktop/TestSession.h"
#include "tests/linux/ChangerSandbox.h"

namespace pt {
namespace {

namespace fs = std::filesystem;
using ::testing::StartsWith;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a run left: its exit status (-1: killed at the deadline, or no exit), and what it
// wrote on its standard output and error.
struct Ending {
    int status = -1;
    std::string out;
    std::string err;
};

class ProgramEnds : public ::testing::Test {
protected:
    ProgramEnds() { test::MakeChangerSandbox(root); }

    // The environment of a run as a user's session gives it, without a session bus; each
    // of `changes` ("NAME=value") replaces or adds a variable, "NAME" alone removes it.
    std::vector<std::string> Environment(const std::vector<std::string>& changes) const {
        std::vector<std::string> env = {
            "PATH=/usr/bin:/bin",
            "HOME=" + (root / "home").string(),
            "LANG=C.UTF-8",
            "XDG_CONFIG_HOME=" + (root / "config").string(),
            "XDG_DATA_HOME=" + (root / "data").string(),
            "XDG_RUNTIME_DIR=" + (root / "runtime").string(),
            "QT_QPA_PLATFORM=offscreen",
            "DISPLAY=" + xvfb.display(),
        };
        for (const std::string& change : changes) {
            const std::string name = change.substr(0, change.find('='));
            std::erase_if(env, [&](const std::string& e) { return e.starts_with(name + "="); });
            if (change.find('=') != std::string::npos) env.push_back(change);
        }
        return env;
    }

    // Starts argv with the environment, its output and error into files of the test
    // folder; the process id, 0 when it could not start.
    pid_t Start(std::vector<std::string> argv, const std::vector<std::string>& changes = {}) {
        std::vector<std::string> env = Environment(changes);
        std::vector<char*> cargv, cenv;
        for (std::string& a : argv) cargv.push_back(a.data());
        for (std::string& e : env) cenv.push_back(e.data());
        cargv.push_back(nullptr);
        cenv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, (root / "out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, (root / "err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        const int started = posix_spawn(&pid, cargv[0], &files, nullptr, cargv.data(), cenv.data());
        posix_spawn_file_actions_destroy(&files);
        if (started != 0) {
            ADD_FAILURE() << "cannot start " << cargv[0];
            return 0;
        }
        return pid;
    }

    // Waits for a started program, at most `seconds` (then it is killed).
    Ending Wait(pid_t pid, int seconds = 30) {
        Ending ending;
        ending.status = test::WaitForExit(pid, seconds);
        ending.out = ReadFile(root / "out");
        ending.err = ReadFile(root / "err");
        return ending;
    }

    Ending Run(const std::vector<std::string>& changes = {},
               std::vector<std::string> argv = {PT_CHANGER_BINARY}) {
        return Wait(Start(std::move(argv), changes));
    }

    void AddPicture(const std::string& name) {
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(QString::fromStdString((root / "pics" / name).string()), "BMP"));
    }

    fs::path Bitmap() const { return root / "data/Paneltrove/Paneltrove.bmp"; }

    test::Xvfb xvfb{64, 48};
    test::TempFolder folder{"paneltrove-ends-"};
    const fs::path root = folder.path();
};

// A notification server of its own: dunst on the test's display and a private bus,
// recording each notification it shows ("summary|body" lines) in a file.
class NotificationServer {
public:
    NotificationServer(const std::string& display, const fs::path& folder)
        : log_(folder / "notifications") {
        const fs::path script = folder / "record.sh";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s\\n' \"$2\" \"$3\" >>'" << log_.string()
                              << "'\n";
        fs::permissions(script, fs::perms::owner_all);
        std::ofstream(folder / "dunstrc") << "[global]\n    monitor = 0\n"
                                          << "[record]\n    appname = Paneltrove\n"
                                          << "    script = " << script.string() << "\n";
        dunst_.emplace(std::vector<std::string>{"env", "DISPLAY=" + display,
                                                "DBUS_SESSION_BUS_ADDRESS=" + bus_.address(),
                                                "dunst", "-config", (folder / "dunstrc").string()},
                       -1);
        for (int i = 0; i < 100 && !Owned(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    const std::string& address() const { return bus_.address(); }
    bool Owned() const {
        return test::Run({"dbus-send", "--bus=" + bus_.address(), "--print-reply",
                          "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus.GetNameOwner",
                          "string:org.freedesktop.Notifications"}) == 0;
    }
    // What was shown so far; dunst runs the script on its own time, so this waits a
    // little for the first line.
    std::string Shown() const {
        for (int i = 0; i < 50 && !fs::exists(log_); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return ReadFile(log_);
    }

private:
    test::PrivateBus bus_;
    fs::path log_;
    std::optional<test::Child> dunst_;
};

// Each row: the tree the run meets, its exit status and the start of its line on
// standard error (empty: nothing at all).
struct EndCase {
    const char* name;
    void (*prepare)(ProgramEnds& test, const fs::path& root);
    std::vector<std::string> env;
    int status;
    std::string err;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class RunEnds : public ProgramEnds, public ::testing::WithParamInterface<EndCase> {
public:
    static void Picture(ProgramEnds& t, const fs::path&) {
        static_cast<RunEnds&>(t).AddPicture("a.bmp");
    }
};

// Under its own unit, with a notification server on the session's bus: every failure is
// a notification with the box's title and text, the same words on standard error, and the
// run ends by itself with its status.
TEST_P(RunEnds, WithItsStatusItsLineAndUnderItsUnitItsNotification) {
    ASSERT_TRUE(test::OnPath("dunst")) << "dunst is in scripts/packages/tests.txt";
    const EndCase& c = GetParam();
    NotificationServer server(xvfb.display(), root);
    ASSERT_TRUE(server.Owned());
    c.prepare(*this, root);
    std::vector<std::string> env = {"PANELTROVE_UNIT=1",
                                    "DBUS_SESSION_BUS_ADDRESS=" + server.address()};
    env.insert(env.end(), c.env.begin(), c.env.end());
    const Ending ending = Run(env);
    EXPECT_EQ(ending.status, c.status) << ending.err;
    EXPECT_EQ(ending.out, "");
    if (c.err.empty()) {
        EXPECT_EQ(ending.err, "");
        EXPECT_TRUE(fs::exists(Bitmap()));
        return;
    }
    EXPECT_THAT(ending.err, StartsWith(c.err));
    EXPECT_EQ(std::count(ending.err.begin(), ending.err.end(), '\n'), 1) << ending.err;
    if (c.status == 12) return;  // no display: no run, no notification
    // The notification: the title, and the text that the line writes with its line breaks
    // as spaces.
    std::string shown = server.Shown();
    std::replace(shown.begin(), shown.end() - (shown.empty() ? 0 : 1), '\n', ' ');
    EXPECT_EQ(shown, "Paneltrove|" + ending.err.substr(std::string("Paneltrove: ").size()));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RunEnds,
    ::testing::Values(
        EndCase{"Changed", RunEnds::Picture, {}, 0, ""},
        EndCase{"NoPicture",
                [](ProgramEnds&, const fs::path&) {},
                {},
                8,
                "Paneltrove: No Image file(supported) found\n"},
        EndCase{"NotAPicture",
                [](ProgramEnds&, const fs::path& root) {
                    std::ofstream(root / "pics/a.png") << "not a picture";
                },
                {},
                9,
                "Paneltrove: Failed to load "},
        EndCase{"ReadOnlyHistory",
                [](ProgramEnds& t, const fs::path& root) {
                    RunEnds::Picture(t, root);
                    fs::create_directories(root / "data/Paneltrove");
                    std::ofstream(root / "data/Paneltrove/Paneltrove.db") << "";
                    fs::permissions(root / "data/Paneltrove/Paneltrove.db",
                                    fs::perms::owner_read | fs::perms::group_read);
                },
                {},
                6,
                "Paneltrove: Error: 書き込みできません。\n"},
        EndCase{"DesktopRefused",
                RunEnds::Picture,
                // A Wayland session of no desktop the changer drives, whose socket is gone.
                {"WAYLAND_DISPLAY=gone-0", "DISPLAY"},
                10,
                "Paneltrove: 壁紙を設定できませんでした。 "},
        EndCase{"NoDisplay",
                RunEnds::Picture,
                {"QT_QPA_PLATFORM", "DISPLAY"},
                12,
                "Paneltrove: ディスプレイがありません (DISPLAY も WAYLAND_DISPLAY も"},
        EndCase{"DisplayGone",
                RunEnds::Picture,
                {"QT_QPA_PLATFORM=xcb", "DISPLAY=:65000"},
                12,
                "Paneltrove: X のディスプレイ :65000 に接続できません。\n"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// A failure waits in its box for OK on the screen, and the run then ends with the
// failure's status; the box's line is on standard error. So for a run started by a person,
// also with a notification server on the bus and a systemd unit of the login session
// around it (INVOCATION_ID): only the changer's own unit counts. And so under its own unit
// when no notification server owns the name on the bus.
TEST_F(ProgramEnds, TheBoxWaitsForOkWhenNoNotificationIsForTheRun) {
    ASSERT_TRUE(test::OnPath("xdotool")) << "xdotool is in scripts/packages/tests.txt";
    NotificationServer server(xvfb.display(), root);
    ASSERT_TRUE(server.Owned());
    test::PrivateBus silentBus;  // a bus where no notification server runs
    const std::vector<std::vector<std::string>> runs = {
        {"INVOCATION_ID=0123456789abcdef0123456789abcdef",
         "DBUS_SESSION_BUS_ADDRESS=" + server.address()},
        {"PANELTROVE_UNIT=1", "DBUS_SESSION_BUS_ADDRESS=" + silentBus.address()},
    };
    for (std::vector<std::string> env : runs) {
        SCOPED_TRACE(env.front());
        env.push_back("QT_QPA_PLATFORM=xcb");
        const pid_t pid = Start({PT_CHANGER_BINARY}, env);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the run ended without waiting for OK";
        EXPECT_EQ(ReadFile(root / "err"), "Paneltrove: No Image file(supported) found\n");
        std::optional<int> ended;
        for (int i = 0; i < 50 && !ended; ++i) {
            test::Run({"env", "DISPLAY=" + xvfb.display(), "xdotool", "key", "Return"});
            if (waitpid(pid, &status, WNOHANG) == pid) ended = WEXITSTATUS(status);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(ended) << "OK did not close the box";
        EXPECT_EQ(*ended, 8);
    }
    EXPECT_FALSE(fs::exists(root / "notifications"));
}

// Exactly "--help" or "--version" answers and changes nothing; any other command line is
// ignored as ever, and the run changes the wallpaper.
TEST_F(ProgramEnds, HelpAndVersionAnswerWithoutAChangeAndOtherArgumentsAreIgnored) {
    AddPicture("a.bmp");
    struct Row {
        std::vector<std::string> argv;
        std::string out;
    };
    const std::vector<Row> rows = {
        {{PT_CHANGER_BINARY, "--help"}, "Usage: Paneltrove [--help | --version]\n"},
        {{PT_CHANGER_BINARY, "--version"}, "Paneltrove " PT_VERSION_TEXT "\n"},
        {{PT_CONFIG_BINARY, "--help"}, "Usage: PaneltroveConfig [--help | --version]\n"},
        {{PT_CONFIG_BINARY, "--version"}, "PaneltroveConfig " PT_VERSION_TEXT "\n"},
    };
    for (const Row& row : rows) {
        // No display at all: an answer needs none.
        const Ending ending = Run({"DISPLAY", "QT_QPA_PLATFORM"}, row.argv);
        EXPECT_EQ(ending.status, 0) << row.argv[1] << ": " << ending.err;
        EXPECT_THAT(ending.out, StartsWith(row.out)) << row.argv[1];
        EXPECT_EQ(ending.err, "");
    }
    EXPECT_FALSE(fs::exists(Bitmap()));
    const Ending ignored = Run({}, {PT_CHANGER_BINARY, "--version", "--help"});
    EXPECT_EQ(ignored.status, 0) << ignored.err;
    EXPECT_EQ(ignored.out, "");
    EXPECT_TRUE(fs::exists(Bitmap()));
}

// Runs without a session bus, on the X display (where Qt's accessibility bridge asks for
// the bus), leave no process behind: counted in a PID namespace of their own after two
// changes and a configuration tool that was ended.
TEST_F(ProgramEnds, RunsWithoutASessionBusLeaveNoBusDaemonBehind) {
    AddPicture("a.bmp");
    AddPicture("b.bmp");
    // The changes must work without a bus; the tool is ended after four seconds.
    const std::string script =
        "\"$0\" || exit 1; \"$0\" || exit 1; timeout 4 \"$1\"; "
        "sleep 1; ls /proc | grep -c '^[0-9]'";
    const Ending ending = Run({"QT_QPA_PLATFORM=xcb"},
                              {"/usr/bin/unshare", "--pid", "--fork", "--mount-proc", "/bin/sh",
                               "-c", script, PT_CHANGER_BINARY, PT_CONFIG_BINARY});
    EXPECT_EQ(ending.status, 0) << ending.err;
    // The shell, ls and grep: nothing else lives in the namespace.
    EXPECT_EQ(ending.out, "3\n") << ending.err;
    EXPECT_EQ(ending.err, "");
    EXPECT_TRUE(fs::exists(Bitmap()));
}

// A program the changer starts gets the environment the changer was started with: not the
// address that names no bus, which the changer gave only itself. (A stand-in for swaymsg
// records what it got, and starts a stand-in for the background client sway would start.)
TEST_F(ProgramEnds, ProgramsItStartsGetNoneOfTheAddressThatNamesNoBus) {
    AddPicture("a.bmp");
    fs::create_directories(root / "bin");
    std::ofstream(root / "bin/swaymsg")
        << "#!/bin/sh\nprintf '%s' \"${DBUS_SESSION_BUS_ADDRESS-unset}\" >'"
        << (root / "seen").string() << "'\ncp /bin/sleep '" << (root / "bin/swaybg").string()
        << "'\nWAYLAND_SOCKET=3 '" << (root / "bin/swaybg").string() << "' 3 >/dev/null 2>&1 &\n";
    fs::permissions(root / "bin/swaymsg", fs::perms::owner_all);
    const Ending ending =
        Run({"PATH=" + (root / "bin").string() + ":/usr/bin:/bin", "SWAYSOCK=/nonexistent/sway"});
    EXPECT_EQ(ending.status, 0) << ending.err;
    EXPECT_EQ(ReadFile(root / "seen"), "unset");
}

}  // namespace
}  // namespace pt
