#include "platform/qt/programs/UnitNotifications.h"

#include <QVariantMap>
#include <cstdlib>
#include <cstring>

#include "platform/qt/desktop/DBusCall.h"
#include "platform/qt/windows/QtMessageBox.h"
#include "shared/SystemNames.h"

namespace pt::qt {

namespace {

constexpr const char* kNotifications = "org.freedesktop.Notifications";

// The text with its CR LF line breaks as the LF a notification body takes.
QString Body(const std::string& text) {
    QString body = QString::fromStdString(text);
    body.replace("\r\n", "\n");
    return body;
}

}  // namespace

bool RunsUnderItsUnit() {
    const char* unit = std::getenv("PANELTROVE_UNIT");
    return unit && std::strcmp(unit, "1") == 0;
}

bool Notify(const std::string& text, const std::string& title) {
    DesktopBus bus = DesktopBus::Session();
    if (!bus.reached() || !bus.HasOwner(kNotifications)) return false;
    const QVariantList args = {QString(kChangerTitle),   // app_name
                               QVariant::fromValue(0u),  // replaces_id
                               QString("paneltrove"),    // app_icon
                               QString::fromStdString(title),
                               Body(text),
                               QStringList(),             // actions
                               QVariantMap(),             // hints
                               QVariant::fromValue(-1)};  // expire_timeout: the server's
    return CallDBus(bus, kNotifications, "/org/freedesktop/Notifications", kNotifications, "Notify",
                    args, false)
        .ok;
}

void UnitMessageBox::Show(const std::string& text, const std::string& title) {
    if (underUnit_ && Notify(text, title)) {
        WriteMessageLine(text, title);
        return;
    }
    box_.Show(text, title);
}

}  // namespace pt::qt
