#include "platform/qt/desktop/LinuxMonitors.h"

#include <xcb/randr.h>
#include <xcb/xinerama.h>

#include <cstdlib>

#include "platform/qt/desktop/X11Scene.h"
#include "platform/qt/desktop/XcbReplies.h"

namespace pt::qt {

namespace {

std::string AtomName(xcb_connection_t* c, xcb_atom_t atom) {
    auto reply = Take(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!reply) return {};
    return std::string(xcb_get_atom_name_name(reply.get()),
                       static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
}

std::vector<MonitorArea> RandrMonitors(xcb_connection_t* c, xcb_window_t root) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
    if (!ext || !ext->present) return {};
    auto version =
        Take(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    if (!version || version->major_version < 1 ||
        (version->major_version == 1 && version->minor_version < 5)) {
        return {};
    }
    auto reply = Take(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr));
    std::vector<MonitorArea> out;
    if (!reply) return out;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t& m = *it.data;
        if (m.width == 0 || m.height == 0) continue;
        out.push_back({{m.x, m.y, m.width, m.height}, m.primary != 0, AtomName(c, m.name)});
    }
    return out;
}

std::vector<MonitorArea> XineramaScreens(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xinerama_id);
    if (!ext || !ext->present) return {};
    auto active = Take(xcb_xinerama_is_active_reply(c, xcb_xinerama_is_active(c), nullptr));
    if (!active || !active->state) return {};
    auto reply = Take(xcb_xinerama_query_screens_reply(c, xcb_xinerama_query_screens(c), nullptr));
    std::vector<MonitorArea> out;
    if (!reply) return out;
    for (auto it = xcb_xinerama_query_screens_screen_info_iterator(reply.get()); it.rem;
         xcb_xinerama_screen_info_next(&it)) {
        const xcb_xinerama_screen_info_t& s = *it.data;
        if (s.width == 0 || s.height == 0) continue;
        out.push_back({{s.x_org, s.y_org, s.width, s.height}, out.empty(), {}});
    }
    return out;
}

}  // namespace

std::vector<MonitorArea> LinuxMonitors::List() {
    if (display_.empty()) {
        const char* env = std::getenv("DISPLAY");
        if (!env || !*env) return {};
    }
    X11Display x(display_);
    if (!x.open()) return {};
    std::vector<MonitorArea> monitors = RandrMonitors(x.connection(), x.screen()->root);
    if (monitors.empty()) monitors = XineramaScreens(x.connection());
    return monitors;
}

}  // namespace pt::qt
