#include "platform/qt/desktop/DBusCall.h"

#include <QDBusError>

#include "platform/qt/desktop/SessionBus.h"

namespace pt::qt {

DesktopBus DesktopBus::Session(const EnvLookup& env) {
    const std::optional<std::string> address = SessionBusAddress(env);
    if (!address) return DesktopBus(QDBusConnection(QString()), kNoSessionBus);
    // One connection per address for the process: connectToBus hands back the one it has.
    const QString text = QString::fromStdString(*address);
    QDBusConnection connection = QDBusConnection::connectToBus(text, "paneltrove " + text);
    if (!connection.isConnected()) {
        const QString why = connection.lastError().message();
        return DesktopBus(connection, "セッションバスに接続できません (" + *address +
                                          (why.isEmpty() ? "" : ": " + why.toStdString()) + ")。");
    }
    return DesktopBus(connection, {});
}

DesktopBus::DesktopBus(QDBusConnection connection) : connection_(std::move(connection)) {
    if (!connection_.isConnected()) {
        const QString why = connection_.lastError().message();
        problem_ = "セッションバスに接続できません" +
                   (why.isEmpty() ? std::string("。") : " (" + why.toStdString() + ")。");
    }
}

bool DesktopBus::HasOwner(const QString& name) {
    const DBusReply reply = CallDBus(*this, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "NameHasOwner", {name}, false);
    return reply.ok && reply.message.arguments().value(0).toBool();
}

DBusReply CallDBus(DesktopBus& bus, const QString& service, const QString& path,
                   const QString& interface, const QString& method, const QVariantList& args,
                   bool autoStart) {
    if (!bus.reached()) return {false, {}, bus.problem()};
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(args);
    call.setAutoStartService(autoStart);
    QDBusMessage reply = bus.connection().call(call, QDBus::Block, kDBusTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) return {true, reply, {}};
    QString error = reply.errorMessage();
    if (error.isEmpty()) error = reply.errorName();
    if (error.isEmpty()) error = "応答がありません";
    return {false, {}, error.toStdString()};
}

}  // namespace pt::qt
