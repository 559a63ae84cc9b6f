// The picture conversion over the real Linux picture services: Qt's reader first,
// GraphicsMagick second, our bitmap writer, the image box.
#include <gtest/gtest.h>

#include "changer/ImgAPI.h"
#include "platform/qt/services/GmFallbackLoader.h"
#include "platform/qt/services/QtPictures.h"
#include "shared/RuntimeError.h"
#include "tests/converters/TestPictures.h"
#include "tests/support/ErrorOf.h"

namespace pt {
namespace {

using namespace pt::testing;

class LinuxPictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Shell(dir.path(),
                          "gm convert -size 30x20 gradient:yellow-blue -depth 8 PPM:ref.ppm"
                          " && gm convert ref.ppm r.png && gm convert ref.ppm PCX:r.pcx"
                          " && gm convert ref.ppm -quality 90 r.jpg"));
    }

    std::int16_t Convert(const std::string& source, const std::string& destination) {
        return img.ConvertPictureToBitmap(box, dir.At(source), destination);
    }

    // The output compared with the reference picture.
    void ExpectReference(const std::string& bitmap, int maxDiff = 0) {
        const auto got = ReadBmp24(bitmap);
        const auto expected = DecodeWithGm(dir.path(), "ref.ppm");
        ASSERT_TRUE(got && expected);
        EXPECT_LE(Compare(*got, *expected).max, maxDiff);
    }

    TempFolder dir;
    qt::QtPictureFiles files;
    qt::GmFallbackLoader gdiplus;
    qt::QtPictureFactory factory;
    qt::QtImageBox box;
    ImgAPI img{{files, gdiplus, factory}};
    const std::string out = dir.At("Paneltrove.bmp");
};

TEST_F(LinuxPictures, TheStandardLoaderReadsAPngAndTheBoxIsEmptiedAfterSaving) {
    EXPECT_EQ(Convert("r.png", out), kConvertDone);
    ExpectReference(out);
    EXPECT_EQ(box.GetPicture(), nullptr);
    EXPECT_EQ(img.GetLastErrorDescription(), "");
}

TEST_F(LinuxPictures, TheSecondLoaderReadsWhatTheStandardOneRejects) {
    // Qt's reader does not read PCX; GraphicsMagick does.
    ASSERT_TRUE(Shell(dir.path(), "cp r.pcx PaneltroveNext.PNG"));
    EXPECT_THROW(files.LoadPicture(dir.At("PaneltroveNext.PNG")), RuntimeError);
    EXPECT_EQ(Convert("PaneltroveNext.PNG", out), kConvertDone);
    ExpectReference(out);
}

TEST_F(LinuxPictures, DamagedAndTruncatedPicturesGiveNineAndTheInvalidPictureText) {
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"a damaged png",
         "head -c 60 r.png > bad.png && printf 'garbage garbage' >> bad.png"
         " && tail -c +76 r.png >> bad.png"},
        {"a truncated jpeg", "head -c 300 r.jpg > bad.png"},
        {"not a picture", "echo 'no picture here' > bad.png"},
        {"no file", "rm -f bad.png"},
    };
    for (const auto& [name, make] : rows) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Shell(dir.path(), make));
        EXPECT_EQ(Convert("bad.png", out), kConvertLoadFailed);
        EXPECT_EQ(img.GetLastErrorDescription(), "ピクチャが不正です。");
    }
}

TEST_F(LinuxPictures, ADestinationThatCannotBeWrittenGivesEightWithThePlatformsReason) {
    EXPECT_EQ(Convert("r.png", dir.At("missing/Paneltrove.bmp")), kConvertSaveFailed);
    EXPECT_EQ(img.GetLastErrorDescription(), StandardDescription(kPathNotFound));
    EXPECT_NE(box.GetPicture(), nullptr);  // kept until the next call
}

TEST_F(LinuxPictures, TransparentAreasOfTheSecondLoadersPictureComeOutOverBlack) {
    // Opaque red, half transparent red, clear (gm's fourth byte is the opacity).
    ASSERT_TRUE(Shell(dir.path(),
                      "gm convert -size 3x1 xc:none -fill '#ff000000' -draw 'point 0,0'"
                      " -fill '#ff00007f' -draw 'point 1,0' PNG32:alpha.png"));
    const PicturePtr picture = img.LoadPictureWithGdiPlus(dir.At("alpha.png"));
    ASSERT_NE(picture, nullptr);
    files.SavePicture(picture, out);
    const auto got = ReadBmp24(out);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->At(0, 0)[0], 255);
    EXPECT_NEAR(got->At(1, 0)[0], 128, 2);
    EXPECT_EQ(got->At(2, 0)[0], 0);
    EXPECT_EQ(got->At(2, 0)[1], 0);
    EXPECT_EQ(got->At(2, 0)[2], 0);
}

TEST_F(LinuxPictures, TheSecondLoaderReadsOnlyTheSystemsFormatsAndWithinItsLimits) {
    std::uintptr_t token = 0;
    ASSERT_EQ(gdiplus.Startup(token, {}, nullptr), 0);
    FallbackBitmap bitmap = nullptr;
    // GraphicsMagick reads SVG, PostScript and many more; none of them is let through.
    ASSERT_TRUE(Shell(dir.path(),
                      "printf '<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\""
                      " height=\"4\"/>' > x.svg && gm convert x.svg x.mvg"));
    EXPECT_EQ(gdiplus.CreateBitmapFromFile(dir.At("x.svg"), bitmap), 13);
    EXPECT_EQ(gdiplus.CreateBitmapFromFile(dir.At("x.mvg"), bitmap), 13);
    EXPECT_EQ(gdiplus.CreateBitmapFromFile(dir.At("nothing.png"), bitmap), 10);
    // A header over the pixel limit: refused before the pixels are read.
    ASSERT_TRUE(
        Shell(dir.path(),
              "printf 'P6\\n99999 99999\\n255\\n' > huge.pnm && head -c 1000 r.png >> huge.pnm"));
    EXPECT_NE(gdiplus.CreateBitmapFromFile(dir.At("huge.pnm"), bitmap), 0);
    gdiplus.Shutdown(token);
    EXPECT_EQ(gdiplus.Startup(token, GdiplusStartupInput{2}, nullptr), 17);
}

TEST_F(LinuxPictures, ADamagedTiffReadByBothLoadersInTurnIsRefusedByBothEveryTime) {
    // Whole in its structure, garbage in its coded rows: libtiff reports an error to the
    // handler of whoever read last, GraphicsMagick's or Qt's, in either order.
    ASSERT_TRUE(Shell(dir.path(),
                      "gm convert -size 60x40 gradient:red-blue +noise Uniform"
                      " -compress LZW r.tif"));
    Bytes tiff = ReadBytes(dir.At("r.tif"));
    ASSERT_GT(tiff.size(), 600u);
    // The rows come first, from offset 8; the directory after them.
    for (std::size_t i = 16; i < tiff.size() / 3; ++i) tiff[i] = static_cast<std::uint8_t>(i * 37);
    WriteBytes(dir.At("bad.tif"), tiff);
    ASSERT_TRUE(files.IsWholePicture(dir.At("bad.tif")));
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(Convert("bad.tif", out), kConvertLoadFailed);
        EXPECT_THROW(files.LoadPicture(dir.At("bad.tif")), RuntimeError);
    }
}

TEST_F(LinuxPictures, TheStandardLoaderRaisesTheFilesOwnErrorForAMissingFile) {
    EXPECT_EQ(ErrorOf([&] { files.LoadPicture(dir.At("missing.png")); }), kFileNotFound);
    EXPECT_THROW(files.SavePicture(nullptr, out), RuntimeError);
}

}  // namespace
}  // namespace pt
