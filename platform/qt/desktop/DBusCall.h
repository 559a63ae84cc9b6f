// A blocking D-Bus method call with a time limit, for the desktops reached over the
// session bus.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantList>
#include <string>

namespace pt::qt {

// How long a desktop may take to answer.
inline constexpr int kDBusTimeoutMs = 10000;

struct DBusReply {
    bool ok = false;
    QDBusMessage message;  // the reply when ok
    std::string error;     // the bus's or the service's own words otherwise
};

DBusReply CallDBus(QDBusConnection& bus, const QString& service, const QString& path,
                   const QString& interface, const QString& method, const QVariantList& args);

}  // namespace pt::qt
