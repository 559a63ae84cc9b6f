#include "platform/qt/desktop/RandrMonitorNames.h"

#include <xcb/randr.h>

#include <algorithm>

#include "platform/qt/desktop/XcbReplies.h"

namespace pt::qt {

namespace {

std::string AtomName(xcb_connection_t* c, xcb_atom_t atom) {
    auto r = Take(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!r) return {};
    return std::string(xcb_get_atom_name_name(r.get()),
                       static_cast<std::size_t>(xcb_get_atom_name_name_length(r.get())));
}

std::vector<std::string> OutputNames(xcb_connection_t* c, xcb_window_t root) {
    std::vector<std::string> names;
    auto resources = Take(xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, root), nullptr));
    if (!resources) return names;
    const xcb_randr_output_t* outputs =
        xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        auto info = Take(xcb_randr_get_output_info_reply(
            c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr));
        if (!info || info->crtc == XCB_NONE) continue;
        names.emplace_back(
            reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
            static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info.get())));
    }
    return names;
}

}  // namespace

std::vector<std::string> RandrMonitorNames(xcb_connection_t* c, const xcb_screen_t* screen) {
    std::vector<std::string> names;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
    if (!ext || !ext->present) return names;
    auto version =
        Take(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    if (!version) return names;
    if (version->major_version > 1 || version->minor_version >= 5) {
        auto reply = Take(
            xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, screen->root, 1), nullptr));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const std::string name = AtomName(c, it.data->name);
                if (!name.empty() && it.data->width > 0 && it.data->height > 0) {
                    names.push_back(name);
                }
            }
        }
    }
    if (version->major_version > 1 || version->minor_version >= 3) {
        for (const std::string& output : OutputNames(c, screen->root)) {
            if (std::find(names.begin(), names.end(), output) == names.end()) {
                names.push_back(output);
            }
        }
    }
    return names;
}

}  // namespace pt::qt
