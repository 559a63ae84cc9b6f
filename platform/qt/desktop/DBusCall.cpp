#include "DBusCall.h"

#include <QDBusError>

namespace pt::qt {

DBusReply CallDBus(QDBusConnection& bus, const QString& service, const QString& path,
                   const QString& interface, const QString& method, const QVariantList& args) {
    if (!bus.isConnected()) {
        const QString why = bus.lastError().message();
        return {false,
                {},
                "セッションバスに接続できません" +
                    (why.isEmpty() ? std::string("。") : " (" + why.toStdString() + ")。")};
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(args);
    QDBusMessage reply = bus.call(call, QDBus::Block, kDBusTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) return {true, reply, {}};
    QString error = reply.errorMessage();
    if (error.isEmpty()) error = reply.errorName();
    if (error.isEmpty()) error = "応答がありません";
    return {false, {}, error.toStdString()};
}

}  // namespace pt::qt
