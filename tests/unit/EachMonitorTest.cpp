// A picture of its own on each monitor: which pictures the monitors get, how the composed
// bitmap is laid out, and the change as a run makes it, on the in-memory platform.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "changer/EachMonitor.h"
#include "tests/fake/FakeMonitors.h"
#include "tests/unit/WallFixture.h"

namespace pt::testing {
namespace {

using fake::P;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

const ScreenRect kWide{0, 0, 1920, 1080};
const ScreenRect kTall{1920, 0, 1080, 1920};
constexpr PictureShape kL = PictureShape::kLandscape;
constexpr PictureShape kP = PictureShape::kPortrait;
constexpr PictureShape kS = PictureShape::kSquare;
constexpr PictureShape kU = PictureShape::kUnknown;

class EachMonitorTest : public WallFixture {
protected:
    // Pictures p0, p1, ... of the shapes given, each shown before the next (p0 longest
    // ago), so that the shuffle does not decide their order.
    void AddShownPictures(const std::vector<PictureShape>& shapes) {
        // Each tree in a folder of its own.
        folder_ = P("/pics" + std::to_string(++trees_));
        store.values["Paneltrove/FileListConf/SourceDir"] = folder_;
        std::string history;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const std::string path = Picture(i);
            fs.AddFile(path, "picture");
            canvas.shapes[path] = shapes[i];
            history += path + "\t2026010100" + std::to_string(1000 + i) + "\r\n";
        }
        fs.AddFile(historyPath, history);
    }
    std::string Picture(std::size_t i) const {
        return JoinPath(folder_, "p" + std::to_string(i) + ".jpg");
    }
    std::vector<std::string> Pictures(std::initializer_list<std::size_t> numbers) {
        std::vector<std::string> paths;
        for (std::size_t n : numbers) paths.push_back(Picture(n));
        return paths;
    }
    void UseMonitors(std::vector<MonitorArea> list) {
        store.values["Paneltrove/FileListConf/EachMonitor"] = "1";
        monitors.monitors = std::move(list);
    }
    void Change() {
        each.attr.CreateFileSystem();
        each.wall.ChangeWallpaper();
    }

    std::string folder_;
    int trees_ = 0;
    fake::FakeMonitors monitors;
    fake::CallLog canvasLog;
    fake::FakeMonitorPictures canvas{fs, canvasLog};
    Changer each{{fs, fileSystemObjects, store, clock, libraries, nullptr, pictureFiles, gdiplus,
                  pictureFactory, imageBox, registry, desktop, messages, &monitors, &canvas}};
};

TEST_F(EachMonitorTest, EachMonitorTakesTheOldestPictureOfItsShape) {
    struct Case {
        const char* name;
        std::vector<PictureShape> shapes;  // p0 shown longest ago
        std::vector<ScreenRect> monitors;
        std::vector<std::size_t> picks;
    };
    const ScreenRect square{0, 0, 1000, 1000};
    const std::vector<Case> cases = {
        {"shapes as they come", {kL, kL, kP, kS}, {kWide, kTall}, {0, 2}},
        {"a portrait monitor served first", {kL, kL, kP, kS}, {kTall, kWide}, {2, 0}},
        {"a square picture suits a portrait monitor", {kL, kS, kP}, {kTall}, {0}},
        {"square pictures suit both", {kS, kL, kS}, {kTall, kWide}, {0, 1}},
        {"a square monitor takes the oldest", {kP, kL}, {square, kWide}, {0, 1}},
        {"none of the shape: the oldest", {kL, kL, kL}, {kWide, kTall}, {0, 1}},
        {"unknown shapes suit no monitor", {kU, kP, kU}, {kWide, kTall}, {0, 1}},
        {"fewer pictures than monitors come round again",
         {kL, kL},
         {kWide, kWide, kWide},
         {0, 1, 0}},
        {"one picture on every monitor", {kP}, {kWide, kTall}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddShownPictures(c.shapes);
        std::vector<std::string> expected;
        for (std::size_t n : c.picks) expected.push_back(Picture(n));
        // A single monitor is the pick of one picture, as ever.
        const std::vector<std::string> picks = each.wall.SelectNextPictures(c.monitors);
        EXPECT_EQ(picks, expected);
    }
}

TEST_F(EachMonitorTest, OnlyTheFirst32CandidatesAreLookedAt) {
    for (const std::size_t portraitAt : {31, 32}) {
        SCOPED_TRACE(portraitAt);
        std::vector<PictureShape> shapes(portraitAt, kL);
        shapes.push_back(kP);
        AddShownPictures(shapes);
        canvasLog.clear();
        // p0 goes to the wide monitor; the tall one looks at p1 .. p32.
        const std::size_t tallGets = portraitAt <= 32 ? portraitAt : 1;
        EXPECT_EQ(each.wall.SelectNextPictures({kWide, kTall}), Pictures({0, tallGets}));
    }
    std::vector<PictureShape> shapes(34, kL);
    shapes.back() = kP;
    AddShownPictures(shapes);
    EXPECT_EQ(each.wall.SelectNextPictures({kWide, kTall}), Pictures({0, 1}));
}

TEST_F(EachMonitorTest, EveryPickIsStampedAndTheHistoryKeepsItsForm) {
    AddShownPictures({kL, kL, kP});
    clock.now = {2026, 12, 25, 6, 20, 7};
    ASSERT_EQ(each.wall.SelectNextPictures({kWide, kTall}), Pictures({0, 2}));
    const std::string history = fs.Content(historyPath);
    EXPECT_NE(history.find(Picture(0) + "\t20261225062007\r\n"), std::string::npos);
    EXPECT_NE(history.find(Picture(2) + "\t20261225062007\r\n"), std::string::npos);
    EXPECT_NE(history.find(Picture(1) + "\t20260101001001\r\n"), std::string::npos);
    // Read with one picture for all, the next pick is the one left.
    EXPECT_EQ(each.wall.SelectNextPicture(), Picture(1));
}

// Two monitors' bitmaps, a and b, and the canvas's log.
class ComposeMonitorsTest : public ::testing::Test {
protected:
    ComposeMonitorsTest() {
        fs.AddFile(A);
        fs.AddFile(B);
    }
    fake::FakeFileSystem fs;
    fake::CallLog log;
    fake::FakeMonitorPictures canvas{fs, log};
    const std::string A = P("/m/a.bmp"), B = P("/m/b.bmp"), kOut = P("/m/out.bmp");
};

TEST_F(ComposeMonitorsTest, EachPictureLandsOnItsMonitorWhenTiledFromTheOrigin) {
    canvas.sizes[A] = {0, 0, 40, 20};
    canvas.sizes[B] = {0, 0, 30, 30};
    // The primary at the origin, a portrait monitor left of it (a virtual screen with
    // negative coordinates) and lower: the bounding box is (-60, 0, 160, 80), and the
    // screen's x = -60 shows the canvas's x = 100.
    const std::vector<MonitorArea> monitors = {{{0, 0, 100, 50}, true, "A"},
                                               {{-60, 10, 60, 70}, false, "B"}};
    struct Case {
        const char* mode;
        std::vector<std::string> draws;
    };
    const std::vector<Case> cases = {
        {"2", {"draw 0 0 100 50 clip 0 0 100 50", "draw 100 10 60 70 clip 100 10 60 70"}},
        {"0", {"draw 30 15 40 20 clip 0 0 100 50", "draw 115 30 30 30 clip 100 10 60 70"}},
        {"1",
         {"draw 0 0 40 20 clip 0 0 100 50", "draw 40 0 40 20 clip 0 0 100 50",
          "draw 80 0 40 20 clip 0 0 100 50", "draw 0 20 40 20 clip 0 0 100 50",
          "draw 40 20 40 20 clip 0 0 100 50", "draw 80 20 40 20 clip 0 0 100 50",
          "draw 0 40 40 20 clip 0 0 100 50", "draw 40 40 40 20 clip 0 0 100 50",
          "draw 80 40 40 20 clip 0 0 100 50", "draw 100 10 30 30 clip 100 10 60 70",
          "draw 130 10 30 30 clip 100 10 60 70", "draw 100 40 30 30 clip 100 10 60 70",
          "draw 130 40 30 30 clip 100 10 60 70", "draw 100 70 30 30 clip 100 10 60 70",
          "draw 130 70 30 30 clip 100 10 60 70"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        log.clear();
        ComposeMonitors(canvas, monitors, {A, B}, c.mode, kOut);
        std::vector<std::string> draws;
        for (const std::string& l : log) {
            if (l.rfind("draw ", 0) == 0) draws.push_back(l);
        }
        EXPECT_EQ(log.front(), "start 160 80");
        EXPECT_EQ(log.back(), "save " + kOut);
        EXPECT_EQ(draws, c.draws);
    }
}

TEST_F(ComposeMonitorsTest, AMonitorPastTheCanvasEdgeIsDrawnWrappedRound) {
    // Box (-50, 0, 150, 40): the primary's x = 0 is the canvas's 0, the left monitor
    // (x = -50 .. -1) starts at canvas 100 and ends at its right edge.
    ComposeMonitors(canvas, {{{0, 0, 100, 40}, true, ""}, {{-50, 0, 50, 40}, false, ""}}, {A, B},
                    "2", kOut);
    EXPECT_THAT(log, Contains("draw 0 0 100 40 clip 0 0 100 40"));
    EXPECT_THAT(log, Contains("draw 100 0 50 40 clip 100 0 50 40"));
    // Monitors right of the origin, box (100, 0, 200, 40): the screen's x = 200 is the
    // canvas's 0, so the primary (x = 100 .. 219) wraps round the canvas's right edge.
    log.clear();
    ComposeMonitors(canvas, {{{100, 0, 120, 40}, true, ""}, {{220, 0, 80, 40}, false, ""}}, {A, B},
                    "2", kOut);
    EXPECT_THAT(log, ElementsAre("start 200 40", "open " + A, "draw 100 0 120 40 clip 100 0 100 40",
                                 "draw -100 0 120 40 clip 0 0 20 40", "open " + B,
                                 "draw 20 0 80 40 clip 20 0 80 40", "save " + kOut));
}

TEST(ServingOrder, PrimaryFirstThenByLeftThenTop) {
    const std::vector<MonitorArea> order = ServingOrder({{{1920, 0, 10, 10}, false, "R"},
                                                         {{0, 500, 10, 10}, false, "LB"},
                                                         {{0, 0, 10, 10}, false, "LT"},
                                                         {{3000, 0, 10, 10}, true, "P"}});
    std::vector<std::string> names;
    for (const MonitorArea& m : order) names.push_back(m.name);
    EXPECT_THAT(names, ElementsAre("P", "LT", "LB", "R"));
}

TEST_F(EachMonitorTest, TwoMonitorsGetTwoPicturesComposedAndSetTiled) {
    AddShownPictures({kL, kL, kP});
    UseMonitors({{kTall, false, "R"}, {kWide, true, "L"}});
    Change();
    const std::string m1 = P("/prog/PaneltroveMonitor1.bmp");
    const std::string m2 = P("/prog/PaneltroveMonitor2.bmp");
    // The primary (wide) first: p0; then the tall one: p2.
    EXPECT_THAT(libraries.calls,
                ElementsAre("autoconv " + P("/prog/PaneltroveNext.JPG") + " " + m1,
                            "autoconv " + P("/prog/PaneltroveNext.JPG") + " " + m2));
    EXPECT_THAT(canvasLog, Contains("start 3000 1920"));
    EXPECT_THAT(canvasLog, Contains("open " + m1));
    EXPECT_THAT(canvasLog, Contains("draw 0 0 1920 1080 clip 0 0 1920 1080"));  // stretched
    EXPECT_THAT(canvasLog, Contains("draw 1920 0 1080 1920 clip 1920 0 1080 1920"));
    EXPECT_EQ(canvasLog.back(), "save " + bitmapPath);
    EXPECT_THAT(desktopLog, Contains(StartsWith("desktop 20 1 " + bitmapPath + " 3")));
    EXPECT_EQ(registry.values.at("Control Panel\\desktop\\TileWallpaper"), std::string("1\0", 2));
    EXPECT_EQ(registry.values.at("Control Panel\\desktop\\WallpaperStyle"), std::string("0\0", 2));
    EXPECT_THAT(messages.shown, IsEmpty());
    EXPECT_THAT(clock.slept, ElementsAre(2000u));
    for (const std::string& gone : {m1, m2, P("/prog/PaneltroveNext.JPG")}) {
        EXPECT_FALSE(fs.Exists(gone)) << gone;
    }
}

TEST_F(EachMonitorTest, OffOrOneMonitorIsTheChangeOfOnePicture) {
    struct Case {
        const char* name;
        const char* setting;  // nullptr: none stored
        std::size_t monitorCount;
    };
    for (const Case& c : std::vector<Case>{{"off", "0", 2},
                                           {"none stored", nullptr, 2},
                                           {"another text", "yes", 2},
                                           {"one monitor", "1", 1},
                                           {"the platform cannot tell", "1", 0}}) {
        SCOPED_TRACE(c.name);
        AddShownPictures({kL, kP});
        monitors.monitors.assign(c.monitorCount, {kWide, false, ""});
        if (c.setting) {
            store.values["Paneltrove/FileListConf/EachMonitor"] = c.setting;
        } else {
            store.values.erase("Paneltrove/FileListConf/EachMonitor");
        }
        libraries.calls.clear();
        canvasLog.clear();
        desktopLog.clear();
        Change();
        EXPECT_THAT(libraries.calls,
                    ElementsAre("autoconv " + P("/prog/PaneltroveNext.JPG") + " " + bitmapPath));
        EXPECT_THAT(canvasLog, IsEmpty());
        EXPECT_THAT(desktopLog, Contains(StartsWith("desktop 20 0 " + bitmapPath + " 3")));
    }
}

TEST_F(EachMonitorTest, AFailedPictureEndsInItsBoxAndChangesNothing) {
    AddShownPictures({kL, kL, kP});
    UseMonitors({{kWide, true, "L"}, {kTall, false, "R"}});
    fs.AddFile(bitmapPath, "BM earlier");
    // The second monitor's picture fails every attempt.
    libraries.onCall = [&] {
        if (libraries.calls.back().ends_with("PaneltroveMonitor2.bmp")) {
            libraries.statuses["autoconv"].push_back(1);
        }
    };
    Change();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.rfind("Failed to load " + Picture(2) + " (CODE:", 0), 0u);
    EXPECT_EQ(fs.Content(bitmapPath), "BM earlier");
    EXPECT_THAT(canvasLog, Not(Contains("save " + bitmapPath)));
    EXPECT_THAT(desktopLog, Not(Contains(StartsWith("desktop 20 1 "))));
    EXPECT_FALSE(fs.Exists(P("/prog/PaneltroveMonitor1.bmp")));
    EXPECT_FALSE(fs.Exists(P("/prog/PaneltroveMonitor2.bmp")));
}

TEST_F(EachMonitorTest, MonitorBitmapsAKilledRunLeftAreRemoved) {
    EXPECT_TRUE(IsMonitorBitmapName("PaneltroveMonitor12.bmp"));
    for (const char* other : {"PaneltroveMonitor.bmp", "PaneltroveMonitorX.bmp",
                              "PaneltroveMonitor1.png", "Paneltrove.bmp"}) {
        EXPECT_FALSE(IsMonitorBitmapName(other)) << other;
    }
    AddShownPictures({kL});
    fs.AddFile(P("/prog/PaneltroveMonitor3.bmp"), "left");
    Change();
    EXPECT_FALSE(fs.Exists(P("/prog/PaneltroveMonitor3.bmp")));
}

}  // namespace
}  // namespace pt::testing
