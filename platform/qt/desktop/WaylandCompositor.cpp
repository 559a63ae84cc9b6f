#include "platform/qt/desktop/WaylandCompositor.h"

#include <poll.h>
#include <sys/stat.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/qt/desktop/ProcessInfo.h"

namespace pt::qt {

namespace {

struct Asked {
    std::vector<std::string> globals;
    bool done = false;
};

void OnGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
    static_cast<Asked*>(data)->globals.emplace_back(interface);
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnDone(void* data, wl_callback*, std::uint32_t) {
    static_cast<Asked*>(data)->done = true;
}

constexpr wl_callback_listener kSyncListener = {OnDone};

// The compositor's program; "Wayland" when it cannot be told.
std::string CompositorName(pid_t pid) {
    std::string name;
    if (pid > 0) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::getline(comm, name);
    }
    return name.empty() ? "Wayland" : name;
}

// Dispatches until the sync callback came, for at most `limit`; false on a timeout or a
// broken connection.
bool DispatchUntil(wl_display* display, const Asked& asked, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!asked.done) {
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) return false;
            if (asked.done) return true;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{wl_display_get_fd(display), POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&p, 1, static_cast<int>(left.count())) : 0;
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno == EINTR) continue;
            return false;
        }
        if (wl_display_read_events(display) < 0) return false;
        if (wl_display_dispatch_pending(display) < 0) return false;
    }
    return true;
}

}  // namespace

bool WaylandCompositor::Offers(const std::string& interface) const {
    return std::find(globals.begin(), globals.end(), interface) != globals.end();
}

std::optional<std::string> SwaySocketOf(pid_t pid, uid_t user) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (pid <= 0 || !runtime || !*runtime) return std::nullopt;
    const std::string path = std::string(runtime) + "/sway-ipc." + std::to_string(user) + "." +
                             std::to_string(pid) + ".sock";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return std::nullopt;
    return path;
}

WaylandCompositor AskWaylandCompositor(std::chrono::milliseconds limit) {
    WaylandCompositor result;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        result.problem = "Wayland のコンポジター (" + std::string(name ? name : "") +
                         ") に接続できません: " + std::strerror(errno);
        return result;
    }
    const Peer peer = PeerOf(wl_display_get_fd(display));
    result.pid = peer.pid;
    result.user = peer.user;
    result.name = CompositorName(result.pid);
    Asked asked;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &asked);
    wl_callback* sync = wl_display_sync(display);
    wl_callback_add_listener(sync, &kSyncListener, &asked);
    if (DispatchUntil(display, asked, limit)) {
        result.reached = true;
        result.globals = std::move(asked.globals);
    } else {
        result.problem = "Wayland のコンポジター " + result.name + " が応答しません。";
    }
    wl_callback_destroy(sync);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return result;
}

}  // namespace pt::qt
