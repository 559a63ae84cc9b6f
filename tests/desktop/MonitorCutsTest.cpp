// Each monitor's own cut of the composed bitmap, for the desktops that take one picture per
// monitor: the cuts of a bitmap composed as a run composes it, their files' lives beside
// the desktop service's change files, sway's outputs through a stand-in swaymsg, and
// Plasma's script against stand-in containments.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QColor>
#include <QImage>
#include <QJSEngine>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "changer/EachMonitor.h"
#include "platform/qt/desktop/LinuxDesktop.h"
#include "platform/qt/desktop/MonitorCuts.h"
#include "platform/qt/desktop/PlasmaWallpaper.h"
#include "platform/qt/desktop/SwayWallpaper.h"
#include "platform/qt/services/IniRegistry.h"
#include "platform/qt/services/QtMonitorPictures.h"
#include "shared/SystemNames.h"
#include "tests/desktop/TestSession.h"

namespace pt {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

const QColor kColours[] = {Qt::red, Qt::blue, Qt::green};

// The bitmap as a run composes it at `file`: each monitor's one-colour picture, smaller
// than the monitor, stretched to it.
void Compose(const std::vector<MonitorArea>& monitors, const std::string& file) {
    std::vector<std::string> bitmaps;
    for (std::size_t k = 0; k < monitors.size(); ++k) {
        QImage picture(7, 5, QImage::Format_RGB32);
        picture.fill(kColours[k]);
        bitmaps.push_back(file + "." + std::to_string(k) + ".bmp");
        ASSERT_TRUE(picture.save(QString::fromStdString(bitmaps.back()), "BMP"));
    }
    qt::QtMonitorPictures canvas;
    ComposeMonitors(canvas, monitors, bitmaps, kModeStretched, file);
    for (const std::string& b : bitmaps) fs::remove(b);
    // The form the desktop service hands over: a PNG for ".png".
    if (fs::path(file).extension() == ".png") {
        QImage composed(QString::fromStdString(file), "BMP");
        ASSERT_TRUE(composed.save(QString::fromStdString(file), "PNG"));
    }
}

// The colour of every pixel of the image, or an invalid colour when they differ.
QColor OneColour(const QImage& image) {
    const QColor first(image.pixel(0, 0));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (QColor(image.pixel(x, y)) != first) return {};
        }
    }
    return first;
}

// Each cut is its monitor's size and wholly its monitor's picture.
void ExpectCutsOfTheirMonitors(const std::vector<std::string>& cuts,
                               const std::vector<MonitorArea>& monitors) {
    ASSERT_EQ(cuts.size(), monitors.size());
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        SCOPED_TRACE(cuts[k]);
        const QImage cut(QString::fromStdString(cuts[k]));
        ASSERT_FALSE(cut.isNull());
        EXPECT_EQ(cut.width(), monitors[k].rect.width);
        EXPECT_EQ(cut.height(), monitors[k].rect.height);
        EXPECT_EQ(OneColour(cut), kColours[k]);
    }
}

TEST(MonitorCuts, EachCutIsItsMonitorsPictureWhereverTheMonitorsStand) {
    const std::vector<std::vector<MonitorArea>> layouts = {
        // Side by side from the origin, a gap below the shorter one.
        {{{0, 0, 40, 24}, false, "L"}, {{40, 0, 20, 40}, true, "R"}},
        // Left of and above the primary: the composed bitmap wraps round.
        {{{0, 0, 20, 40}, true, "P"},
         {{-40, -10, 40, 24}, false, "W"},
         {{20, 30, 16, 16}, false, "S"}},
    };
    for (const char* ext : {".bmp", ".png"}) {
        for (const auto& monitors : layouts) {
            SCOPED_TRACE(ext + std::to_string(monitors.size()));
            test::TempFolder folder;
            const std::string file = folder.At(std::string("Paneltrove-17") + ext);
            Compose(monitors, file);
            std::string error;
            const std::vector<std::string> cuts = qt::CutMonitors(file, monitors, error);
            EXPECT_EQ(error, "");
            ExpectCutsOfTheirMonitors(cuts, monitors);
            for (std::size_t k = 0; k < cuts.size(); ++k) {
                EXPECT_EQ(cuts[k], qt::CutFileName(file, k + 1));
                EXPECT_EQ(fs::path(cuts[k]).filename(),
                          "Paneltrove-17-" + std::to_string(k + 1) + ext);
            }
        }
    }
}

TEST(MonitorCuts, AFileThatIsNoPictureGivesNoCutsAndSaysSo) {
    test::TempFolder folder;
    const std::string file = folder.At("Paneltrove-3.bmp");
    std::ofstream(file) << "not a bitmap";
    std::string error;
    EXPECT_TRUE(qt::CutMonitors(file, {{{0, 0, 4, 4}, true, "A"}}, error).empty());
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(qt::CutFileName(file, 1)));
}

// A desktop that takes one picture per monitor, as Plasma and sway do: it cuts the bitmap
// it is handed.
class CuttingDesktop : public qt::WallpaperSetter {
public:
    explicit CuttingDesktop(bool accept) : accept_(accept) {}
    std::string Name() const override { return "Cutting"; }
    qt::FileForm Form() const override { return qt::FileForm::kPng; }
    qt::SetterAnswer Set(const std::string& file, qt::Placement placement) override {
        EXPECT_EQ(placement, qt::Placement::kSpanned);
        std::string error;
        const std::vector<std::string> cuts = qt::CutMonitors(file, kMonitors, error);
        if (!accept_) qt::RemoveCuts(cuts);
        return {accept_ && !cuts.empty(), error};
    }
    static inline const std::vector<MonitorArea> kMonitors = {{{0, 0, 40, 24}, true, "A"},
                                                              {{40, 0, 20, 40}, false, "B"}};

private:
    bool accept_;
};

TEST(MonitorCuts, TheCutsOfTheShownChangeStayAndGoWithItAtTheNextChange) {
    test::EnsureQtApplication();
    test::TempFolder folder;
    const std::string bitmap = folder.At("Paneltrove.bmp");
    Compose(CuttingDesktop::kMonitors, bitmap);
    qt::IniRegistry registry(folder.At("Registry.ini"));
    const auto change = [&](bool accept) {
        qt::LinuxDesktop desktop(
            registry, [accept](std::string&) { return std::make_unique<CuttingDesktop>(accept); });
        return desktop.SystemParametersInfo(kSpiSetDeskWallpaper, kComposedWallpaper, bitmap, 3);
    };
    const auto changeFiles = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.path())) {
            const std::string n = e.path().filename().string();
            if (n.rfind("Paneltrove-", 0) == 0) names.push_back(n);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    ASSERT_EQ(change(true), 1);
    const std::vector<std::string> first = changeFiles();
    ASSERT_EQ(first.size(), 3u);  // the change file and its two cuts
    const std::string stem = first.back().substr(0, first.back().size() - 4);  // "-" < "."
    EXPECT_THAT(first, ElementsAre(stem + "-1.png", stem + "-2.png", stem + ".png"));

    // Refused: what the desktop shows stays, the refused change's files go.
    EXPECT_EQ(change(false), 0);
    EXPECT_EQ(changeFiles(), first);

    // Taken: the earlier change goes with its cuts.
    ASSERT_EQ(change(true), 1);
    const std::vector<std::string> second = changeFiles();
    ASSERT_EQ(second.size(), 3u);
    for (const std::string& name : first) {
        EXPECT_THAT(second, ::testing::Not(::testing::Contains(name)));
    }
}

// How long the stand-in background client must keep running, and its name (one that no
// other test starts).
constexpr std::chrono::milliseconds kSettle{200};
constexpr const char* kClient = "pt-test-cuts-swaybg";

class SwayEachOutput : public ::testing::Test {
protected:
    // A stand-in swaymsg first on PATH: it answers get_outputs with `outputs`, writes each
    // other call's arguments as one line and starts a stand-in background client (a
    // program of kClient's name that runs a few seconds) as sway does, and refuses an
    // output named "BAD-1".
    void SetUp() override {
        test::EnsureQtApplication();
        const std::string script = bin.At("swaymsg");
        std::ofstream(bin.At("outputs.json")) << R"([
            {"name": "HDMI-A-1", "active": true, "primary": false,
             "rect": {"x": 0, "y": 0, "width": 40, "height": 24},
             "current_mode": {"width": 40, "height": 24}},
            {"name": "OFF-1", "active": false,
             "rect": {"x": 0, "y": 0, "width": 0, "height": 0}, "current_mode": {}},
            {"name": "DP-2", "active": true, "primary": false,
             "rect": {"x": 40, "y": 0, "width": 20, "height": 40},
             "current_mode": {"width": 20, "height": 40}}
        ])";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "if [ \"$1\" = -t ]; then cat '"
                              << bin.At("outputs.json")
                              << "'; exit 0; fi\n"
                                 "echo \"$*\" >> '"
                              << bin.At("calls")
                              << "'\n"
                                 "[ \"$2\" = BAD-1 ] && { echo 'Error: no output'; exit 2; }\n"
                                 "cp /bin/sleep '"
                              << bin.At(kClient) << "'\nWAYLAND_SOCKET=3 '" << bin.At(kClient)
                              << "' 3 >/dev/null 2>&1 &\nexit 0\n";
        ::chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        setenv("PATH", (bin.path() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }
    std::vector<std::string> Calls() const {
        std::ifstream in(bin.At("calls"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    test::TempFolder bin;
    test::TempFolder folder;
    std::string oldPath;
};

TEST_F(SwayEachOutput, EachActiveOutputGetsItsOwnCutFilled) {
    const std::string file = folder.At("my pics/Paneltrove-5.png");
    fs::create_directories(folder.At("my pics"));
    const std::vector<MonitorArea> monitors = {{{0, 0, 40, 24}, false, "HDMI-A-1"},
                                               {{40, 0, 20, 40}, false, "DP-2"}};
    Compose(monitors, file);
    const qt::SetterAnswer a =
        qt::SwayWallpaper(kSettle, kClient).Set(file, qt::Placement::kSpanned);
    ASSERT_TRUE(a.accepted) << a.answer;
    const std::string one = qt::CutFileName(file, 1), two = qt::CutFileName(file, 2);
    EXPECT_THAT(Calls(), ElementsAre("output HDMI-A-1 bg \"'" + one + "'\" fill",
                                     "output DP-2 bg \"'" + two + "'\" fill"));
    ExpectCutsOfTheirMonitors({one, two}, monitors);
}

TEST_F(SwayEachOutput, AnOutputRefusedOrOfANameThatCannotBeCarriedRefusesTheChange) {
    const std::string file = folder.At("Paneltrove-6.png");
    Compose({{{0, 0, 40, 24}, false, "A"}, {{40, 0, 20, 40}, false, "B"}}, file);
    for (const char* name : {"BAD-1", "a;exec x", "two words"}) {
        SCOPED_TRACE(name);
        std::string json;
        {
            std::ifstream in(bin.At("outputs.json"));
            std::stringstream s;
            s << in.rdbuf();
            json = s.str();
        }
        const std::size_t at = json.find("HDMI-A-1");
        ASSERT_NE(at, std::string::npos);
        json.replace(at, 8, name);
        std::ofstream(bin.At("outputs.json")) << json;
        const qt::SetterAnswer a =
            qt::SwayWallpaper(kSettle, kClient).Set(file, qt::Placement::kSpanned);
        EXPECT_FALSE(a.accepted);
        EXPECT_FALSE(a.answer.empty());
        // Nothing shown: the cuts are gone again.
        EXPECT_FALSE(fs::exists(qt::CutFileName(file, 1)));
        // Put the first name back for the next case.
        json.replace(at, std::string(name).size(), "HDMI-A-1");
        std::ofstream(bin.At("outputs.json")) << json;
    }
    EXPECT_THAT(Calls(), ElementsAre(::testing::StartsWith("output BAD-1 bg ")));
}

TEST(PlasmaMonitorsScript, EachContainmentTakesTheImageOfTheMonitorAtItsScreensCorner) {
    test::EnsureQtApplication();
    QJSEngine engine;
    engine.evaluate(R"(
        var calls = [];
        var geometry = [{x: 40, y: 0, width: 20, height: 40}, {x: 0, y: 0, width: 40, height: 24},
                        {x: 90, y: 90, width: 10, height: 10}];
        function screenGeometry(s) { return geometry[s]; }
        function stand(name, screen) {
            return {
                screen: screen,
                set wallpaperPlugin(v) { calls.push(name + " plugin " + v); },
                set currentConfigGroup(g) { calls.push(name + " group " + g.join("/")); },
                writeConfig: function (k, v) { calls.push(name + " " + k + "=" + v); }
            };
        }
        function desktops() { return [stand("d0", 0), stand("d1", 1), stand("d2", -1),
                                      stand("d3", 2)]; }
        function evil() { calls.push("evil"); }
    )");
    const std::string hostile = "file:///home/u/\"); evil(); (\".bmp";
    const QJSValue r = engine.evaluate(QString::fromStdString(qt::PlasmaMonitorsScript(
        {{{0, 0, 40, 24}, "file:///home/u/Paneltrove-2-1.bmp"}, {{40, 0, 20, 40}, hostile}})));
    ASSERT_FALSE(r.isError()) << r.toString().toStdString();
    EXPECT_THAT(engine.globalObject().property("calls").toVariant().toStringList(),
                ElementsAre("d0 plugin org.kde.image", "d0 group Wallpaper/org.kde.image/General",
                            "d0 Image=" + QString::fromStdString(hostile), "d0 FillMode=0",
                            "d1 plugin org.kde.image", "d1 group Wallpaper/org.kde.image/General",
                            "d1 Image=file:///home/u/Paneltrove-2-1.bmp", "d1 FillMode=0"));
}

}  // namespace
}  // namespace pt
