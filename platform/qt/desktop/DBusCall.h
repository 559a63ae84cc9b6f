// The session's bus for the desktops reached over D-Bus, and a blocking method call on it
// with a time limit.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantList>
#include <string>

#include "platform/qt/desktop/DesktopSession.h"

namespace pt::qt {

// How long a desktop may take to answer.
inline constexpr int kDBusTimeoutMs = 10000;

// A connection to the session's bus at its explicit address (SessionBusAddress), or why
// there is none. Never the bus that libdbus would find or start for itself.
class DesktopBus {
public:
    // The session's bus of the environment; not reached when it has none.
    static DesktopBus Session(const EnvLookup& env = ProcessEnv);
    // An open connection (the tests' private buses).
    explicit DesktopBus(QDBusConnection connection);

    bool reached() const { return problem_.empty(); }
    // Why it was not reached, in the user's words; empty when it was.
    const std::string& problem() const { return problem_; }
    QDBusConnection& connection() { return connection_; }

    // True when `name` has an owner on the bus now; asks nothing to start it.
    bool HasOwner(const QString& name);

private:
    DesktopBus(QDBusConnection connection, std::string problem)
        : connection_(std::move(connection)), problem_(std::move(problem)) {}

    QDBusConnection connection_;
    std::string problem_;
};

struct DBusReply {
    bool ok = false;
    QDBusMessage message;  // the reply when ok
    std::string error;     // the bus's or the service's own words otherwise
};

// `autoStart` false: a service that is not running is not started for the call (it fails).
DBusReply CallDBus(DesktopBus& bus, const QString& service, const QString& path,
                   const QString& interface, const QString& method, const QVariantList& args,
                   bool autoStart = true);

}  // namespace pt::qt
