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
#include "platform/qt/desktop/RandrOutputNames.h"
#include "platform/qt/desktop/X11Scene.h"

namespace pt::qt {

namespace {

const QString kService = "org.xfce.Xfconf";
const QString kPath = "/org/xfce/Xfconf";
const QString kInterface = "org.xfce.Xfconf";
const QString kChannel = "xfce4-desktop";
const QString kDesktopName = "org.xfce.xfdesktop";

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
    if (!WaitForDesktop([this] { return bus_.HasOwner(kDesktopName); }, wait_)) {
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

    // The style first, so that the desktop draws the new image once, already placed.
    const int style = StyleFor(placement);
    for (const QString& image : images) {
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
            {kChannel, image, QVariant::fromValue(QDBusVariant(QString::fromStdString(file)))});
        if (!set.ok) return {false, image.toStdString() + ": " + set.error};
    }
    return {true, {}};
}

}  // namespace pt::qt
