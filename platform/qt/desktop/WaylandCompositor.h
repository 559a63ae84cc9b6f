// What the session's Wayland compositor offers, asked over its socket with
// libwayland-client's registry: its globals, and which program it is.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace pt::qt {

inline constexpr const char* kLayerShell = "zwlr_layer_shell_v1";

struct WaylandCompositor {
    bool reached = false;
    std::string problem;  // when not reached: why, in the user's words
    std::string name;     // the compositor's program ("labwc"), or "Wayland"
    pid_t pid = 0;        // its process and user, where the socket tells them
    uid_t user = 0;
    std::vector<std::string> globals;  // the interface names it announced

    bool Offers(const std::string& interface) const;
};

// Connects to the compositor that WAYLAND_DISPLAY (in XDG_RUNTIME_DIR) names, reads the
// globals it announces and disconnects. Waits at most `limit` for its answer; a
// compositor that does not answer is not reached.
WaylandCompositor AskWaylandCompositor(std::chrono::milliseconds limit = std::chrono::seconds(5));

// The IPC socket of a sway whose process is `pid`, run by `user`, where sway makes it by
// default ($XDG_RUNTIME_DIR/sway-ipc.<uid>.<pid>.sock), when it is there.
std::optional<std::string> SwaySocketOf(pid_t pid, uid_t user);

}  // namespace pt::qt
