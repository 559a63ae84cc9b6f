// Xfce and KDE Plasma over D-Bus, against stand-in services on a private bus: which
// service, object, method and arguments they get, what a refusal gives, and that nothing
// is asked while the program that shows the wallpaper is not on the bus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/qt/desktop/PlasmaWallpaper.h"
#include "platform/qt/desktop/SessionBus.h"
#include "platform/qt/desktop/XfceWallpaper.h"
#include "tests/desktop/TestSession.h"

namespace pt {
namespace {

using namespace std::chrono_literals;
using qt::Placement;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Answers every call to its object with the handler's reply and keeps the calls.
class StandInService : public QDBusVirtualObject {
public:
    using Handler = std::function<QDBusMessage(const QDBusMessage&)>;
    explicit StandInService(Handler handler) : handler_(std::move(handler)) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& call, const QDBusConnection& connection) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.push_back(call);
        }
        QDBusConnection(connection).send(handler_(call));
        return true;
    }
    std::vector<QDBusMessage> Calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

private:
    Handler handler_;
    std::mutex mutex_;
    std::vector<QDBusMessage> calls_;
};

class OverDBus : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // No X display: Xfce's entries are then named by the monitor the tests give, not
        // by the RandR monitors of whatever display the tests were started on.
        unsetenv("DISPLAY");
        test::EnsureQtApplication();
        bus = new test::PrivateBus;
        // The services answer on a thread of their own while the caller blocks.
        thread = new QThread;
        thread->start();
    }
    static void TearDownTestSuite() {
        thread->quit();
        thread->wait();
        delete thread;
        delete bus;
    }

    // Puts a stand-in under the well-known name and object path.
    void Serve(const QString& name, const QString& path, StandInService::Handler handler) {
        service = new StandInService(std::move(handler));
        service->moveToThread(thread);
        QDBusConnection conn = QDBusConnection::connectToBus(Address(), "service");
        ASSERT_TRUE(conn.registerVirtualObject(path, service, QDBusConnection::SingleNode));
        servedPath = path;
        ASSERT_TRUE(conn.registerService(name));
    }
    // Takes a name as the program that shows the wallpaper does.
    static void Own(const QString& name) {
        ASSERT_TRUE(QDBusConnection::connectToBus(Address(), "desktop").registerService(name));
    }
    // Takes xfdesktop's name with a stand-in of its actions (a thread may call it), whose
    // calls `actions` keeps.
    void OwnXfdesktop() {
        QDBusConnection conn = QDBusConnection::connectToBus(Address(), "desktop");
        EXPECT_TRUE(conn.registerVirtualObject("/org/xfce/xfdesktop", actions,
                                               QDBusConnection::SingleNode));
        EXPECT_TRUE(conn.registerService("org.xfce.xfdesktop"));
    }
    void SetUp() override {
        actions = new StandInService([](const QDBusMessage& call) { return call.createReply(); });
        actions->moveToThread(thread);
    }
    void TearDown() override {
        QDBusConnection("desktop").unregisterObject("/org/xfce/xfdesktop");
        QMetaObject::invokeMethod(
            actions, [s = actions] { delete s; }, Qt::BlockingQueuedConnection);
        QDBusConnection::disconnectFromBus("desktop");
        QDBusConnection::disconnectFromBus("client");
        // The stand-in off its connection before it goes, and gone on its own thread before
        // the next test: the connection's thread must never reach it afterwards (Qt 6.8
        // crashed at exit now and then).
        if (service) {
            QDBusConnection("service").unregisterObject(servedPath);
            QMetaObject::invokeMethod(
                service, [s = service] { delete s; }, Qt::BlockingQueuedConnection);
            service = nullptr;
        }
        QDBusConnection::disconnectFromBus("service");
    }

    static QString Address() { return QString::fromStdString(bus->address()); }
    static qt::DesktopBus Client() {
        return qt::DesktopBus(QDBusConnection::connectToBus(Address(), "client"));
    }

    // "METHOD arg, arg, ..." of each call, variants opened.
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        for (const QDBusMessage& m : service->Calls()) {
            QStringList args;
            for (const QVariant& a : m.arguments()) {
                const QVariant v =
                    a.canConvert<QDBusVariant>() ? a.value<QDBusVariant>().variant() : a;
                args << v.toString() + (v.typeId() == QMetaType::Int ? ":int" : "");
            }
            out.push_back((m.member() + " " + args.join(", ")).toStdString());
        }
        return out;
    }

    static inline test::PrivateBus* bus = nullptr;
    static inline QThread* thread = nullptr;
    StandInService* service = nullptr;
    StandInService* actions = nullptr;  // xfdesktop's, once OwnXfdesktop has put it there
    QString servedPath;
};

// The name that xfdesktop owns while it shows the desktop.
const QString kXfdesktop = "org.xfce.xfdesktop";

// xfconf: properties of the xfce4-desktop channel below /backdrop, as GetAllProperties
// gives them (an error when there are none), and SetProperty refusing `refused`.
StandInService::Handler Xfconf(QVariantMap properties, QString refused = {}) {
    return [=](const QDBusMessage& call) {
        if (call.member() == "GetAllProperties") {
            if (properties.isEmpty()) {
                return call.createErrorReply("org.xfce.Xfconf.Error.PropertyNotFound",
                                             "Property \"/backdrop\" does not exist");
            }
            return call.createReply(QVariant::fromValue(properties));
        }
        if (call.arguments().value(1).toString() == refused) {
            return call.createErrorReply("org.xfce.Xfconf.Error.PermissionDenied",
                                         "Permission denied");
        }
        return call.createReply();
    };
}

TEST_F(OverDBus, XfceSetsEveryWorkspacesImageAndItsStyleBeforeIt) {
    const QString ws0 = "/backdrop/screen0/monitorHDMI-1/workspace0/";
    const QString ws1 = "/backdrop/screen0/monitorHDMI-1/workspace1/";
    OwnXfdesktop();
    Serve("org.xfce.Xfconf", "/org/xfce/Xfconf",
          Xfconf({{ws0 + "last-image", "/old.png"},
                  {ws0 + "image-style", 5},
                  {ws1 + "last-image", "/old.png"},
                  {"/backdrop/single-workspace-mode", true}}));
    const qt::SetterAnswer a =
        qt::XfceWallpaper("HDMI-1", Client()).Set("/d/Paneltrove-1.bmp", Placement::kTiled);
    ASSERT_TRUE(a.accepted) << a.answer;
    const std::string w0 = ws0.toStdString(), w1 = ws1.toStdString();
    EXPECT_THAT(
        Calls(),
        ElementsAre("GetAllProperties xfce4-desktop, /backdrop",
                    "SetProperty xfce4-desktop, " + w0 + "image-style, 2:int",
                    "SetProperty xfce4-desktop, " + w0 + "last-image, /d/Paneltrove-1.bmp",
                    "SetProperty xfce4-desktop, " + w1 + "image-style, 2:int",
                    "SetProperty xfce4-desktop, " + w1 + "last-image, /d/Paneltrove-1.bmp"));
    EXPECT_TRUE(actions->Calls().empty());  // a running xfdesktop follows the changes
}

TEST_F(OverDBus, XfceCreatesTheCurrentMonitorsEntryWhenThereIsNone) {
    Own(kXfdesktop);
    Serve("org.xfce.Xfconf", "/org/xfce/Xfconf", Xfconf({}));
    ASSERT_TRUE(
        qt::XfceWallpaper("eDP-1", Client(), 0ms).Set("/d/a.bmp", Placement::kNone).accepted);
    EXPECT_THAT(Calls(),
                ElementsAre("GetAllProperties xfce4-desktop, /backdrop",
                            "SetProperty xfce4-desktop, "
                            "/backdrop/screen0/monitoreDP-1/workspace0/last-image, /d/a.bmp"));
}

TEST_F(OverDBus, XfceRefusingAPropertyIsNotAccepted) {
    const QString image = "/backdrop/screen0/monitor0/workspace0/last-image";
    Own(kXfdesktop);
    Serve("org.xfce.Xfconf", "/org/xfce/Xfconf", Xfconf({{image, "/old.png"}}, image));
    const qt::SetterAnswer a = qt::XfceWallpaper("", Client()).Set("/d/a.bmp", Placement::kCentred);
    EXPECT_FALSE(a.accepted);
    EXPECT_THAT(a.answer, HasSubstr("last-image: Permission denied"));
}

TEST_F(OverDBus, XfceWithoutXfdesktopIsRefusedAndXfconfNeverAsked) {
    Serve("org.xfce.Xfconf", "/org/xfce/Xfconf", Xfconf({}));
    const qt::SetterAnswer a =
        qt::XfceWallpaper("", Client(), 300ms).Set("/d/a.bmp", Placement::kCentred);
    EXPECT_FALSE(a.accepted);
    EXPECT_THAT(a.answer, HasSubstr("xfdesktop"));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(OverDBus, AChangeAtLoginWaitsForTheDesktopThatComesUpLater) {
    Serve("org.xfce.Xfconf", "/org/xfce/Xfconf",
          Xfconf({{"/backdrop/screen0/monitor0/workspace0/last-image", "/old.png"}}));
    std::thread desktop([this] {
        std::this_thread::sleep_for(700ms);
        OwnXfdesktop();
    });
    const auto start = std::chrono::steady_clock::now();
    const qt::SetterAnswer a = qt::XfceWallpaper("", Client()).Set("/d/a.bmp", Placement::kTiled);
    const auto waited = std::chrono::steady_clock::now() - start;
    desktop.join();
    ASSERT_TRUE(a.accepted) << a.answer;
    EXPECT_GE(waited, 600ms);
    EXPECT_LT(waited, qt::kDesktopStartWait);
    EXPECT_EQ(Calls().size(), 3u);
    // An xfdesktop that came up meanwhile is told to read its settings again, after them.
    const std::vector<QDBusMessage> told = actions->Calls();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].interface(), "org.gtk.Actions");
    EXPECT_EQ(told[0].member(), "Activate");
    EXPECT_EQ(told[0].arguments().value(0).toString(), "reload");
}

TEST_F(OverDBus, TheEntriesThatAJustStartedXfdesktopMakesAMomentLaterAreTheOnesSet) {
    Own(kXfdesktop);
    const QString image = "/backdrop/screen0/monitorHDMI-1/workspace0/last-image";
    auto asked = std::make_shared<int>(0);
    const StandInService::Handler made = Xfconf({{image, "/usr/share/backgrounds/default.png"}});
    const StandInService::Handler none = Xfconf({});
    Serve("org.xfce.Xfconf", "/org/xfce/Xfconf", [=](const QDBusMessage& call) {
        if (call.member() == "GetAllProperties" && ++*asked <= 2) return none(call);
        return made(call);
    });
    ASSERT_TRUE(qt::XfceWallpaper("", Client()).Set("/d/a.bmp", Placement::kNone).accepted);
    EXPECT_THAT(Calls(), ::testing::Contains("SetProperty xfce4-desktop, " + image.toStdString() +
                                             ", /d/a.bmp"));
    EXPECT_EQ(*asked, 3);
}

TEST_F(OverDBus, WithoutTheSessionsBusNeitherDesktopIsAskedNorABusStarted) {
    // Neither the address nor a socket in the runtime folder: no bus to use.
    test::TempFolder runtime;
    const qt::EnvLookup none = [&](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "XDG_RUNTIME_DIR") return runtime.path();
        return std::nullopt;
    };
    qt::XfceWallpaper xfce("", qt::DesktopBus::Session(none));
    qt::PlasmaWallpaper plasma(qt::DesktopBus::Session(none));
    for (qt::WallpaperSetter* setter : std::vector<qt::WallpaperSetter*>{&xfce, &plasma}) {
        const qt::SetterAnswer a = setter->Set("/d/a.bmp", Placement::kTiled);
        EXPECT_FALSE(a.accepted) << setter->Name();
        EXPECT_EQ(a.answer, qt::kNoSessionBus);
    }
}

TEST_F(OverDBus, PlasmaRunsTheScriptOfTheFilesUriInTheShell) {
    Serve("org.kde.plasmashell", "/PlasmaShell",
          [](const QDBusMessage& call) { return call.createReply(); });
    const std::string file = "/home/u/a \"b\".bmp";
    const qt::SetterAnswer a = qt::PlasmaWallpaper(Client()).Set(file, Placement::kStretched);
    ASSERT_TRUE(a.accepted) << a.answer;
    const std::vector<QDBusMessage> calls = service->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].interface(), "org.kde.PlasmaShell");
    EXPECT_EQ(calls[0].member(), "evaluateScript");
    EXPECT_EQ(calls[0].arguments().value(0).toString().toStdString(),
              qt::PlasmaScript("file:///home/u/a%20%22b%22.bmp", Placement::kStretched));
}

TEST_F(OverDBus, APlasmaScriptErrorOrNoShellAtAllIsNotAccepted) {
    const qt::SetterAnswer absent =
        qt::PlasmaWallpaper(Client(), 0ms).Set("/a.bmp", Placement::kTiled);
    EXPECT_FALSE(absent.accepted);
    EXPECT_THAT(absent.answer, HasSubstr("plasmashell"));

    Serve("org.kde.plasmashell", "/PlasmaShell", [](const QDBusMessage& call) {
        return call.createErrorReply("org.freedesktop.DBus.Error.Failed", "Widgets are locked");
    });
    const qt::SetterAnswer refused = qt::PlasmaWallpaper(Client()).Set("/a.bmp", Placement::kTiled);
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.answer, "Widgets are locked");
}

}  // namespace
}  // namespace pt
