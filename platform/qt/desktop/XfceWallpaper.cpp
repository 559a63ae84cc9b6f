#include "platform/qt/desktop/XfceWallpaper.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>

#include "platform/qt/desktop/DBusCall.h"
#include "platform/qt/desktop/LinuxMonitors.h"
#include "platform/qt/desktop/MonitorCuts.h"
#include "platform/qt/desktop/RandrOutputNames.h"
#include "platform/qt/desktop/X11Scene.h"

namespace pt::qt {

namespace {

const QString kService = "org.xfce.Xfconf";
const QString kPath = "/org/xfce/Xfconf";
const QString kInterface = "org.xfce.Xfconf";
const QString kChannel = "xfce4-desktop";
const QString kDesktopName = "org.xfce.xfdesktop";
const QString kDesktopPath = "/org/xfce/xfdesktop";
const QString kActionsInterface = "org.gtk.Actions";

int StyleFor(Placement placement) {
    switch (placement) {
        case Placement::kCentred:
            return 1;
        case Placement::kTiled:
            return 2;
        case Placement::kStretched:
            return 3;
        case Placement::kSpanned:
            return 6;  // spanning screens
        case Placement::kNone:
            break;
    }
    return 0;
}

}  // namespace

QStringList XfceWallpaper::LastImages() {
    // Every last-image below /backdrop; a channel without one answers with an error.
    QStringList images;
    const DBusReply all =
        CallDBus(bus_, kService, kPath, kInterface, "GetAllProperties", {kChannel, "/backdrop"});
    if (all.ok && !all.message.arguments().isEmpty()) {
        const QVariant first = all.message.arguments().first();
        const QVariantMap properties = first.canConvert<QDBusArgument>()
                                           ? qdbus_cast<QVariantMap>(first.value<QDBusArgument>())
                                           : first.toMap();
        static const QRegularExpression kLastImage(
            "^/backdrop/screen[^/]*/monitor[^/]*/workspace[^/]*/last-image$");
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            if (kLastImage.match(it.key()).hasMatch()) images << it.key();
        }
    }
    return images;
}

std::vector<std::string> XfceWallpaper::MonitorNames() const {
    // RandR's monitors (xfdesktop 4.20), then the outputs that are not one (4.18).
    std::vector<std::string> names;
    for (const MonitorArea& m : LinuxMonitors(display_).List()) {
        if (!m.name.empty()) names.push_back(m.name);
    }
    X11Display x(display_);
    if (!x.open()) return names;
    for (const std::string& output : RandrOutputNames(x.connection(), x.screen())) {
        if (std::find(names.begin(), names.end(), output) == names.end()) names.push_back(output);
    }
    return names;
}

SetterAnswer XfceWallpaper::Set(const std::string& file, Placement placement) {
    if (!bus_.reached()) return {false, bus_.problem()};
    const bool wasUp = bus_.HasOwner(kDesktopName);
    if (!wasUp && !WaitForDesktop([this] { return bus_.HasOwner(kDesktopName); }, wait_)) {
        return {false, "デスクトップ (xfdesktop) が動いていません (セッションバスに " +
                           kDesktopName.toStdString() + " がありません)。"};
    }
    QStringList images;
    const std::vector<std::string> monitors = MonitorNames();
    if (!monitors.empty()) {
        // Each current monitor's entries beside the ones there are, for every workspace
        // number the entries name.
        images = LastImages();
        static const QRegularExpression kWorkspace("/workspace([^/]*)/last-image$");
        QStringList workspaces{"0"};
        for (const QString& image : images) {
            const QString n = kWorkspace.match(image).captured(1);
            if (!workspaces.contains(n)) workspaces << n;
        }
        for (const std::string& monitor : monitors) {
            for (const QString& n : workspaces) {
                const QString image = "/backdrop/screen0/monitor" +
                                      QString::fromStdString(monitor) + "/workspace" + n +
                                      "/last-image";
                if (!images.contains(image)) images << image;
            }
        }
    } else {
        // An xfdesktop just started may not have made its entries yet: a moment for it.
        WaitForDesktop(
            [&] {
                images = LastImages();
                return !images.isEmpty();
            },
            std::min(wait_, kSettleWait));
    }
    if (images.isEmpty()) {
        const QString monitor = QString::fromStdString(monitor_.empty() ? "0" : monitor_);
        images << "/backdrop/screen0/monitor" + monitor + "/workspace0/last-image";
    }

    // A spanned bitmap: each named monitor its own cut, centred at 1:1 (xfdesktop 4.20 draws
    // the spanning style on its first monitor only); entries of other names span it whole.
    std::vector<MonitorArea> named;
    std::vector<std::string> cuts;
    if (placement == Placement::kSpanned) {
        for (const MonitorArea& m : LinuxMonitors(display_).List()) {
            if (!m.name.empty()) named.push_back(m);
        }
        std::string error;
        if (named.size() > 1) cuts = CutMonitors(file, named, error);
        if (named.size() > 1 && cuts.empty()) return {false, error};
    }
    static const QRegularExpression kMonitor("/monitor([^/]*)/workspace[^/]*/last-image$");
    for (const QString& image : images) {
        int style = StyleFor(placement);
        std::string shown = file;
        const std::string monitor = kMonitor.match(image).captured(1).toStdString();
        for (std::size_t k = 0; k < cuts.size(); ++k) {
            if (named[k].name == monitor) {
                style = StyleFor(Placement::kCentred);
                shown = cuts[k];
            }
        }
        // The style first, so that the desktop draws the new image once, already placed.
        if (style != 0) {
            QString styleProperty = image;
            styleProperty.replace(QRegularExpression("last-image$"), "image-style");
            const DBusReply set =
                CallDBus(bus_, kService, kPath, kInterface, "SetProperty",
                         {kChannel, styleProperty, QVariant::fromValue(QDBusVariant(style))});
            if (!set.ok) return {false, styleProperty.toStdString() + ": " + set.error};
        }
        const DBusReply set = CallDBus(
            bus_, kService, kPath, kInterface, "SetProperty",
            {kChannel, image, QVariant::fromValue(QDBusVariant(QString::fromStdString(shown)))});
        if (!set.ok) return {false, image.toStdString() + ": " + set.error};
    }
    if (!wasUp) {
        // An xfdesktop still starting may have read its settings before these were written
        // and not yet follow their changes (its desktop then stays without a picture): it is
        // told to read them again, as `xfdesktop --reload` tells it. The entries stand
        // whatever it answers.
        CallDBus(bus_, kDesktopName, kDesktopPath, kActionsInterface, "Activate",
                 {QString("reload"), QVariant::fromValue(QVariantList{}),
                  QVariant::fromValue(QVariantMap{})},
                 false);
    }
    return {true, {}};
}

}  // namespace pt::qt
