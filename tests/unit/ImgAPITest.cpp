// The picture conversion against the fake picture services.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "changer/ImgAPI.h"
#include "tests/fake/FakePictures.h"
#include "tests/fake/FakePlatform.h"
#include "tests/support/ErrorOf.h"

namespace pt {
namespace {

using fake::CallLog;
using fake::NameOf;
using fake::P;
using pt::testing::ErrorOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const std::string kInvalidPictureText = "ピクチャが不正です。";

class ImgAPITest : public ::testing::Test {
protected:
    std::int16_t Convert() {
        log.clear();
        return img.ConvertPictureToBitmap(box, src, dst);
    }

    CallLog log;
    fake::FakePictureFiles files{log};
    fake::FakeGdiPlus gdiplus{log};
    fake::FakePictureFactory factory{log, gdiplus};
    fake::FakeImageBox box{log};
    ImgAPI img{{files, gdiplus, factory}};
    const std::string src = P("/prog/PaneltroveNext.PNG");
    const std::string dst = P("/prog/Paneltrove.bmp");
};

TEST_F(ImgAPITest, TheStandardLoadersPictureIsSavedAndTheBoxEmptied) {
    files.readable = {src};
    EXPECT_EQ(Convert(), kConvertDone);
    EXPECT_THAT(log, ElementsAre("load " + src, "box set std:" + src, "box get",
                                 "save std:" + src + " " + dst, "box clear"));
    EXPECT_EQ(files.saved[dst], "std:" + src);
    EXPECT_EQ(box.picture, nullptr);
    EXPECT_EQ(img.GetLastErrorDescription(), "");
}

TEST_F(ImgAPITest, TheSecondLoaderReadsWhatTheStandardOneRejects) {
    // An earlier failure's description stays through a success.
    files.saveFailures.emplace(dst, RuntimeError(kPermissionDenied));
    files.readable = {src};
    ASSERT_EQ(Convert(), kConvertSaveFailed);
    files.saveFailures.clear();
    files.readable.clear();
    gdiplus.readable = {src};

    EXPECT_EQ(Convert(), kConvertDone);
    EXPECT_THAT(
        log, ElementsAre("load " + src, "startup", "bitmap " + src, "hbitmap background=00000000",
                         "picture 256 own=-1", "dispose", "shutdown 77", "box set gdi:" + src,
                         "box get", "save gdi:" + src + " " + dst, "box clear"));
    EXPECT_EQ(files.saved[dst], "gdi:" + src);
    EXPECT_EQ(img.GetLastErrorDescription(), StandardDescription(kPermissionDenied));
    EXPECT_EQ(gdiplus.liveBitmaps, 0);

    // The published records, as the platform is handed them.
    ASSERT_TRUE(gdiplus.lastInput && gdiplus.lastOutputValue);
    EXPECT_EQ(gdiplus.lastInput->version, 1u);
    EXPECT_EQ(gdiplus.lastInput->debugEventCallback, nullptr);
    EXPECT_FALSE(gdiplus.lastInput->suppressBackgroundThread);
    EXPECT_FALSE(gdiplus.lastInput->suppressExternalCodecs);
    EXPECT_EQ(*gdiplus.lastOutputValue, 0u);
    ASSERT_TRUE(factory.lastDescription && factory.lastInterface);
    EXPECT_EQ(factory.lastDescription->size, 20u);
    EXPECT_EQ(factory.lastDescription->type, 1u);
    EXPECT_EQ(factory.lastDescription->bitmap, 256u);
    EXPECT_EQ(factory.lastDescription->palette, 0u);
    EXPECT_EQ(factory.lastDescription->reserved, 0u);
    const InterfaceId& iid = *factory.lastInterface;
    const std::uint8_t tail[8] = {0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    EXPECT_EQ(iid.data1, 0x00020400u);
    EXPECT_EQ(iid.data2, 0);
    EXPECT_EQ(iid.data3, 0);
    EXPECT_EQ(std::memcmp(iid.data4, tail, 8), 0);
}

// Where the second loader fails, and the calls it then makes: status 9, error 481.
struct GdiFailure {
    const char* name;
    std::function<void(fake::FakeGdiPlus&)> arrange;
    std::vector<std::string> gdiCalls;  // after "load SRC"
};

TEST_F(ImgAPITest, ASecondLoaderFailureGivesNineAndTheInvalidPictureText) {
    const std::vector<GdiFailure> rows = {
        {"cannot start", [](auto& g) { g.startupStatus = 3; }, {"startup"}},
        {"cannot read the file", [](auto&) {}, {"startup", "bitmap " + src, "shutdown 77"}},
        {"cannot make a handle",
         [&](auto& g) {
             g.readable = {src};
             g.hbitmapStatus = 1;
         },
         {"startup", "bitmap " + src, "hbitmap background=00000000", "picture 256 own=-1",
          "dispose", "shutdown 77"}},
    };
    for (const GdiFailure& row : rows) {
        SCOPED_TRACE(row.name);
        fake::FakeGdiPlus g(log);
        fake::FakePictureFactory f(log, g);
        ImgAPI api({files, g, f});
        row.arrange(g);
        log.clear();
        EXPECT_EQ(api.ConvertPictureToBitmap(box, src, dst), kConvertLoadFailed);
        std::vector<std::string> expected = {"load " + src};
        expected.insert(expected.end(), row.gdiCalls.begin(), row.gdiCalls.end());
        EXPECT_THAT(log, ElementsAreArray(expected));
        EXPECT_EQ(api.GetLastErrorDescription(), kInvalidPictureText);
        EXPECT_EQ(g.liveBitmaps, 0);
        EXPECT_FALSE(files.saved.count(dst));
    }
}

TEST_F(ImgAPITest, TheStatusTellsTheStageAndThePlatformsDescriptionIsKept) {
    struct Row {
        const char* name;
        std::function<void()> arrange;
        std::int16_t status;
        bool written;
    };
    const RuntimeError denied(kPermissionDenied);
    const std::vector<Row> rows = {
        {"the box refuses the picture", [&] { box.setFailure = denied; }, kConvertLoadFailed,
         false},
        {"the box cannot be read", [&] { box.getFailure = denied; }, kConvertSaveFailed, false},
        {"saving fails", [&] { files.saveFailures.emplace(dst, denied); }, kConvertSaveFailed,
         false},
        {"emptying the box fails", [&] { box.clearFailure = denied; }, kConvertClearFailed, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        box.setFailure = box.getFailure = box.clearFailure = std::nullopt;
        files.saveFailures.clear();
        files.saved.clear();
        files.readable = {src};
        row.arrange();
        EXPECT_EQ(Convert(), row.status);
        EXPECT_EQ(img.GetLastErrorDescription(), StandardDescription(kPermissionDenied));
        EXPECT_EQ(files.saved.count(dst) == 1, row.written);
    }
}

TEST_F(ImgAPITest, RunningOutOfMemoryIsTheOutOfMemoryError) {
    files.readable = {src};
    files.saveOutOfMemory = {dst};
    EXPECT_EQ(Convert(), kConvertSaveFailed);
    EXPECT_EQ(img.GetLastErrorDescription(), "メモリが不足しています。");
}

TEST_F(ImgAPITest, AFailedSaveLeavesThePictureInTheBox) {
    files.readable = {src};
    files.saveFailures.emplace(dst, RuntimeError(kPathNotFound));
    EXPECT_EQ(Convert(), kConvertSaveFailed);
    EXPECT_EQ(NameOf(box.picture), "std:" + src);
    EXPECT_EQ(img.GetLastErrorDescription(), StandardDescription(kPathNotFound));
}

TEST_F(ImgAPITest, TwoFailingCallsLeaveTheSecondDescription) {
    files.readable = {src};
    files.saveFailures.emplace(dst, RuntimeError(kPermissionDenied));
    EXPECT_EQ(Convert(), kConvertSaveFailed);
    files.readable.clear();  // now a damaged picture that neither loader reads
    EXPECT_EQ(Convert(), kConvertLoadFailed);
    EXPECT_EQ(img.GetLastErrorDescription(), kInvalidPictureText);
}

TEST_F(ImgAPITest, APictureThatCannotBeMadeOfTheHandleFailsAtSaving) {
    gdiplus.readable = {src};
    factory.fail = true;
    EXPECT_EQ(Convert(), kConvertSaveFailed);
    EXPECT_EQ(img.GetLastErrorDescription(), StandardDescription(kObjectNotSet));
}

TEST_F(ImgAPITest, LoadPictureFilePassesTheSecondLoadersError) {
    std::string description;
    EXPECT_EQ(ErrorOf([&] { img.LoadPictureFile(src); }, &description), kInvalidPicture);
    EXPECT_EQ(description, kInvalidPictureText);
}

TEST_F(ImgAPITest, HandleZeroGivesNoPictureAndNoCall) {
    EXPECT_EQ(img.PictureFromBitmapHandle(0), nullptr);
    EXPECT_THAT(log, IsEmpty());
}

}  // namespace
}  // namespace pt
