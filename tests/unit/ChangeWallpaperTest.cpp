#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "changer/ImgAPI.h"
#include "changer/PictureLimits.h"
#include "shared/TemporaryFiles.h"
#include "tests/support/ErrorOf.h"
#include "tests/unit/WallFixture.h"

namespace pt::testing {
namespace {

using fake::P;
using fake::ShownMessage;
using pt::testing::ErrorOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

class ChangeTest : public WallFixture {
protected:
    // The wallpaper change's own steps in the file-system log, without the listing.
    std::vector<std::string> FileSteps() const {
        std::vector<std::string> steps;
        for (const std::string& line : fs.log) {
            if (line.rfind("copy ", 0) == 0 || line.rfind("setattr ", 0) == 0 ||
                line.rfind("delete ", 0) == 0) {
                steps.push_back(line);
            }
        }
        return steps;
    }
    bool WallpaperSet() const {
        for (const std::string& l : desktopLog) {
            if (l.rfind("desktop 20 0 " + bitmapPath + " 3", 0) == 0) return true;
        }
        return false;
    }
    void Change() {
        attr.CreateFileSystem();
        wall.ChangeWallpaper();
    }
};

TEST_F(ChangeTest, ABitmapIsCopiedOnceAndBecomesTheWallpaper) {
    AddPictures({"only.bmp"});
    Change();
    const std::string staging = P("/prog/PaneltroveNext.BMP");
    EXPECT_THAT(FileSteps(),
                ElementsAre("copy " + P("/pics/only.bmp") + " -> " + staging,
                            "setattr " + staging + "=0", "copy " + staging + " -> " + bitmapPath,
                            "setattr " + bitmapPath + "=0", "delete " + staging));
    EXPECT_THAT(libraries.calls, IsEmpty());
    EXPECT_THAT(pictureLog, ElementsAre("check " + staging));  // whole before it is copied
    EXPECT_TRUE(WallpaperSet());
    EXPECT_EQ(registry.values.at("Control Panel\\desktop\\WallpaperStyle"), std::string("2\0", 2));
    EXPECT_THAT(clock.slept, ElementsAre(2000u));
    EXPECT_THAT(messages.shown, IsEmpty());
    EXPECT_FALSE(fs.Exists(staging));
}

// The staging copy takes no more than a picture of its format can be, by the upper-cased
// extension, so that a sparse or endless file never fills the program folder's disk.
TEST_F(ChangeTest, TheStagingCopyIsBoundedByThePictureFormat) {
    AddPictures({"photo.jpg"});
    Change();
    EXPECT_EQ(fs.copyLimits.at(P("/prog/PaneltroveNext.JPG")), MaxPictureBytes(".JPG"));
    EXPECT_LT(MaxPictureBytes(".JPG"), kAnyFileSize);
}

TEST_F(ChangeTest, ABitmapCutShortIsNeverCopiedAndEndsInTheFailureBoxWithCodeNine) {
    AddPictures({"cut.BMP"});
    const std::string staging = P("/prog/PaneltroveNext.BMP");
    pictureFiles.damaged = {staging};
    fs.AddFile(bitmapPath, "earlier bitmap");
    Change();
    EXPECT_THAT(pictureLog,
                ElementsAre("check " + staging, "check " + staging, "check " + staging));
    EXPECT_THAT(FileSteps(), ElementsAre("copy " + P("/pics/cut.BMP") + " -> " + staging,
                                         "setattr " + staging + "=0"));
    EXPECT_THAT(messages.shown, ElementsAre(ShownMessage{"Failed to load " + P("/pics/cut.BMP") +
                                                             " (CODE: 9 ピクチャが不正です。)",
                                                         "Paneltrove"}));
    EXPECT_EQ(fs.Content(bitmapPath), "earlier bitmap");
    EXPECT_THAT(desktopLog, IsEmpty());
    EXPECT_THAT(libraries.calls, IsEmpty());
}

TEST_F(ChangeTest, AGifThatTheConverterRejectsIsConvertedByTheFallbackInTheFirstAttempt) {
    AddPictures({"Photo.Gif"});  // mixed case takes the upper-case branch and staging name
    const std::string staging = P("/prog/PaneltroveNext.GIF");
    libraries.statuses["fGif2Bmp"] = {4};
    fs.AddFile(bitmapPath, "BM earlier");  // the saver writes in its own fake
    pictureFiles.readable = {staging};
    Change();
    EXPECT_THAT(libraries.calls, ElementsAre("fGif2Bmp " + staging + " " + bitmapPath));
    EXPECT_EQ(pictureFiles.saved.at(bitmapPath), "std:" + staging);
    EXPECT_TRUE(WallpaperSet());
    EXPECT_THAT(messages.shown, IsEmpty());
}

TEST_F(ChangeTest, APngThatNothingReadsIsTriedSixTimesThenReportedWithCodeNine) {
    AddPictures({"beach.png"});
    libraries.statuses["autoconv"] = {3, 3, 3};
    fs.AddFile(bitmapPath, "earlier bitmap");
    Change();
    EXPECT_EQ(libraries.calls.size(), 3u);
    int fallbacks = 0;
    for (const std::string& l : pictureLog) fallbacks += l.rfind("load ", 0) == 0;
    EXPECT_EQ(fallbacks, 3);
    EXPECT_THAT(messages.shown, ElementsAre(ShownMessage{"Failed to load " + P("/pics/beach.png") +
                                                             " (CODE: 9 ピクチャが不正です。)",
                                                         "Paneltrove"}));
    EXPECT_THAT(desktopLog, IsEmpty());  // no placement written, no wallpaper
    EXPECT_THAT(clock.slept, IsEmpty());
    EXPECT_TRUE(fs.Exists(P("/prog/PaneltroveNext.PNG")));
    EXPECT_EQ(fs.Content(bitmapPath), "earlier bitmap");
}

// What a converter found damaged in its pixels no loader may take instead: the loaders
// here would read it, and yet it ends as a damaged picture that they refuse.
TEST_F(ChangeTest, APictureTheConverterFoundDamagedGoesToNoLoaderAndEndsWithCodeNine) {
    AddPictures({"cut.jpg"});
    const std::string staging = P("/prog/PaneltroveNext.JPG");
    libraries.statuses["autoconv"] = {kConverterFoundDamage, kConverterFoundDamage,
                                      kConverterFoundDamage};
    pictureFiles.readable = {staging};
    fs.AddFile(bitmapPath, "earlier bitmap");
    Change();
    EXPECT_EQ(libraries.calls.size(), 3u);
    EXPECT_THAT(pictureLog, IsEmpty());
    EXPECT_THAT(messages.shown, ElementsAre(ShownMessage{"Failed to load " + P("/pics/cut.jpg") +
                                                             " (CODE: 9 ピクチャが不正です。)",
                                                         "Paneltrove"}));
    EXPECT_EQ(fs.Content(bitmapPath), "earlier bitmap");
    EXPECT_THAT(desktopLog, IsEmpty());
}

TEST_F(ChangeTest, OtherPicturesGetNoFallbackAndShowTheConvertersLastStatus) {
    AddPictures({"scan.tif"});
    libraries.statuses["autoconv"] = {2, 2, -3};
    Change();
    EXPECT_EQ(libraries.calls.size(), 3u);
    EXPECT_THAT(pictureLog, IsEmpty());
    EXPECT_THAT(messages.shown,
                ElementsAre(ShownMessage{"Failed to load " + P("/pics/scan.tif") + " (CODE:-3 )",
                                         "Paneltrove"}));
}

TEST_F(ChangeTest, ASecondAttemptThatSucceedsEndsTheRetries) {
    AddPictures({"photo.jpg"});
    libraries.statuses["autoconv"] = {1, 0};
    Change();
    EXPECT_EQ(libraries.calls.size(), 2u);
    EXPECT_TRUE(WallpaperSet());
}

TEST_F(ChangeTest, AMissingConverterLibraryIsARunTimeErrorWithoutFallback) {
    AddPictures({"photo.jpg"});
    libraries.missing = {kImgConvLibrary};
    pictureFiles.readable = {P("/prog/PaneltroveNext.JPG")};
    EXPECT_EQ(ErrorOf([&] { Change(); }), kDllLoadError);
    EXPECT_THAT(pictureLog, IsEmpty());
    EXPECT_THAT(desktopLog, IsEmpty());
}

TEST_F(ChangeTest, AnEmptyPicturePathFailsAtTheCopy) {
    AddPictures({"photo.jpg"});
    store.values["Paneltrove/FileListConf/SourceDir"] = "";  // the selection reports and gives ""
    EXPECT_THROW(Change(), RuntimeError);
    EXPECT_THAT(fs.log, Contains("copy  -> " + P("/prog/PaneltroveNext")));
    EXPECT_THAT(messages.shown,
                ElementsAre(ShownMessage{"Error: 型が一致しません。", "Paneltrove"}));
}

TEST_F(ChangeTest, WhatKilledRunsLeftGoesBeforeTheStagingCopyAndNothingElse) {
    AddPictures({"photo.png"});  // read-only, as a copy leaves its staging file
    fs.AttributesOf(P("/pics/photo.png")) = kAttrReadOnly;
    struct Entry {
        const char* name;
        std::int32_t attributes;
        bool leftover;
    };
    const Entry entries[] = {
        {"PaneltroveNext.PNG", kAttrReadOnly, true},  // would refuse this run's copy
        {"PaneltroveNext.TGA", kAttrReadOnly | kAttrHidden | kAttrSystem, true},
        {"PaneltroveNext", kAttrNormal, true},  // of a run that had no picture
        {"Paneltrove.tmp.0123ABCD", kAttrReadOnly, true},
        {"Paneltrove.tmp.FFFFFFFF", kAttrNormal, true},
        {"Paneltrove.tmp.0123abcd", kAttrNormal, false},
        {"Paneltrove.tmp.0123ABCD0", kAttrNormal, false},
        {"Paneltrove.tmp.", kAttrNormal, false},
        {"PaneltroveNext.JPEG", kAttrNormal, false},
        {"Paneltrove.db", kAttrNormal, false},
        {"Paneltrove.bmp", kAttrNormal, false},
        {"Paneltrove.lock", kAttrNormal, false},
        {"Paneltrove-17.bmp", kAttrNormal, false},
    };
    for (const Entry& e : entries) fs.AddFile(JoinPath(P("/prog"), e.name), "", e.attributes);
    fs.AddFolder(P("/prog/PaneltroveNext.GIF"));
    fs.AddFile(P("/pics/elsewhere/Paneltrove.tmp.0123ABCD"), "x", kAttrReadOnly);

    Change();
    for (const Entry& e : entries) {
        EXPECT_EQ(fs.Exists(JoinPath(P("/prog"), e.name)), !e.leftover) << e.name;
    }
    EXPECT_TRUE(fs.IsFolder(P("/prog/PaneltroveNext.GIF")));
    EXPECT_TRUE(fs.Exists(P("/pics/elsewhere/Paneltrove.tmp.0123ABCD")));
    EXPECT_TRUE(WallpaperSet());
    EXPECT_THAT(messages.shown, IsEmpty());
}

TEST_F(ChangeTest, ACopyCutShortLeavesNoStagingFile) {
    AddPictures({"photo.tga"});
    fs.AttributesOf(P("/pics/photo.tga")) = kAttrReadOnly;
    const std::string staging = P("/prog/PaneltroveNext.TGA");
    fs.FailOn(staging, RuntimeError(kDiskFull), "write");
    EXPECT_EQ(ErrorOf([&] { Change(); }), kDiskFull);
    EXPECT_FALSE(fs.Exists(staging));
    EXPECT_THAT(libraries.calls, IsEmpty());

    fs.ClearFailures();  // the next run, with room on the disk
    Change();
    EXPECT_TRUE(WallpaperSet());
    EXPECT_THAT(messages.shown, IsEmpty());
}

// The old bitmap's second name, from the log ("" when none was made).
std::string KeptAside(const fake::FakeFileSystem& fs, const std::string& bitmap) {
    const std::string prefix = "link " + bitmap + " -> ";
    for (const std::string& line : fs.log) {
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    }
    return {};
}

TEST_F(ChangeTest, TheBitmapThatAConverterReplacesIsKeptAsideAndRemovedInsideThePause) {
    AddPictures({"photo.jpg"});
    fs.AddFile(bitmapPath, "earlier bitmap");
    std::string aside;
    libraries.onCall = [&] {
        aside = KeptAside(fs, bitmapPath);
        ASSERT_TRUE(fs.Exists(aside));
        EXPECT_EQ(fs.Content(aside), "earlier bitmap");
    };
    clock.ticksPerReading = 300;  // the removal takes 300 ms as the clock sees it
    bool goneAtThePause = false;
    clock.onSleep = [&] { goneAtThePause = !fs.Exists(aside); };
    Change();
    // A temporary name, which the clean-up of a later run removes if this one is killed.
    EXPECT_EQ(JoinPath(P("/prog"), TemporaryFileName(0)).size(), aside.size());
    EXPECT_TRUE(IsTemporaryFileName(aside.substr(P("/prog/").size())));
    EXPECT_TRUE(goneAtThePause);
    EXPECT_THAT(clock.slept, ElementsAre(1700u));  // 2000 ms in all
    EXPECT_EQ(fs.Content(bitmapPath), "BM converted");
    EXPECT_TRUE(WallpaperSet());
    EXPECT_FALSE(fs.Exists(P("/prog/PaneltroveNext.JPG")));
}

TEST_F(ChangeTest, TheOldHistoryKeepsASecondNameFromItsReplacementToThePause) {
    AddPictures({"photo.jpg"});
    const std::string old = P("/pics/photo.jpg") + "\t20250101000000\r\n";
    fs.AddFile(historyPath, old);
    std::string aside;
    libraries.onCall = [&] {
        aside = KeptAside(fs, historyPath);
        ASSERT_TRUE(fs.Exists(aside));
        EXPECT_EQ(fs.Content(aside), old);
        EXPECT_NE(fs.Content(historyPath), old);  // already replaced
    };
    bool goneAtThePause = false;
    clock.onSleep = [&] { goneAtThePause = !fs.Exists(aside); };
    Change();
    EXPECT_TRUE(IsTemporaryFileName(aside.substr(P("/prog/").size())));
    EXPECT_TRUE(goneAtThePause);
    EXPECT_TRUE(WallpaperSet());

    // A failed conversion drops it too.
    fs.log.clear();
    libraries.onCall = nullptr;
    libraries.statuses["autoconv"] = {2, 2, 2};
    Change();
    aside = KeptAside(fs, historyPath);
    ASSERT_FALSE(aside.empty());
    EXPECT_FALSE(fs.Exists(aside));
}

TEST_F(ChangeTest, AFailedConversionDropsTheSecondNameAndKeepsTheBitmap) {
    AddPictures({"scan.tif"});
    fs.AddFile(bitmapPath, "earlier bitmap");
    libraries.statuses["autoconv"] = {2, 2, 2};
    Change();
    const std::string aside = KeptAside(fs, bitmapPath);
    ASSERT_FALSE(aside.empty());
    EXPECT_FALSE(fs.Exists(aside));
    EXPECT_EQ(fs.Content(bitmapPath), "earlier bitmap");
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_THAT(clock.slept, IsEmpty());
}

struct NoSecondName {
    const char* name;
    const char* picture;
    bool earlierBitmap;
    bool linksRefused;
};

class WithoutASecondName : public ChangeTest, public ::testing::WithParamInterface<NoSecondName> {};

TEST_P(WithoutASecondName, TheChangeGoesOnAndThePauseIsTheWholeTwoSeconds) {
    const NoSecondName& c = GetParam();
    fs.AddFile(JoinPath(P("/pics"), c.picture), "picture");
    if (c.earlierBitmap) fs.AddFile(bitmapPath, "earlier bitmap");
    if (c.linksRefused) fs.FailOn(bitmapPath, RuntimeError(kPermissionDenied), "link");
    Change();
    const std::string aside = KeptAside(fs, bitmapPath);
    EXPECT_TRUE(aside.empty() || !fs.Exists(aside));
    EXPECT_THAT(clock.slept, ElementsAre(2000u));
    EXPECT_TRUE(WallpaperSet());
    EXPECT_THAT(messages.shown, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Change, WithoutASecondName,
    ::testing::Values(NoSecondName{"NoEarlierBitmap", "photo.png", false, false},
                      // copied into the bitmap itself, which a second name would not spare
                      NoSecondName{"ABitmapPicture", "photo.bmp", true, false},
                      NoSecondName{"AFileSystemWithoutSecondNames", "photo.png", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangeTest, AMissingBitmapEndsTheProgramAfterThePlacementWithoutPauseOrCleanUp) {
    AddPictures({"photo.jpg"});
    libraries.statuses["autoconv"] = {0};
    fs.onList = [this](const std::string& pattern) {
        if (pattern == bitmapPath) fs.Remove(bitmapPath);  // gone before the look-up
    };
    EXPECT_THROW(Change(), ProgramEnd);
    EXPECT_EQ(registry.values.size(), 2u);  // the placement is written first
    EXPECT_THAT(clock.slept, IsEmpty());
    EXPECT_TRUE(fs.Exists(P("/prog/PaneltroveNext.JPG")));
    EXPECT_FALSE(WallpaperSet());
    EXPECT_THAT(fs.log, Not(Contains("delete " + P("/prog/PaneltroveNext.JPG"))));
}

}  // namespace
}  // namespace pt::testing
