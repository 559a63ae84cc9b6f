#include "platform/qt/desktop/SessionBus.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace pt::qt {

namespace {

// A value in a D-Bus address: every byte but [-0-9A-Za-z_/.\*] as %XX.
std::string EscapeAddressValue(const std::string& value) {
    std::string out;
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '/' || c == '.' || c == '\\' ||
            c == '*') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

bool StartsABus(const std::string& address) {
    std::size_t start = 0;
    while (start <= address.size()) {
        std::size_t end = address.find(';', start);
        if (end == std::string::npos) end = address.size();
        const std::string entry = address.substr(start, end - start);
        if (entry.rfind("autolaunch:", 0) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::optional<std::string> SessionBusAddress(const EnvLookup& env) {
    if (const std::optional<std::string> address = env("DBUS_SESSION_BUS_ADDRESS");
        address && !address->empty()) {
        if (*address == kNoBusAddress || StartsABus(*address)) return std::nullopt;
        return address;
    }
    const std::optional<std::string> runtime = env("XDG_RUNTIME_DIR");
    if (!runtime || runtime->empty()) return std::nullopt;
    const std::string socket = *runtime + "/bus";
    struct stat st {};
    if (::stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return std::nullopt;
    return "unix:path=" + EscapeAddressValue(socket);
}

void NameNoSessionBus() {
    if (!SessionBusAddress()) ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoBusAddress, 1);
}

QProcessEnvironment ProgramEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.value("DBUS_SESSION_BUS_ADDRESS") == kNoBusAddress) {
        env.remove("DBUS_SESSION_BUS_ADDRESS");
    }
    return env;
}

}  // namespace pt::qt
