#include "platform/qt/programs/ProgramStart.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "changer/RunOutcome.h"
#include "shared/SystemNames.h"

namespace pt::qt {

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// True when a Unix socket at `path` accepts a connection.
bool SocketAccepts(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

std::optional<std::string> WaylandProblem() {
    const std::string name = Env("WAYLAND_DISPLAY");
    if (name.empty()) return "WAYLAND_DISPLAY が設定されていません。";
    std::string path = name;
    if (name.front() != '/') {
        const std::string runtime = Env("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return "XDG_RUNTIME_DIR が設定されていません (WAYLAND_DISPLAY=" + name + ")。";
        path = runtime + "/" + name;
    }
    if (!SocketAccepts(path)) return "Wayland のディスプレイ " + path + " に接続できません。";
    return std::nullopt;
}

std::optional<std::string> X11Problem() {
    const std::string name = Env("DISPLAY");
    if (name.empty()) return "DISPLAY が設定されていません。";
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!ok) return "X のディスプレイ " + name + " に接続できません。";
    return std::nullopt;
}

}  // namespace

bool AnswerHelpOrVersion(int argc, char** argv, const char* program, const char* usage) {
    if (argc != 2) return false;
    const std::string_view argument = argv[1];
    if (argument == "--help") {
        std::fputs(usage, stdout);
    } else if (argument == "--version") {
        std::printf("%s %s\n", program, kVersion);
    } else {
        return false;
    }
    std::fflush(stdout);
    return true;
}

std::optional<std::string> DisplayProblem() {
    const std::string platform = Env("QT_QPA_PLATFORM");
    bool wayland = false, x11 = false;
    // The plugins Qt tries, in order, separated by ';'; each may carry ":options".
    for (std::size_t start = 0; !platform.empty() && start <= platform.size();) {
        std::size_t end = platform.find(';', start);
        if (end == std::string::npos) end = platform.size();
        const std::string entry = platform.substr(start, end - start);
        const std::string plugin = entry.substr(0, entry.find(':'));
        if (plugin.starts_with("wayland")) wayland = true;
        if (plugin == "xcb") x11 = true;
        start = end + 1;
    }
    if (!platform.empty() && !wayland && !x11) return std::nullopt;
    if (platform.empty()) {
        wayland = !Env("WAYLAND_DISPLAY").empty();
        x11 = !Env("DISPLAY").empty();
        if (!wayland && !x11) {
            return "ディスプレイがありません (DISPLAY も WAYLAND_DISPLAY も設定されていません)。";
        }
    }
    std::optional<std::string> problem;
    if (wayland && !(problem = WaylandProblem())) return std::nullopt;
    if (x11) {
        const std::optional<std::string> x = X11Problem();
        if (!x) return std::nullopt;
        if (!problem) problem = x;
    }
    return problem;
}

int ReportNoDisplay(const char* program, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
    return static_cast<int>(RunEnd::kNoDisplay);
}

}  // namespace pt::qt
