// Where the desktop service finds the session's bus, and how it waits for a desktop
// program that is not up yet.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/qt/desktop/DesktopWait.h"
#include "platform/qt/desktop/SessionBus.h"
#include "tests/desktop/TestSession.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

qt::EnvLookup EnvOf(const std::map<std::string, std::string>& env) {
    return [env](const char* name) {
        auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

TEST(SessionBus, IsTheSessionsAddressElseTheRuntimeFoldersSocketAndNeverOneToStart) {
    test::TempFolder folder;
    // A real socket, as the user's bus leaves it, in a runtime folder whose name needs
    // escaping in an address; and a plain file where a socket should be.
    const std::string runtime = folder.path() + "/run user=1";
    fs::create_directories(runtime);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string socket = runtime + "/bus";
    ASSERT_LT(socket.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, socket.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string notSocket = folder.path() + "/plain";
    fs::create_directories(notSocket);
    std::ofstream(notSocket + "/bus") << "x";

    struct Case {
        std::map<std::string, std::string> env;
        std::optional<std::string> address;
    };
    const std::string escaped = "unix:path=" + folder.path() + "/run%20user%3D1/bus";
    const Case cases[] = {
        {{{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1/bus"}, {"XDG_RUNTIME_DIR", runtime}},
         "unix:path=/run/user/1/bus"},
        {{{"DBUS_SESSION_BUS_ADDRESS", ""}, {"XDG_RUNTIME_DIR", runtime}}, escaped},
        {{{"XDG_RUNTIME_DIR", runtime}}, escaped},
        {{{"XDG_RUNTIME_DIR", notSocket}}, std::nullopt},
        {{{"XDG_RUNTIME_DIR", folder.path() + "/missing"}}, std::nullopt},
        {{}, std::nullopt},
        {{{"DBUS_SESSION_BUS_ADDRESS", "autolaunch:"}, {"XDG_RUNTIME_DIR", runtime}}, std::nullopt},
        {{{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/gone;autolaunch:scope=x"}}, std::nullopt},
        // The address a program gave itself for want of a bus names none.
        {{{"DBUS_SESSION_BUS_ADDRESS", qt::kNoBusAddress}, {"XDG_RUNTIME_DIR", runtime}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qt::SessionBusAddress(EnvOf(c.env)), c.address)
            << (c.env.empty() ? "(empty)" : c.env.begin()->first + "=" + c.env.begin()->second);
    }
    ::close(fd);
}

TEST(DesktopWait, AsksOnceWhenUpAndOtherwiseUntilUpOrTheLimit) {
    using namespace std::chrono_literals;
    int asked = 0;
    EXPECT_TRUE(qt::WaitForDesktop([&] { return ++asked > 0; }, 0ms));
    EXPECT_EQ(asked, 1);

    asked = 0;
    EXPECT_TRUE(qt::WaitForDesktop([&] { return ++asked == 3; }, 10s));
    EXPECT_EQ(asked, 3);

    asked = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(qt::WaitForDesktop([&] { return ++asked < 0; }, 600ms));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 600ms);
    EXPECT_LT(waited, 600ms + 2 * qt::kDesktopPollInterval);
    EXPECT_GE(asked, 3);  // the last time at the limit itself
}

}  // namespace
}  // namespace pt
