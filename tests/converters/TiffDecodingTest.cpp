// TIFF pictures through the decoder of our own and through autoconv for real, against the
// bitmap that Qt's reader makes of the same file (ReadCheckedPicture, then WriteBitmap):
// byte for byte the same, for every layout the decoder takes (made with gm and, where gm
// has no switch for it, with libtiff), while the layouts it leaves alone still go to Qt's
// reader. Damaged pixel data fails the decoding, and libtiff prints nothing.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QImage>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "changer/Converters.h"
#include "codec/BmpWriter.h"
#include "codec/qt/QtPictureReader.h"
#include "codec/tiff/TiffDecoder.h"
#include "platform/qt/services/DlLibraryLoader.h"
#include "tests/converters/TestPictures.h"
#include "tests/support/TempFolder.h"

namespace pt {
namespace {

using namespace pt::testing;

constexpr int kWidth = 61, kHeight = 37;  // odd sides: tiles at the edges are partial

// An 8-bit TIFF of one strip written with libtiff: `samples` a pixel, the pixel at (x, y)
// sample s being (x * 7 + y * 13 + s * 71) & 255, so that every value turns up.
bool WriteTiff(const std::string& path, std::uint16_t photometric, std::uint16_t samples,
               const std::vector<std::uint16_t>& extra = {}, std::uint16_t orientation = 1) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kHeight);
    if (!extra.empty()) {
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(extra.size()),
                     extra.data());
    }
    std::vector<std::uint16_t> map(256);
    if (photometric == PHOTOMETRIC_PALETTE) {
        for (int i = 0; i < 256; ++i) map[i] = static_cast<std::uint16_t>(i * 251 + 3);
        TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
    }
    std::vector<std::uint8_t> row(std::size_t{kWidth} * samples);
    bool ok = true;
    for (int y = 0; y < kHeight && ok; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            for (int s = 0; s < samples; ++s) {
                row[std::size_t(x) * samples + s] =
                    static_cast<std::uint8_t>((x * 7 + y * 13 + s * 71) & 255);
            }
        }
        ok = TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    TIFFClose(t);
    return ok;
}

class Tiff : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempFolder("pt-tiff-");
        // 16 bits a sample over the whole range, and a picture with a varied alpha.
        ASSERT_TRUE(Shell(dir->path(),
                          "gm convert -size 61x37 gradient:red-blue +noise Uniform"
                          " -fill yellow -draw 'rectangle 3,3 20,12' -depth 16 ref.miff"
                          " && gm convert -size 61x37 gradient:white-black -depth 16 a.pgm"
                          " && gm composite -compose CopyOpacity a.pgm ref.miff rgba.miff"));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }

    // The bitmap of the Qt path, as the converter made it before the decoder of our own.
    static Bytes ThroughQt(const std::string& file) {
        QImage image;
        const std::string out = file + ".qt.bmp";
        codec::BmpFile bitmap(dir->At(out));
        const QString path = QString::fromStdString(dir->At(file));
        if (codec::ReadCheckedPicture(path, codec::PictureFormat::kTiff, image) != codec::kOk ||
            codec::WriteBitmap(image, bitmap) != codec::kOk || bitmap.Commit() != codec::kOk) {
            return {};
        }
        return ReadBytes(dir->At(out));
    }

    // What the decoder says of the file, its bitmap in `bytes` when it took it.
    static codec::Status Decoded(const std::string& file, Bytes& bytes) {
        std::FILE* f = std::fopen(dir->At(file).c_str(), "rb");
        if (!f) return codec::kUnreadable;
        const std::string out = file + ".ours.bmp";
        codec::Status s;
        {
            codec::BmpFile bitmap(dir->At(out));
            s = codec::DecodeTiff(f, bitmap);
            if (s == codec::kOk) s = bitmap.Commit();
        }
        std::fclose(f);
        if (s == codec::kOk) bytes = ReadBytes(dir->At(out));
        return s;
    }

    std::int16_t Convert(const std::string& file, const std::string& bitmap) {
        std::string s = dir->At(file), d = dir->At(bitmap);
        return CallConverter(converters.autoconv, s, d);
    }

    static inline TempFolder* dir = nullptr;
    qt::DlLibraryLoader loader;
    Converters converters{loader};
};

TEST_F(Tiff, EveryLayoutTakenGivesTheBitmapOfQtsReaderAndTheOthersStillGoThere) {
    struct Case {
        const char* name;
        std::string gm;  // gm convert <this> <file>; empty: written with libtiff
        bool taken;
        std::uint16_t photometric = 0, samples = 0;
        std::vector<std::uint16_t> extra = {};
        std::uint16_t orientation = 1;
    };
    const std::string rgba = "rgba.miff -matte -depth 8 -define tiff:alpha=";
    const std::vector<std::uint16_t> twoExtra = {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNSPECIFIED};
    const Case cases[] = {
        // As gm writes the benchmark's picture: 16 bits, uncompressed, as stored.
        {"16-bit RGB, uncompressed", "ref.miff -depth 16 -compress None", true},
        {"16-bit RGB, big-endian, LZW, 3 rows a strip",
         "ref.miff -depth 16 -endian MSB -compress LZW -define tiff:rows-per-strip=3", true},
        {"16-bit RGB, Deflate, tiles of 32x16",
         "ref.miff -depth 16 -compress Zip -define tiff:tile-geometry=32x16", true},
        {"8-bit RGB, uncompressed", "ref.miff -depth 8 -compress None", true},
        {"8-bit RGB, PackBits, tiles of 16x16",
         "ref.miff -depth 8 -compress RLE -define tiff:tile-geometry=16x16", true},
        {"8-bit RGB, LZW, big-endian", "ref.miff -depth 8 -endian MSB -compress LZW", true},
        {"8-bit grey", "ref.miff -colorspace Gray -depth 8 -compress Zip", true},
        {"16-bit grey, tiles of 16x32",
         "ref.miff -colorspace Gray -depth 16 -define tiff:tile-geometry=16x32", true},
        {"8-bit palette", "ref.miff -depth 8 -colors 200 -type Palette", true},
        {"8-bit alpha, unassociated", rgba + "unassociated", true},
        {"8-bit alpha, associated", rgba + "associated", true},
        {"8-bit alpha, unspecified", rgba + "unspecified", true},
        {"8-bit grey, white zero", "", true, PHOTOMETRIC_MINISWHITE, 1},
        {"8-bit palette of 16-bit colours", "", true, PHOTOMETRIC_PALETTE, 1},
        {"8-bit RGB, top left stated", "", true, PHOTOMETRIC_RGB, 3},
        // Left to Qt's reader.
        {"16-bit alpha", "rgba.miff -matte -depth 16", false},
        {"separate planes", "ref.miff -depth 8 -interlace Plane", false},
        {"turned half round", "ref.miff -depth 8 -orient BottomRight", false},
        {"CMYK", "ref.miff -depth 8 -colorspace CMYK", false},
        {"JPEG compressed (YCbCr)", "ref.miff -depth 8 -compress JPEG", false},
        {"floating-point samples", "ref.miff -depth 16 -define tiff:sample-format=ieeefp", false},
        {"bilevel", "ref.miff -monochrome", false},
        {"grey and alpha", "", false, PHOTOMETRIC_MINISBLACK, 2, {EXTRASAMPLE_ASSOCALPHA}},
        {"RGB with two extra samples", "", false, PHOTOMETRIC_RGB, 5, twoExtra},
        {"mirrored", "", false, PHOTOMETRIC_RGB, 3, {}, ORIENTATION_TOPRIGHT},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = "v" + std::to_string(n++) + ".tif";
        if (!c.gm.empty()) {
            ASSERT_TRUE(Shell(dir->path(), "gm convert " + c.gm + " " + file));
        } else {
            ASSERT_TRUE(WriteTiff(dir->At(file), c.photometric, c.samples, c.extra, c.orientation));
        }
        const Bytes qt = ThroughQt(file);
        ASSERT_FALSE(qt.empty());
        Bytes ours;
        EXPECT_EQ(Decoded(file, ours), c.taken ? codec::kOk : codec::kUnsupported);
        if (c.taken) {
            EXPECT_TRUE(ours == qt);
        }
        ASSERT_EQ(Convert(file, file + ".bmp"), 0);
        EXPECT_TRUE(ReadBytes(dir->At(file + ".bmp")) == qt);
    }
}

// A copy of the file with `n` bytes of every strip or tile's data, from its middle on,
// turned over; the structure stays whole.
Bytes WithStripsDamaged(const std::string& path) {
    Bytes b = ReadBytes(path);
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t) return {};
    const bool tiled = TIFFIsTiled(t);
    const std::uint32_t count = tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
    std::uint64_t *offsets = nullptr, *sizes = nullptr;
    TIFFGetField(t, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets);
    TIFFGetField(t, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &sizes);
    for (std::uint32_t i = 0; offsets && sizes && i < count; ++i) {
        for (std::uint64_t k = sizes[i] / 2; k < sizes[i]; ++k) b.at(offsets[i] + k) ^= 0x5A;
    }
    TIFFClose(t);
    return b;
}

// Compressed pixel data that libtiff finds damaged, the structure whole: kDamaged (no
// other loader is tried), from the decoder and from autoconv, and not a word on stderr.
TEST_F(Tiff, DamagedPixelDataFailsTheDecodingSilently) {
    const struct {
        const char* name;
        const char* gm;
    } cases[] = {
        {"LZW strips", "ref.miff -depth 16 -compress LZW -define tiff:rows-per-strip=4"},
        {"Deflate tiles", "ref.miff -depth 8 -compress Zip -define tiff:tile-geometry=16x16"},
        {"Deflate, one strip too large for a band, read row by row",
         "-size 1500x1000 gradient:red-blue +noise Uniform -depth 8 -compress Zip"
         " -define tiff:rows-per-strip=1000"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string whole = "w" + std::to_string(n) + ".tif";
        const std::string file = "d" + std::to_string(n++) + ".tif";
        ASSERT_TRUE(Shell(dir->path(), std::string("gm convert ") + c.gm + " " + whole));
        const Bytes damaged = WithStripsDamaged(dir->At(whole));
        ASSERT_FALSE(damaged.empty());
        WriteBytes(dir->At(file), damaged);
        ::testing::internal::CaptureStderr();
        Bytes ours;
        const codec::Status decoded = Decoded(file, ours);
        const std::int16_t converted = Convert(file, file + ".bmp");
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(decoded, codec::kDamaged);
        EXPECT_EQ(converted, codec::kDamaged);
        EXPECT_EQ(printed, "");
    }
}

}  // namespace
}  // namespace pt
