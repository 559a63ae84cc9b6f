#include "platform/qt/desktop/DesktopSession.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <cstdlib>

#include "platform/qt/desktop/DesktopDrawer.h"
#include "platform/qt/desktop/GSettingsWallpaper.h"
#include "platform/qt/desktop/PcmanfmWallpaper.h"
#include "platform/qt/desktop/PlasmaWallpaper.h"
#include "platform/qt/desktop/SwayWallpaper.h"
#include "platform/qt/desktop/SwaybgWallpaper.h"
#include "platform/qt/desktop/WaylandCompositor.h"
#include "platform/qt/desktop/X11RootWallpaper.h"
#include "platform/qt/desktop/X11Scene.h"
#include "platform/qt/desktop/XfceWallpaper.h"

namespace pt::qt {

namespace {

struct Known {
    const char* entry;  // lower case
    SessionKind kind;
};

constexpr Known kKnown[] = {
    {"gnome-flashback", SessionKind::kGnomeFlashback},
    {"gnome", SessionKind::kGnome},
    {"ubuntu", SessionKind::kGnome},
    {"unity", SessionKind::kGnome},
    {"budgie", SessionKind::kGnome},
    {"pantheon", SessionKind::kGnome},
    {"cinnamon", SessionKind::kCinnamon},
    {"x-cinnamon", SessionKind::kCinnamon},
    {"mate", SessionKind::kMate},
    {"kde", SessionKind::kPlasma},
    {"xfce", SessionKind::kXfce},
    {"lxde", SessionKind::kLxde},
    {"lxqt", SessionKind::kLxqt},
    {"sway", SessionKind::kSway},
};

bool Set(const std::optional<std::string>& v) {
    return v && !v->empty();
}

// The output that the X11 or Wayland session shows first, where Qt knows it.
std::string PrimaryMonitorName() {
    if (!qGuiApp) return {};
    const QString platform = QGuiApplication::platformName();
    if (platform != "xcb" && !platform.startsWith("wayland")) return {};
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->name().toStdString() : std::string();
}

// A session whose wallpaper the changer cannot set: says why.
class Refusal : public WallpaperSetter {
public:
    Refusal(std::string name, std::string why) : name_(std::move(name)), why_(std::move(why)) {}
    std::string Name() const override { return name_; }
    FileForm Form() const override { return FileForm::kAsGiven; }
    SetterAnswer Set(const std::string&, Placement) override { return {false, why_}; }

private:
    std::string name_;
    std::string why_;
};

std::unique_ptr<WallpaperSetter> HiddenRoot(const std::string& program) {
    return std::make_unique<Refusal>(
        program, program +
                     " がデスクトップを描いているため、ルートウィンドウの壁紙は見えません。"
                     "このデスクトップの壁紙の設定には対応していません。");
}

std::unique_ptr<WallpaperSetter> X11Setter() {
    std::optional<RootCover> cover;
    bool xwayland = false;
    {
        X11Display x({});
        if (x.open()) {
            cover = WhatCoversTheRoot(ReadScene(x.connection(), x.screen()));
            xwayland = IsXwayland(x.connection(), x.screen());
        }
    }
    if (cover && cover->kind != SessionKind::kNone && cover->kind != SessionKind::kX11) {
        return MakeSetter(cover->kind);
    }
    if (xwayland) {
        return std::make_unique<Refusal>(
            "Xwayland",
            "この X ディスプレイは Wayland のセッションの Xwayland で、ルートウィンドウは画面に"
            "出ません。Wayland のセッションの壁紙の仕組みが必要です (このプログラムに "
            "WAYLAND_DISPLAY が渡されていません)。");
    }
    if (!cover) return std::make_unique<X11RootWallpaper>();
    return HiddenRoot(cover->program);
}

// sway's IPC socket in SWAYSOCK when the session did not hand it over (a timer that
// imported only WAYLAND_DISPLAY and XDG_CURRENT_DESKTOP), found from the compositor that
// WAYLAND_DISPLAY names; true when SWAYSOCK is set.
bool FindSwaySocket(const WaylandCompositor& compositor) {
    if (Set(ProcessEnv("SWAYSOCK"))) return true;
    if (!compositor.reached) return false;
    const std::optional<std::string> socket = SwaySocketOf(compositor.pid, compositor.user);
    if (socket) setenv("SWAYSOCK", socket->c_str(), 1);
    return socket.has_value();
}

std::unique_ptr<WallpaperSetter> WaylandSetter() {
    const WaylandCompositor compositor = AskWaylandCompositor();
    if (!compositor.reached) return std::make_unique<Refusal>("Wayland", compositor.problem);
    // sway itself: its own background, not a client below it.
    if (compositor.name == "sway" && FindSwaySocket(compositor)) {
        return std::make_unique<SwayWallpaper>();
    }
    if (compositor.Offers(kLayerShell)) return std::make_unique<SwaybgWallpaper>(compositor.name);
    return std::make_unique<Refusal>(
        compositor.name, "Wayland のコンポジター " + compositor.name + " はレイヤーシェル (" +
                             kLayerShell + ") に対応していないため、壁紙を設定できません。");
}

}  // namespace

std::optional<std::string> ProcessEnv(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

Session DetectSession(const EnvLookup& env) {
    const std::optional<std::string> current = env("XDG_CURRENT_DESKTOP");
    if (Set(current)) {
        const QStringList entries = QString::fromStdString(*current).split(':');
        for (const QString& entry : entries) {
            const std::string lower = entry.trimmed().toLower().toStdString();
            for (const Known& k : kKnown) {
                if (lower == k.entry) return {k.kind, {}};
            }
        }
    }
    if (Set(env("SWAYSOCK"))) return {SessionKind::kSway, {}};
    if (Set(env("WAYLAND_DISPLAY"))) return {SessionKind::kWayland, {}};
    if (Set(env("DISPLAY"))) return {SessionKind::kX11, {}};
    return {SessionKind::kNone, Set(current) ? "XDG_CURRENT_DESKTOP=" + *current : ""};
}

std::unique_ptr<WallpaperSetter> MakeSetter(SessionKind kind) {
    switch (kind) {
        case SessionKind::kGnome:
            return std::make_unique<GSettingsWallpaper>(kGnomeBackground);
        case SessionKind::kGnomeFlashback:
            return std::make_unique<DrawnDesktop>(
                std::make_unique<GSettingsWallpaper>(kGnomeBackground), FlashbackDrawer());
        case SessionKind::kCinnamon:
            return std::make_unique<DrawnDesktop>(
                std::make_unique<GSettingsWallpaper>(kCinnamonBackground), CinnamonDrawer());
        case SessionKind::kMate:
            return std::make_unique<DrawnDesktop>(
                std::make_unique<GSettingsWallpaper>(kMateBackground), MateDrawer());
        case SessionKind::kPlasma:
            return std::make_unique<PlasmaWallpaper>();
        case SessionKind::kXfce:
            return std::make_unique<XfceWallpaper>(PrimaryMonitorName());
        case SessionKind::kLxde:
            return std::make_unique<PcmanfmWallpaper>(kLxdeDesktop);
        case SessionKind::kLxqt:
            return std::make_unique<PcmanfmWallpaper>(kLxqtDesktop);
        case SessionKind::kSway:
            if (!Set(ProcessEnv("SWAYSOCK")) && Set(ProcessEnv("WAYLAND_DISPLAY"))) {
                FindSwaySocket(AskWaylandCompositor());
            }
            return std::make_unique<SwayWallpaper>();
        case SessionKind::kWayland:
            return WaylandSetter();
        case SessionKind::kX11:
            return X11Setter();
        case SessionKind::kNone:
            break;
    }
    return nullptr;
}

}  // namespace pt::qt
