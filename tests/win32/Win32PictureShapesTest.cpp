// Pictures' shapes read from their headers with the Windows Imaging Component under Wine, on
// small pictures made before the run (make_converter_pictures.sh): wide, tall, square, a
// wide JPEG that its EXIF orientation turns upright, and files of no picture at all.
#include <gtest/gtest.h>

#include "platform/win32/Win32LibraryLoader.h"
#include "platform/win32/Win32Monitors.h"
#include "tests/win32/Win32Testing.h"

namespace pt::win32 {
namespace {

using namespace pt::win32::testing;

// A picture made before the run, as Wine names it on its Z: drive.
std::string Made(const std::string& name) {
    std::string path = std::string(PT_CONVERTER_PICTURES_DIR) + "/" + name;
    for (char& c : path) c = c == '/' ? '\\' : c;
    return "Z:" + path;
}

TEST(Win32PictureShapes, EachPictureHasTheShapeOfItsHeader) {
    Win32LibraryLoader loader;
    Win32Api api(loader);
    Win32MonitorPictures pictures(api);
    TempFolder folder;
    MakeFile(folder.At("text.png"), "no picture at all");
    const struct {
        std::string path;
        PictureShape shape;
    } cases[] = {
        {Made("side.jpg"), PictureShape::kLandscape},        // 40 x 20
        {Made("interlaced.png"), PictureShape::kLandscape},  // 67 x 45
        {Made("tall.png"), PictureShape::kPortrait},         // 10 x 30
        {Made("square.png"), PictureShape::kSquare},
        {Made("f.gif"), PictureShape::kLandscape},  // a 40 x 30 frame of a 90 x 60 screen
        {folder.At("text.png"), PictureShape::kUnknown},
        {folder.At("missing.jpg"), PictureShape::kUnknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pictures.ShapeOf(c.path), c.shape) << c.path;
    }
}

TEST(Win32PictureShapes, AJpegTurnedAQuarterByItsOrientationIsTall) {
    Win32LibraryLoader loader;
    Win32Api api(loader);
    Win32MonitorPictures pictures(api);
    // 40 x 20 as stored, turned a quarter by its orientation: tall, where WIC reads the
    // orientation (Wine's JPEG decoder gives no metadata, so there it stays as stored).
    const PictureShape turned = pictures.ShapeOf(Made("turned6.jpg"));
    if (turned == PictureShape::kLandscape) {
        GTEST_SKIP() << "this WIC gives no EXIF orientation of a JPEG: turned6.jpg counts as "
                        "stored";
    }
    EXPECT_EQ(turned, PictureShape::kPortrait);
}

}  // namespace
}  // namespace pt::win32
