#include "tests/desktop/TestSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/qt/desktop/X11Scene.h"

extern char** environ;

namespace pt::test {

Child::Child(const std::vector<std::string>& argv, int keepFd) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's own output would only clutter the test log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    (void)keepFd;  // inherited: the pipes are made without close-on-exec
    const int err = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) throw std::runtime_error("cannot start " + argv[0]);
}

Child::~Child() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // A program that does not end on SIGTERM (a box of its own open) ends on SIGKILL.
    int status = 0;
    for (int i = 0; i < 60; ++i) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) return;
        ::usleep(50000);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
}

namespace {

// The ids of this process's children, from /proc.
std::vector<pid_t> Children() {
    std::vector<pid_t> out;
    const std::string self = std::to_string(::getpid());
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream status(e.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("PPid:", 0) == 0) {
                if (line.substr(line.find_first_not_of(" \t", 5)) == self) {
                    out.push_back(static_cast<pid_t>(std::stoi(name)));
                }
                break;
            }
        }
    }
    return out;
}

}  // namespace

Reaper::Reaper() {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

Reaper::~Reaper() {
    for (int i = 0; i < 40; ++i) {
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        if (Children().empty()) break;
        ::usleep(50000);
    }
    for (pid_t pid : Children()) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string file = dirs.substr(start, end - start) + "/" + program;
        if (::access(file.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

int Run(const std::vector<std::string>& argv) {
    if (!OnPath(argv[0])) return -1;
    pid_t pid = -1;
    {
        Child child(argv, -1);
        pid = child.pid();
        int status = 0;
        // Bounded: what does not end in ten seconds is ended by the child's destructor.
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                child.Forget();
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(50000);
        }
    }
    return -1;
}

std::string ReadLine(int fd) {
    std::string line;
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 10000) > 0) {
        char c;
        if (::read(fd, &c, 1) != 1 || c == '\n') break;
        line.push_back(c);
    }
    return line;
}

bool SetMonitors(const std::string& display, const std::vector<std::string>& monitors) {
    if (!OnPath("xrandr")) return false;
    for (const std::string& m : monitors) {
        const std::size_t space = m.find(' ');
        const std::string name = m.substr(0, space);
        std::string rest = m.substr(space + 1);
        const std::size_t second = rest.find(' ');
        if (Run({"xrandr", "--display", display, "--setmonitor", name, rest.substr(0, second),
                 rest.substr(second + 1)}) != 0) {
            throw std::runtime_error("xrandr refused the monitor " + m + " on " + display);
        }
    }
    return true;
}

Xvfb::Xvfb(int width, int height) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    child_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                            "0", screen, "-nolisten", "tcp", "-noreset"},
                   fds[1]);
    ::close(fds[1]);
    const std::string number = ReadLine(fds[0]);
    ::close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    display_ = ":" + number;
}

PrivateBus::PrivateBus() {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    child_.emplace(std::vector<std::string>{"dbus-daemon", "--session", "--nofork",
                                            "--print-address=" + std::to_string(fds[1])},
                   fds[1]);
    ::close(fds[1]);
    address_ = ReadLine(fds[0]);
    ::close(fds[0]);
    if (address_.empty()) throw std::runtime_error("dbus-daemon did not start");
}

QImage RootImage(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    QImage image;
    if (!xcb_connection_has_error(c)) {
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const int w = s->width_in_pixels, h = s->height_in_pixels;
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, s->root, 0, 0, w, h, ~0u), nullptr);
        if (r) image = QImage(xcb_get_image_data(r), w, h, QImage::Format_RGB32).copy();
        std::free(r);
    }
    xcb_disconnect(c);
    return image;
}

void UseSession(const std::string& home, const std::string& display, const char* desktop) {
    for (const char* name : {"WAYLAND_DISPLAY", "SWAYSOCK", "SESSION_MANAGER"}) unsetenv(name);
    const std::string runtime = home + "/run";
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    const std::pair<const char*, std::string> env[] = {
        {"DISPLAY", display},
        {"XDG_CURRENT_DESKTOP", desktop},
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/config"},
        {"XDG_DATA_HOME", home + "/data"},
        {"XDG_CACHE_HOME", home + "/cache"},
        {"XDG_RUNTIME_DIR", runtime},
        {"NO_AT_BRIDGE", "1"},
        {"GTK_A11Y", "none"},
        {"QT_ACCESSIBILITY", "0"},
        {"GIO_USE_VFS", "local"},
        {"QT_QPA_PLATFORM", "xcb"},
    };
    for (const auto& [name, value] : env) setenv(name, value.c_str(), 1);
}

bool DesktopWindowWithin(const std::string& display, const std::string& instance,
                         std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        qt::X11Display x(display);
        for (const qt::DesktopWindow& w : qt::ReadScene(x.connection(), x.screen()).desktops) {
            if (w.instance == instance) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void EnsureQtApplication() {
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

std::string ScreenshotFolder() {
    const std::string folder = PT_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace pt::test
