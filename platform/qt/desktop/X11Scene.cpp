#include "platform/qt/desktop/X11Scene.h"

#include <xcb/randr.h>
#include <xcb/xinerama.h>

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/qt/desktop/RandrOutputNames.h"
#include "platform/qt/desktop/XcbReplies.h"

namespace pt::qt {

namespace {

std::string Text(xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply)));
}

xcb_window_t WindowProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t atom) {
    auto r = Take(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!r || r->type != XCB_ATOM_WINDOW || r->format != 32 ||
        xcb_get_property_value_length(r.get()) != 4) {
        return XCB_WINDOW_NONE;
    }
    return *static_cast<xcb_window_t*>(xcb_get_property_value(r.get()));
}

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

// The windows to look at: the root's children and, for the ones that are not clients
// themselves (a window manager's frames), their children.
struct Candidate {
    xcb_window_t window;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_property_cookie_t type;
};

struct SceneAtoms {
    xcb_atom_t type, desktop, utf8, wmName, check;
};

void CollectDesktops(xcb_connection_t* c, xcb_window_t root, xcb_window_t parent, int depth,
                     const SceneAtoms& atoms, std::vector<DesktopWindow>& out) {
    auto tree = Take(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    std::vector<Candidate> candidates;
    candidates.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        candidates.push_back(
            {children[i], xcb_get_window_attributes(c, children[i]),
             xcb_get_property(c, 0, children[i], atoms.type, XCB_ATOM_ATOM, 0, 32)});
    }
    for (const Candidate& cand : candidates) {
        auto attributes = Take(xcb_get_window_attributes_reply(c, cand.attributes, nullptr));
        auto type = Take(xcb_get_property_reply(c, cand.type, nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        if (!type || type->type == XCB_ATOM_NONE) {
            if (depth == 0) CollectDesktops(c, root, cand.window, 1, atoms, out);
            continue;
        }
        if (type->format != 32) continue;
        const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(type.get()));
        const int count = xcb_get_property_value_length(type.get()) / 4;
        bool desktop = false;
        for (int i = 0; i < count; ++i) desktop = desktop || types[i] == atoms.desktop;
        if (!desktop) continue;

        auto geometry = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, cand.window), nullptr));
        auto at = Take(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, cand.window, root, 0, 0), nullptr));
        auto wmClass = Take(xcb_get_property_reply(
            c, xcb_get_property(c, 0, cand.window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            nullptr));
        if (!geometry || !at) continue;
        DesktopWindow w;
        const std::string names = Text(wmClass.get());
        const std::size_t nul = names.find('\0');
        w.instance = names.substr(0, nul);
        if (nul != std::string::npos) {
            w.cls = names.substr(nul + 1);
            if (!w.cls.empty() && w.cls.back() == '\0') w.cls.pop_back();
        }
        w.area = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
        out.push_back(std::move(w));
    }
}

std::string WindowManagerName(xcb_connection_t* c, xcb_window_t root, const SceneAtoms& atoms) {
    if (atoms.check == XCB_ATOM_NONE) return {};
    const xcb_window_t wm = WindowProperty(c, root, atoms.check);
    // The check window names itself while its window manager runs.
    if (wm == XCB_WINDOW_NONE || WindowProperty(c, wm, atoms.check) != wm) return {};
    if (atoms.wmName != XCB_ATOM_NONE && atoms.utf8 != XCB_ATOM_NONE) {
        auto name = Take(xcb_get_property_reply(
            c, xcb_get_property(c, 0, wm, atoms.wmName, atoms.utf8, 0, 256), nullptr));
        if (std::string text = Text(name.get()); !text.empty()) return text;
    }
    auto name = Take(xcb_get_property_reply(
        c, xcb_get_property(c, 0, wm, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr));
    return Text(name.get());
}

struct Drawer {
    const char* name;  // lower case
    SessionKind kind;
};

constexpr Drawer kDesktopPrograms[] = {
    {"pcmanfm", SessionKind::kLxde},          {"pcmanfm-qt", SessionKind::kLxqt},
    {"xfdesktop", SessionKind::kXfce},        {"caja", SessionKind::kMate},
    {"nemo-desktop", SessionKind::kCinnamon}, {"nemo", SessionKind::kCinnamon},
    {"nautilus", SessionKind::kGnome},        {"nautilus-desktop", SessionKind::kGnome},
    {"plasmashell", SessionKind::kPlasma},
};

constexpr Drawer kPaintingManagers[] = {
    {"gnome shell", SessionKind::kGnome},    {"mutter", SessionKind::kGnome},
    {"mutter(budgie)", SessionKind::kGnome}, {"mutter (muffin)", SessionKind::kCinnamon},
    {"kwin", SessionKind::kPlasma},
};

std::string Lower(const std::string& text) {
    return QString::fromStdString(text).toLower().toStdString();
}

}  // namespace

X11Display::X11Display(const std::string& display) {
    int number = 0;
    connection_ = xcb_connect(display.empty() ? nullptr : display.c_str(), &number);
    if (xcb_connection_has_error(connection_)) {
        const char* env = std::getenv("DISPLAY");
        problem_ = "X サーバーに接続できません (DISPLAY=" +
                   (display.empty() ? std::string(env ? env : "") : display) + ")。";
        return;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < number && screens.rem; ++i) xcb_screen_next(&screens);
    screen_ = screens.rem ? screens.data : nullptr;
    if (!screen_) problem_ = "X サーバーに画面がありません。";
}

X11Display::~X11Display() {
    xcb_disconnect(connection_);
}

std::vector<MonitorArea> MonitorAreas(xcb_connection_t* c, const xcb_screen_t* screen) {
    std::vector<MonitorArea> monitors = RandrMonitors(c, screen->root);
    if (monitors.empty()) monitors = XineramaScreens(c);
    return monitors;
}

std::vector<QRect> Monitors(xcb_connection_t* c, const xcb_screen_t* screen) {
    std::vector<QRect> monitors;
    for (const MonitorArea& m : MonitorAreas(c, screen)) {
        monitors.emplace_back(m.rect.left, m.rect.top, m.rect.width, m.rect.height);
    }
    if (monitors.empty()) {
        monitors.emplace_back(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    }
    return monitors;
}

bool IsXwayland(xcb_connection_t* c, const xcb_screen_t* screen) {
    constexpr std::string_view kName = "XWAYLAND";
    auto extension = Take(xcb_query_extension_reply(
        c, xcb_query_extension(c, static_cast<std::uint16_t>(kName.size()), kName.data()),
        nullptr));
    if (extension && extension->present) return true;
    for (const std::string& name : RandrOutputNames(c, screen)) {
        if (name.starts_with(kName)) return true;
    }
    return false;
}

X11Scene ReadScene(xcb_connection_t* c, const xcb_screen_t* screen) {
    X11Scene scene;
    scene.monitors = Monitors(c, screen);
    const auto named = Atoms(c,
                             {"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DESKTOP", "UTF8_STRING",
                              "_NET_WM_NAME", "_NET_SUPPORTING_WM_CHECK"},
                             true);
    const SceneAtoms atoms{named[0], named[1], named[2], named[3], named[4]};
    if (atoms.type != XCB_ATOM_NONE && atoms.desktop != XCB_ATOM_NONE) {
        CollectDesktops(c, screen->root, screen->root, 0, atoms, scene.desktops);
    }
    scene.windowManager = WindowManagerName(c, screen->root, atoms);
    return scene;
}

std::optional<RootCover> WhatCoversTheRoot(const X11Scene& scene) {
    for (const DesktopWindow& w : scene.desktops) {
        bool covers = false;
        for (const QRect& monitor : scene.monitors) covers = covers || w.area.contains(monitor);
        if (!covers) continue;
        const std::string instance = Lower(w.instance), cls = Lower(w.cls);
        for (const Drawer& d : kDesktopPrograms) {
            if (instance == d.name || cls == d.name) return RootCover{w.instance, d.kind};
        }
        std::string program = w.cls.empty() ? w.instance : w.cls;
        if (program.empty()) program = "名前のないプログラム";
        return RootCover{program, SessionKind::kNone};
    }
    const std::string wm = Lower(scene.windowManager);
    for (const Drawer& d : kPaintingManagers) {
        if (wm == d.name) return RootCover{scene.windowManager, d.kind};
    }
    return std::nullopt;
}

}  // namespace pt::qt
