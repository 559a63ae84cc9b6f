// The picture services for real, under Wine: the standard loader and saver, GDI+ bound
// from "GDIPlus", pictures made by olepro32.dll, and the picture conversion over them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "changer/ImgAPI.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32LibraryLoader.h"
#include "platform/win32/Win32Pictures.h"
#include "tests/support/ErrorOf.h"
#include "tests/win32/Win32Testing.h"

namespace pt::win32 {
namespace {

using namespace pt::win32::testing;

using pt::testing::ErrorOf;

// The width and height a Windows bitmap file gives, or {0, 0} when it is none.
std::pair<int, int> BitmapSize(const std::string& bytes) {
    if (bytes.size() < 26 || bytes.compare(0, 2, "BM") != 0) return {0, 0};
    auto at = [&](std::size_t i) {
        std::int32_t v;
        std::memcpy(&v, bytes.data() + i, 4);
        return v;
    };
    return {at(18), at(22) < 0 ? -at(22) : at(22)};
}

class Win32PicturesTest : public ::testing::Test {
protected:
    std::string At(const std::string& name) { return temp.path() + "\\" + name; }

    TempFolder temp;
    Win32LibraryLoader loader;
    Win32Api api{loader};
    Win32PictureFiles files{api};
    Win32GdiPlus gdiplus{api};
    Win32PictureFactory factory{api};
    Win32ImageBox box;
    ImgAPI imgApi{{files, gdiplus, factory}};
};

TEST_F(Win32PicturesTest, ABitmapIsLoadedAndSavedAsABitmapReplacingTheFile) {
    // The standard loader itself writes the first bitmap: a GIF in, a bitmap out.
    MakeFile(At("blue.gif"), kGif);
    const PicturePtr gif = files.LoadPicture(At("blue.gif"));
    ASSERT_NE(gif, nullptr);
    MakeFile(At("写真.bmp"), "old");
    // A GIF picture is saved in its own format; its bitmap comes through the conversion.
    ASSERT_EQ(imgApi.ConvertPictureToBitmap(box, At("blue.gif"), At("写真.bmp")), kConvertDone)
        << imgApi.GetLastErrorDescription();
    const std::string saved = ContentOf(At("写真.bmp"));
    EXPECT_EQ(BitmapSize(saved), std::make_pair(3, 2));
    EXPECT_EQ(box.GetPicture(), nullptr);  // emptied

    const PicturePtr again = files.LoadPicture(At("写真.bmp"));
    files.SavePicture(again, At("copy.bmp"));
    EXPECT_EQ(BitmapSize(ContentOf(At("copy.bmp"))), std::make_pair(3, 2));
}

TEST_F(Win32PicturesTest, ThePngThatTheStandardLoaderRejectsComesThroughGdiPlus) {
    MakeFile(At("red.png"), kPng);
    ASSERT_EQ(imgApi.ConvertPictureToBitmap(box, At("red.png"), At("out.bmp")), kConvertDone)
        << imgApi.GetLastErrorDescription();
    EXPECT_EQ(BitmapSize(ContentOf(At("out.bmp"))), std::make_pair(3, 2));
}

TEST_F(Win32PicturesTest, GdiPlusMakesABitmapHandleThatThePictureOwns) {
    MakeFile(At("red.png"), kPng);
    std::uintptr_t token = 0;
    std::uint32_t output = 0;
    ASSERT_EQ(gdiplus.Startup(token, GdiplusStartupInput{}, &output), 0);
    FallbackBitmap bitmap = nullptr;
    ASSERT_EQ(gdiplus.CreateBitmapFromFile(At("red.png"), bitmap), 0);
    BitmapHandle handle = 0;
    ASSERT_EQ(gdiplus.CreateHBitmapFromBitmap(bitmap, handle, 0), 0);
    EXPECT_EQ(gdiplus.DisposeImage(bitmap), 0);
    FallbackBitmap none = nullptr;
    EXPECT_NE(gdiplus.CreateBitmapFromFile(At("missing.png"), none), 0);
    gdiplus.Shutdown(token);

    PictureDescription description;
    description.bitmap = handle;
    PicturePtr picture;
    EXPECT_EQ(factory.CreatePictureIndirect(description, kIIDDispatch, -1, picture), 0);
    ASSERT_NE(picture, nullptr);
    files.SavePicture(picture, At("fromhandle.bmp"));
    EXPECT_EQ(BitmapSize(ContentOf(At("fromhandle.bmp"))), std::make_pair(3, 2));
    picture.reset();  // owned: the handle goes with the picture
    BITMAP info;
    EXPECT_EQ(::GetObjectW(reinterpret_cast<HBITMAP>(handle), sizeof info, &info), 0);
}

TEST_F(Win32PicturesTest, WhatCannotBeLoadedOrSavedRaisesItsError) {
    MakeFile(At("text.jpg"), "no picture here");
    MakeFolder(At("folder"));
    EXPECT_EQ(ErrorOf([&] { files.LoadPicture(At("missing.bmp")); }), kFileNotFound);
    EXPECT_EQ(ErrorOf([&] { files.LoadPicture(At("folder")); }), kFileNotFound);
    EXPECT_NE(ErrorOf([&] { files.LoadPicture(At("text.jpg")); }), 0);
    EXPECT_EQ(ErrorOf([&] { files.SavePicture(nullptr, At("x.bmp")); }), kObjectNotSet);

    MakeFile(At("blue.gif"), kGif);
    const PicturePtr picture = files.LoadPicture(At("blue.gif"));
    EXPECT_EQ(ErrorOf([&] { files.SavePicture(picture, At("none\\x.bmp")); }), kPathNotFound);
    MakeFile(At("kept.bmp"), "old");
    SetAttributes(At("kept.bmp"), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(ErrorOf([&] { files.SavePicture(picture, At("kept.bmp")); }), kPermissionDenied);
    SetAttributes(At("kept.bmp"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ContentOf(At("kept.bmp")), "old");
}

}  // namespace
}  // namespace pt::win32
