// What goes to KDE Plasma and to sway: the script, run in a JavaScript engine against
// stand-in desktops, and the swaymsg argument vector, run through a stand-in swaymsg.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QJSEngine>
#include <QUrl>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/qt/desktop/PlasmaWallpaper.h"
#include "platform/qt/desktop/SwayWallpaper.h"
#include "tests/desktop/TestSession.h"

namespace pt {
namespace {

using qt::Placement;
using ::testing::ElementsAre;

// File names that would end a badly quoted literal and run code of their own.
const std::string kHostile[] = {
    "/home/u/it's \"here\".bmp",
    "/home/u/back\\slash\\\".bmp",
    "/home/u/two\nlines\r.bmp",
    "/home/u/\"); evil(); (\".bmp",
    "/home/u/\u2028\u2029</script>\U0001F600.bmp",
    std::string("/home/u/nul\0.bmp", 16),
};

TEST(PlasmaScript, ALiteralGivesBackExactlyItsText) {
    test::EnsureQtApplication();
    for (const std::string& text : kHostile) {
        QJSEngine engine;
        const QJSValue v = engine.evaluate(QString::fromStdString(qt::JsStringLiteral(text)));
        ASSERT_FALSE(v.isError()) << v.toString().toStdString();
        EXPECT_EQ(v.toString().toStdString(), text);
    }
}

// Runs the script against two stand-in desktops and returns what it did to them.
QStringList RunOnDesktops(const std::string& script) {
    test::EnsureQtApplication();
    QJSEngine engine;
    engine.evaluate(R"(
        var calls = [];
        function stand(name) {
            return {
                set wallpaperPlugin(v) { calls.push(name + " plugin " + v); },
                set currentConfigGroup(g) { calls.push(name + " group " + g.join("/")); },
                writeConfig: function (k, v) { calls.push(name + " " + k + "=" + v); }
            };
        }
        function desktops() { return [stand("d0"), stand("d1")]; }
        function evil() { calls.push("evil"); }
    )");
    const QJSValue r = engine.evaluate(QString::fromStdString(script));
    if (r.isError()) return {"error: " + r.toString()};
    return engine.globalObject().property("calls").toVariant().toStringList();
}

TEST(PlasmaScript, SetsTheImagePluginOnEveryDesktopWithTheFillModeOfThePlacement) {
    const std::string uri = "file:///home/u/Paneltrove-1.bmp";
    EXPECT_THAT(RunOnDesktops(qt::PlasmaScript(uri, Placement::kCentred)),
                ElementsAre("d0 plugin org.kde.image", "d0 group Wallpaper/org.kde.image/General",
                            "d0 Image=" + QString::fromStdString(uri), "d0 FillMode=6",
                            "d1 plugin org.kde.image", "d1 group Wallpaper/org.kde.image/General",
                            "d1 Image=" + QString::fromStdString(uri), "d1 FillMode=6"));
    EXPECT_THAT(RunOnDesktops(qt::PlasmaScript(uri, Placement::kTiled)),
                ::testing::Contains("d1 FillMode=3"));
    EXPECT_THAT(RunOnDesktops(qt::PlasmaScript(uri, Placement::kStretched)),
                ::testing::Contains("d1 FillMode=0"));
    const QStringList none = RunOnDesktops(qt::PlasmaScript(uri, Placement::kNone));
    EXPECT_EQ(none.size(), 6);
    EXPECT_FALSE(none.join(",").contains("FillMode"));
}

TEST(PlasmaScript, APathOfQuotesBackslashesAndLinesOnlyBecomesTheImage) {
    for (const std::string& path : kHostile) {
        const QString uri =
            QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded);
        // Even the path itself, not only its URI, stays a plain text in the script.
        for (const QString& image : {uri, QString::fromStdString(path)}) {
            const QStringList calls =
                RunOnDesktops(qt::PlasmaScript(image.toStdString(), Placement::kTiled));
            ASSERT_EQ(calls.size(), 8) << calls.join("|").toStdString();
            EXPECT_EQ(calls[2], "d0 Image=" + image);
            EXPECT_FALSE(calls.contains("evil"));
        }
    }
}

TEST(SwayArguments, TheFileGoesAsOneQuotedWordAndThePlacementAsTheMode) {
    EXPECT_THAT(*qt::SwayArguments("/home/u/Paneltrove-1.png", Placement::kTiled),
                ElementsAre("output", "*", "bg", "\"'/home/u/Paneltrove-1.png'\"", "tile"));
    EXPECT_EQ(qt::SwayArguments("/a.png", Placement::kCentred)->last(), "center");
    EXPECT_EQ(qt::SwayArguments("/a.png", Placement::kStretched)->last(), "stretch");
    EXPECT_EQ(qt::SwayArguments("/a.png", Placement::kNone)->last(), "center");
    // Command separators, globs, a command substitution: all inside the quotes.
    EXPECT_EQ(qt::SwayArguments("/my pics;exec x,(y)`z`*?~&|<>#.png", Placement::kTiled)->at(3),
              "\"'/my pics;exec x,(y)`z`*?~&|<>#.png'\"");
}

TEST(SwayArguments, APathThatTheQuotingCannotCarryIsRefused) {
    for (const char* path : {"/it's.png", "/say \"x\".png", "/back\\slash.png", "/$HOME.png",
                             "/two\nlines.png", "/two  spaces.png", "/tab\t.png"}) {
        EXPECT_FALSE(qt::SwayArguments(path, Placement::kTiled)) << path;
    }
}

constexpr std::chrono::milliseconds kSettle{200};
// The stand-in background client's name: no other test's, also when the tests of this
// file run side by side, each in a process of its own.
const std::string kClient = "pt-test-swaybg-" + std::to_string(::getpid());

class SwayRun : public ::testing::Test {
protected:
    // A stand-in swaymsg first on PATH: it writes each argument on a line of its own,
    // starts a stand-in background client (a program named swaybg that runs a few
    // seconds) as sway does when `background`, and ends with the status it is given.
    void StandIn(int status, const std::string& output, bool background = true) {
        const std::string script = bin.At("swaymsg");
        const std::string client = bin.At(kClient);
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << bin.At("args") << "'\n"
                              << (background
                                      ? "cp /bin/sleep '" + client + "'\nWAYLAND_SOCKET=3 '" +
                                            client + "' 3 >/dev/null 2>&1 &\n"
                                      : std::string())
                              << "printf '%s' '" << output << "'\nexit " << status << "\n";
        ::chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        setenv("PATH", (bin.path() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }
    std::string Args() const {
        std::ifstream in(bin.At("args"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    test::TempFolder bin;
    std::string oldPath;
};

TEST_F(SwayRun, StartsSwaymsgWithTheArgumentVector) {
    StandIn(0, "[ { \"success\": true } ]");
    const qt::SetterAnswer a =
        qt::SwayWallpaper(kSettle, kClient)
            .Set("/home/u/my pics;x/Paneltrove-7.png", Placement::kStretched);
    EXPECT_TRUE(a.accepted) << a.answer;
    EXPECT_EQ(Args(), "output\n*\nbg\n\"'/home/u/my pics;x/Paneltrove-7.png'\"\nstretch\n");
}

// sway takes the command also when its background client cannot run.
TEST_F(SwayRun, ATakenCommandWithoutABackgroundClientIsNotAccepted) {
    StandIn(0, "[ { \"success\": true } ]", false);
    const qt::SetterAnswer a = qt::SwayWallpaper(kSettle, kClient).Set("/a.png", Placement::kTiled);
    EXPECT_FALSE(a.accepted);
    EXPECT_THAT(a.answer, ::testing::HasSubstr(kClient));
}

TEST_F(SwayRun, ARefusalIsNotAcceptedAndCarriesSwaysWords) {
    StandIn(2, "Error: Invalid output");
    const qt::SetterAnswer a = qt::SwayWallpaper(kSettle, kClient).Set("/a.png", Placement::kTiled);
    EXPECT_FALSE(a.accepted);
    EXPECT_EQ(a.answer, "Error: Invalid output");
}

}  // namespace
}  // namespace pt
