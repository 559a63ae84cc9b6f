// The X11 wallpaper's reader of bitmaps against Qt's general reader, which it stands in
// for: the same pixels for the bitmaps the converters write and for every other kind,
// and a picture much larger than it will be drawn reduced block by block.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "codec/BmpWriter.h"
#include "platform/qt/desktop/WallpaperBitmap.h"
#include "tests/desktop/TestSession.h"

namespace pt {
namespace {

using qt::WallpaperBitmap;

// A pixel of a pattern in which every pixel differs from its neighbours.
QRgb Pattern(int x, int y) {
    return qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 71) & 0xFF, (x * y + 13) & 0xFF);
}

// A 24-bit bitmap of the pattern through the converters' writer.
void WriteOurs(const std::string& file, int width, int height) {
    codec::BmpFile bitmap(file);
    ASSERT_EQ(bitmap.Begin(width, height), codec::kOk);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = Pattern(x, y);
            bitmap.Row()[3 * x] = static_cast<std::uint8_t>(qBlue(p));
            bitmap.Row()[3 * x + 1] = static_cast<std::uint8_t>(qGreen(p));
            bitmap.Row()[3 * x + 2] = static_cast<std::uint8_t>(qRed(p));
        }
        ASSERT_EQ(bitmap.PutRow(y), codec::kOk);
    }
    ASSERT_EQ(bitmap.Commit(), codec::kOk);
}

std::vector<char> Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const std::string& file, const std::vector<char>& bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

// The same bitmap with its rows top-down (a negative height).
void TopDown(const std::string& from, const std::string& to, int width, int height) {
    std::vector<char> b = Bytes(from);
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::vector<char> flipped(b.begin(), b.begin() + codec::kBmpHeaderSize);
    for (int y = height - 1; y >= 0; --y) {
        const auto row = b.begin() + codec::kBmpHeaderSize + static_cast<long>(stride * y);
        flipped.insert(flipped.end(), row, row + static_cast<long>(stride));
    }
    const std::int32_t negative = -height;
    std::memcpy(flipped.data() + 22, &negative, 4);
    Put(to, flipped);
}

// Both images as 32-bit pixels, so that only the pixels count.
void ExpectSamePixels(const QImage& got, const QImage& expected) {
    ASSERT_EQ(got.isNull(), expected.isNull());
    if (got.isNull()) return;
    EXPECT_EQ(got.convertToFormat(QImage::Format_RGB32),
              expected.convertToFormat(QImage::Format_RGB32));
}

TEST(WallpaperBitmap, ReadsEveryBitmapAsQtsReaderDoes) {
    test::TempFolder folder;
    struct Case {
        const char* name;
        void (*make)(const std::string& dir);
    };
    const Case cases[] = {
        {"ours, 1 pixel wide", [](const std::string& d) { WriteOurs(d + "/f.bmp", 1, 3); }},
        {"ours, rows padded", [](const std::string& d) { WriteOurs(d + "/f.bmp", 67, 45); }},
        {"ours, rows top-down",
         [](const std::string& d) {
             WriteOurs(d + "/o.bmp", 5, 4);
             TopDown(d + "/o.bmp", d + "/f.bmp", 5, 4);
         }},
        {"8 bits a pixel, a palette",
         [](const std::string& d) {
             QImage image(7, 5, QImage::Format_Indexed8);
             image.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
             for (int y = 0; y < 5; ++y)
                 for (int x = 0; x < 7; ++x) image.setPixel(x, y, (x + y) % 2);
             image.save(QString::fromStdString(d + "/f.bmp"), "BMP");
         }},
        {"32 bits a pixel",
         [](const std::string& d) {
             QImage image(6, 4, QImage::Format_ARGB32);
             for (int y = 0; y < 4; ++y)
                 for (int x = 0; x < 6; ++x) image.setPixel(x, y, Pattern(x, y));
             image.save(QString::fromStdString(d + "/f.bmp"), "BMP");
         }},
        {"no bitmap at all",
         [](const std::string& d) {
             Put(d + "/f.bmp", {'B', 'M', 'x'});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(folder.path());
        const std::string file = folder.path() + "/f.bmp";
        WallpaperBitmap bitmap(file);
        ASSERT_TRUE(bitmap.ok());
        ExpectSamePixels(bitmap.Read(), QImage(QString::fromStdString(file)));
        // Drawn larger than itself, it is read as it is.
        ExpectSamePixels(WallpaperBitmap(file).Read(QSize(640, 480)),
                         QImage(QString::fromStdString(file)));
        // A part of it read a few rows at a time, as a wallpaper drawn in strips reads it:
        // all of it, and the right half below the first row.
        const QImage whole(QString::fromStdString(file));
        if (whole.isNull()) continue;
        const QRect half(whole.width() / 2, 1, (whole.width() + 1) / 2, whole.height() - 1);
        for (const QRect& part : {whole.rect(), half}) {
            QImage got(part.size(), QImage::Format_BGR888);
            ASSERT_TRUE(WallpaperBitmap(file).ReadRows(
                part.y(), part.height(), part.x(), part.width(), got.bits(),
                static_cast<std::size_t>(got.bytesPerLine())));
            ExpectSamePixels(got, whole.copy(part));
        }
    }
    EXPECT_FALSE(WallpaperBitmap(folder.path() + "/missing.bmp").ok());
}

TEST(WallpaperBitmap, APictureDrawnMuchSmallerIsReducedToTheMeanOfEachBlock) {
    test::TempFolder folder;
    const std::string file = folder.path() + "/big.bmp";
    WriteOurs(file, 23, 14);
    const QImage whole = QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
    struct Case {
        QSize drawnAtMost;
        int factor;  // 1: not reduced
    };
    const Case cases[] = {
        {{10, 7}, 2},   // 23 / 10 and 14 / 7: blocks of 2 x 2, the last column 1 wide
        {{7, 4}, 3},    // the last column 2 wide, the last row 2 high
        {{5, 7}, 2},    // the smaller factor of the two sides
        {{12, 8}, 1},   // not twice as large in one side
        {{23, 14}, 1},  // its own size
        {{}, 1},        // drawn as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.drawnAtMost.width()) + "x" +
                     std::to_string(c.drawnAtMost.height()));
        const QImage got = WallpaperBitmap(file).Read(c.drawnAtMost);
        const int f = c.factor;
        ASSERT_EQ(got.size(), QSize((23 + f - 1) / f, (14 + f - 1) / f));
        for (int y = 0; y < got.height(); ++y) {
            for (int x = 0; x < got.width(); ++x) {
                int n = 0, r = 0, g = 0, b = 0;
                for (int sy = y * f; sy < std::min(14, (y + 1) * f); ++sy) {
                    for (int sx = x * f; sx < std::min(23, (x + 1) * f); ++sx, ++n) {
                        r += qRed(whole.pixel(sx, sy));
                        g += qGreen(whole.pixel(sx, sy));
                        b += qBlue(whole.pixel(sx, sy));
                    }
                }
                // Rounded to the nearest, halves up.
                const QRgb expected = qRgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n);
                ASSERT_EQ(QColor(got.pixel(x, y)), QColor(expected)) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace pt
