#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "changer/RegAPI.h"
#include "tests/fake/FakeDesktop.h"
#include "tests/fake/FakePlatform.h"
#include "tests/support/Rows.h"

namespace pt {
namespace {

using fake::P;
using fake::ShownMessage;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RegAPITest : public ::testing::Test {
protected:
    RegAPITest() { fs.AddFile(bitmap, "BM"); }

    // Runs ApplyWallpaper; `ended` tells whether it ended the program.
    bool Apply(const std::string& mode) {
        try {
            return reg.ApplyWallpaper(mode, bitmap);
        } catch (const ProgramEnd&) {
            ended = true;
            return false;
        }
    }

    std::string DesktopCall(int result) const {
        return "desktop 20 0 " + bitmap + " 3 -> " + std::to_string(result);
    }

    const std::string bitmap = P("/prog/Paneltrove.bmp");
    fake::CallLog log;
    fake::FakeRegistry registry{log};
    fake::FakeDesktop desktop{log};
    fake::FakeFileSystem fs;
    fake::FakeMessageBox messages;
    DirListing listing{fs};
    RunOutcome outcome;
    RegAPI reg{{registry, desktop, listing, messages, outcome}};
    bool ended = false;
};

struct ModeCase {
    const char* name;
    const char* mode;
    const char* tile;  // the text written, "" for no data
    const char* style;
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

class ModeTable : public RegAPITest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTable, WritesTileThenStyleWithTwiceTheLengthThenSetsTheWallpaper) {
    const ModeCase& c = GetParam();
    const std::string tile = c.tile, style = c.style;
    EXPECT_TRUE(Apply(c.mode));
    const std::string create = "create 80000001 Control Panel\\desktop -> 0";
    EXPECT_THAT(log,
                ElementsAre(create,
                            "set TileWallpaper type=1 bytes=" + std::to_string(2 * tile.size()) +
                                " data=" + tile + " -> 0",
                            "close", create,
                            "set WallpaperStyle type=1 bytes=" + std::to_string(2 * style.size()) +
                                " data=" + style + " -> 0",
                            "close", DesktopCall(1)));
    // What the registry keeps: the digit and its NUL, or nothing at all.
    const auto stored = [](const std::string& t) { return t.empty() ? t : t + '\0'; };
    EXPECT_EQ(registry.values["Control Panel\\desktop\\TileWallpaper"], stored(tile));
    EXPECT_EQ(registry.values["Control Panel\\desktop\\WallpaperStyle"], stored(style));
    EXPECT_THAT(messages.shown, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeTable,
    ::testing::Values(ModeCase{"Centred", "0", "0", "0"}, ModeCase{"Tiled", "1", "1", "0"},
                      ModeCase{"Stretched", "2", "0", "2"}, ModeCase{"NeverConfigured", "", "", ""},
                      ModeCase{"LeadingSpace", " 1", "", ""}, ModeCase{"LeadingZero", "01", "", ""},
                      ModeCase{"OutOfRange", "3", "", ""},
                      ModeCase{"TrailingNewline", "2\n", "", ""}),
    pt::testing::RowName());

TEST_F(RegAPITest, ByteCountIsTwiceTheCharactersNotTheBytes) {
    // "abβ": 3 characters, 4 bytes of UTF-8.
    EXPECT_TRUE(reg.SetRegistryText(kHkeyCurrentUser, "Software\\x", "Name", "abβ"));
    EXPECT_THAT(registry.byteCounts, ElementsAre(6u));
    // "壁紙": 2 characters, 6 bytes: the count ends inside the second one, which no
    // registry takes.
    EXPECT_FALSE(reg.SetRegistryText(kHkeyCurrentUser, "Software\\x", "Name", "壁紙"));
    EXPECT_THAT(log, ::testing::Contains("set Name type=1 bytes=4 data=壁紙 -> 1113"));
}

TEST_F(RegAPITest, AFailedFirstWriteIsFollowedByTheSecondAndTheWallpaper) {
    registry.createResults = {5};  // the key cannot be opened for the first value
    EXPECT_TRUE(Apply("1"));
    EXPECT_THAT(
        log, ElementsAre("create 80000001 Control Panel\\desktop -> 5",
                         "create 80000001 Control Panel\\desktop -> 0",
                         "set WallpaperStyle type=1 bytes=2 data=0 -> 0", "close", DesktopCall(1)));

    log.clear();
    registry.setResults = {5};  // the first value cannot be written
    EXPECT_TRUE(Apply("2"));
    EXPECT_THAT(
        log, ElementsAre("create 80000001 Control Panel\\desktop -> 0",
                         "set TileWallpaper type=1 bytes=2 data=0 -> 5", "close",
                         "create 80000001 Control Panel\\desktop -> 0",
                         "set WallpaperStyle type=1 bytes=2 data=2 -> 0", "close", DesktopCall(1)));
    EXPECT_THAT(messages.shown, IsEmpty());
}

TEST_F(RegAPITest, SetRegistryTextIsTrueOnlyWhenOpenAndWriteSucceed) {
    EXPECT_TRUE(reg.SetRegistryText(kHkeyCurrentUser, kDesktopSubkey, "A", "0"));
    registry.createResults = {2};
    EXPECT_FALSE(reg.SetRegistryText(kHkeyCurrentUser, kDesktopSubkey, "A", "0"));
    registry.setResults = {5};
    EXPECT_FALSE(reg.SetRegistryText(kHkeyCurrentUser, kDesktopSubkey, "A", "0"));
}

struct MissingCase {
    const char* name;
    int attributes;  // -1: no entry at all
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

class MissingBitmap : public RegAPITest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingBitmap, EndsTheProgramSilentlyAfterTheTwoWritesWithoutTheDesktop) {
    fs.Remove(bitmap);
    if (GetParam().attributes == kAttrDirectory) {
        fs.AddFolder(bitmap);
    } else if (GetParam().attributes >= 0) {
        fs.AddFile(bitmap, "BM", GetParam().attributes);
    }
    Apply("0");
    EXPECT_TRUE(ended);
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[4], "set WallpaperStyle type=1 bytes=2 data=0 -> 0");
    EXPECT_EQ(log[5], "close");
    EXPECT_THAT(messages.shown, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, MissingBitmap,
                         ::testing::Values(MissingCase{"Missing", -1},
                                           MissingCase{"Hidden", kAttrHidden},
                                           MissingCase{"System", kAttrSystem},
                                           MissingCase{"Folder", kAttrDirectory}),
                         pt::testing::RowName());

TEST_F(RegAPITest, AReadOnlyOrArchivedBitmapIsPresent) {
    fs.AddFile(bitmap, "BM", kAttrReadOnly | kAttrArchive);
    EXPECT_TRUE(Apply("0"));
    EXPECT_FALSE(ended);
    EXPECT_EQ(log.back(), DesktopCall(1));
    EXPECT_EQ(outcome.End(), RunEnd::kChanged);
}

TEST_F(RegAPITest, ARefusingDesktopIsReportedOnceWithItsAnswer) {
    desktop.result = 0;
    desktop.failure = {"GNOME", "キーに書き込めません。"};
    EXPECT_FALSE(Apply("0"));
    EXPECT_EQ(log.back(), DesktopCall(0));
    EXPECT_THAT(messages.shown, ElementsAre(ShownMessage{
                                    "壁紙を設定できませんでした。\r\nGNOME: キーに書き込めません。",
                                    "Paneltrove"}));
    EXPECT_EQ(outcome.End(), RunEnd::kDesktopRefused);

    messages.shown.clear();
    desktop.failure = {"", "対応しているデスクトップが見つかりません。"};
    EXPECT_FALSE(reg.SetWallpaperFile(bitmap));
    EXPECT_THAT(messages.shown,
                ElementsAre(ShownMessage{
                    "壁紙を設定できませんでした。\r\n対応しているデスクトップが見つかりません。",
                    "Paneltrove"}));
}

}  // namespace
}  // namespace pt
