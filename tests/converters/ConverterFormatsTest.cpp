// The two converter libraries for real, bound by name next to this program: a table of
// variants per decoder, made with gm and netpbm (and our sample writers for what they do
// not write), each bitmap compared with the picture it came from.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <functional>

#include "changer/Converters.h"
#include "converters/samples/SampleWriters.h"
#include "platform/qt/services/DlLibraryLoader.h"
#include "platform/qt/services/QtPictures.h"
#include "tests/converters/TestPictures.h"

namespace pt {
namespace {

using namespace pt::testing;

// gm's palette files may hold colours a little off the picture they came from: those
// rows compare with gm's own decoding of the file ("").

// The reference pictures, made once: a 67x45 picture (odd width, so rows are padded),
// its grey and two-colour forms, reduced palettes, and the Photo CD sizes.
const TempFolder& References() {
    static TempFolder dir;
    static const bool made = Shell(
        dir.path(),
        "gm convert -size 67x45 gradient:red-blue -fill yellow -draw 'rectangle 3,3 20,12'"
        " -fill green -draw 'circle 50,30 55,36' -fill white -draw 'rectangle 30,5 40,40'"
        " -depth 8 PPM:ref.ppm"
        " && ppmtopgm ref.ppm > ref.pgm && pamditherbw -threshold ref.pgm | pamtopnm > ref.pbm"
        " && pnmquant 200 ref.ppm > q200.ppm && pnmquant 16 ref.ppm > q16.ppm"
        " && pnmquant 8 ref.ppm > q8.ppm && pnmquant 4 ref.ppm > q4.ppm"
        " && gm convert ref.ppm -resize '768x512!' -depth 8 PPM:ref768.ppm"
        " && gm convert ref.ppm -rotate 90 -resize '512x768!' -depth 8 PPM:ref512.ppm");
    EXPECT_TRUE(made) << "the reference pictures could not be made in " << dir.path();
    return dir;
}

using Maker = std::function<bool(const std::string& dir)>;

Maker Sh(std::string command) {
    return [command](const std::string& dir) { return Shell(dir, command); };
}

QImage Picture(const std::string& dir, const char* name) {
    return QImage(QString::fromStdString(dir + "/" + name));
}

struct Variant {
    const char* name;
    const char* file;  // made in the folder of the references
    Maker make;
    const char* expected;  // the picture the bitmap must match; "" for gm's decoding of the file
    int maxDiff = 0;
    double meanDiff = 0;
    bool gmAgrees = true;  // gm decodes the made file to the expected picture too
};

class ConverterTest : public ::testing::Test {
protected:
    std::int16_t Convert(LazyFunction<ConverterFunction>& entry, const std::string& source,
                         const std::string& destination) {
        std::string s = source, d = destination;
        return CallConverter(entry, s, d);
    }

    void CheckVariants(LazyFunction<ConverterFunction>& entry, const std::vector<Variant>& rows) {
        const std::string& d = References().path();
        for (const Variant& v : rows) {
            SCOPED_TRACE(v.name);
            if (v.make) {
                ASSERT_TRUE(v.make(d)) << "could not make " << v.file;
            }
            const std::string out = std::string(v.file) + ".bmp";
            ASSERT_EQ(Convert(entry, d + "/" + v.file, d + "/" + out), 0);
            std::string problem;
            const auto got = ReadBmp24(d + "/" + out, &problem);
            ASSERT_TRUE(got) << problem;
            const std::string expectedFile = *v.expected ? v.expected : v.file;
            const auto expected = DecodeWithGm(d, expectedFile);
            ASSERT_TRUE(expected) << "gm cannot decode " << expectedFile;
            const Difference diff = Compare(*got, *expected);
            EXPECT_EQ(got->width, expected->width);
            EXPECT_EQ(got->height, expected->height);
            EXPECT_LE(diff.max, v.maxDiff);
            EXPECT_LE(diff.mean, v.meanDiff);
            if (*v.expected && v.gmAgrees) {
                const auto gm = DecodeWithGm(d, v.file);
                ASSERT_TRUE(gm);
                EXPECT_LE(Compare(*gm, *expected).mean, std::max(v.meanDiff, 0.5) * 2)
                    << "gm reads the made file differently: the test file is off";
            }
        }
    }

    qt::DlLibraryLoader loader;
    Converters converters{loader};
};

TEST_F(ConverterTest, PcxVariants) {
    CheckVariants(
        converters.autoconv,
        {
            {"24-bit, gm", "g24.pcx", Sh("gm convert ref.ppm PCX:g24.pcx"), "ref.ppm"},
            {"palette, gm", "g8.pcx", Sh("gm convert q200.ppm -type Palette PCX:g8.pcx"), ""},
            {"two colours, gm", "g1.pcx", Sh("gm convert ref.pbm PCX:g1.pcx"), "ref.pbm"},
            {"24-bit, netpbm", "n24.pcx", Sh("ppmtopcx -24bit ref.ppm > n24.pcx"), "ref.ppm"},
            {"256 colours, netpbm", "n8.pcx", Sh("ppmtopcx -8bit q200.ppm > n8.pcx"), "q200.ppm"},
            {"16 colours in four planes", "n16.pcx", Sh("ppmtopcx q16.ppm > n16.pcx"), "q16.ppm"},
            {"16 colours packed", "n16p.pcx", Sh("ppmtopcx -packed q16.ppm > n16p.pcx"), "q16.ppm"},
            {"8 colours in three planes", "n8c.pcx", Sh("ppmtopcx q8.ppm > n8c.pcx"), "q8.ppm"},
            {"4 colours in two planes", "n4.pcx", Sh("ppmtopcx q4.ppm > n4.pcx"), "q4.ppm"},
            {"4 colours packed", "n4p.pcx", Sh("ppmtopcx -packed q4.ppm > n4p.pcx"), "q4.ppm"},
            {"two colours, netpbm", "n1.pcx", Sh("ppmtopcx ref.pbm > n1.pcx"), "ref.pbm"},
            {"24-bit, our writer", "w24.pcx",
             [](const std::string& d) {
                 return samples::WritePcx(Picture(d, "ref.ppm"), d + "/w24.pcx");
             },
             "ref.ppm"},
        });
}

TEST_F(ConverterTest, TgaVariants) {
    auto ours = [](const char* file, samples::TgaOptions o) -> Maker {
        return [=](const std::string& d) {
            return samples::WriteTga(Picture(d, "ref.ppm"), o, d + "/" + file);
        };
    };
    CheckVariants(
        converters.autoconv,
        {
            {"true colour, gm", "g24.tga", Sh("gm convert ref.ppm TGA:g24.tga"), "ref.ppm"},
            {"32-bit, gm", "g32.tga", Sh("gm convert ref.ppm -type TrueColorMatte TGA:g32.tga"),
             "ref.ppm"},
            {"grey, gm", "gg.tga", Sh("gm convert ref.pgm TGA:gg.tga"), "ref.pgm"},
            {"palette, gm", "gp.tga", Sh("gm convert q200.ppm -type Palette TGA:gp.tga"), ""},
            // netpbm stores the rows from the bottom up, which GraphicsMagick 1.3.45 (Debian
            // 13) reads upside down; netpbm's own tgatoppm reads them as the picture, as ours
            // does: gm is no witness for these files.
            {"true colour runs, netpbm", "nr.tga", Sh("pamtotga -rgb ref.ppm > nr.tga"), "ref.ppm",
             0, 0, /*gmAgrees=*/false},
            {"true colour plain, netpbm", "np.tga", Sh("pamtotga -rgb -norle ref.ppm > np.tga"),
             "ref.ppm", 0, 0, /*gmAgrees=*/false},
            {"palette runs, netpbm", "ncr.tga", Sh("pamtotga -cmap q200.ppm > ncr.tga"), "q200.ppm",
             0, 0, /*gmAgrees=*/false},
            {"palette plain, netpbm", "ncp.tga", Sh("pamtotga -cmap -norle q200.ppm > ncp.tga"),
             "q200.ppm", 0, 0, /*gmAgrees=*/false},
            {"grey runs, netpbm", "ngr.tga", Sh("pamtotga -mono ref.pgm > ngr.tga"), "ref.pgm", 0,
             0,
             /*gmAgrees=*/false},
            {"16-bit, origin at the top, our writer", "w16.tga",
             ours("w16.tga", {16, false, true, false}), "ref.ppm", 7, 4},
            {"32-bit runs, origin at the top, our writer", "w32.tga",
             ours("w32.tga", {32, true, true, false}), "ref.ppm"},
            {"24-bit right to left, our writer", "wrl.tga",
             ours("wrl.tga", {24, false, false, true}), "ref.ppm", 0, 0, /*gmAgrees=*/false},
        });
}

TEST_F(ConverterTest, PnmVariants) {
    CheckVariants(
        converters.autoconv,
        {
            {"P6 raw colour", "ref.ppm", nullptr, "ref.ppm"},
            {"P3 plain colour", "p3.pnm", Sh("pnmtoplainpnm ref.ppm > p3.pnm"), "ref.ppm"},
            {"P5 raw grey", "ref.pgm", nullptr, "ref.pgm"},
            {"P2 plain grey", "p2.pnm", Sh("pnmtoplainpnm ref.pgm > p2.pnm"), "ref.pgm"},
            {"P4 raw bits", "ref.pbm", nullptr, "ref.pbm"},
            {"P1 plain bits", "p1.pnm", Sh("pnmtoplainpnm ref.pbm > p1.pnm"), "ref.pbm"},
            {"16-bit samples", "p16.pnm", Sh("pamdepth 65535 ref.ppm > p16.pnm"), "ref.ppm"},
            {"maxval 15", "p15.pnm", Sh("pamdepth 15 ref.ppm > p15.pnm"), "", 1, 0.5},
            {"comments in the header", "pc.pnm",
             Sh("{ printf 'P6\\n# made by a test\\n67 # width\\n# height next\\n45\\n255\\n';"
                " tail -c 9045 ref.ppm; } > pc.pnm"),
             "ref.ppm"},
        });
}

TEST_F(ConverterTest, PhotoCdVariants) {
    auto ours = [](const char* file, const char* from, int rotation) -> Maker {
        return [=](const std::string& d) {
            return samples::WritePcd(Picture(d, from), rotation, d + "/" + file);
        };
    };
    // The pac codes colour at half resolution: compared on the mean.
    CheckVariants(converters.autoconv,
                  {
                      {"landscape, gm", "gl.pcd", Sh("gm convert ref768.ppm PCD:gl.pcd"),
                       "ref768.ppm", 255, 8},
                      {"portrait, gm", "gp.pcd", Sh("gm convert ref512.ppm PCD:gp.pcd"),
                       "ref512.ppm", 255, 8},
                      {"as stored, our writer", "w0.pcd", ours("w0.pcd", "ref768.ppm", 0),
                       "ref768.ppm", 255, 8},
                      {"turned left, our writer", "w1.pcd", ours("w1.pcd", "ref512.ppm", 1),
                       "ref512.ppm", 255, 8},
                      // gm leaves a half turn as stored.
                      {"half turn, our writer", "w2.pcd", ours("w2.pcd", "ref768.ppm", 2),
                       "ref768.ppm", 255, 8,
                       /*gmAgrees=*/false},
                      {"turned right, our writer", "w3.pcd", ours("w3.pcd", "ref512.ppm", 3),
                       "ref512.ppm", 255, 8},
                  });
}

TEST_F(ConverterTest, QtReadFormats) {
    CheckVariants(
        converters.autoconv,
        {
            {"jpeg quality 90", "q90.jpg", Sh("gm convert ref.ppm -quality 90 q90.jpg"), "", 24, 1},
            {"jpeg grey", "gg.jpg", Sh("gm convert ref.pgm gg.jpg"), "", 24, 1},
            {"jpeg progressive", "pr.jpg", Sh("gm convert ref.ppm -interlace Line pr.jpg"), "", 24,
             1},
            {"jpeg from netpbm", "n.jpg", Sh("pnmtojpeg ref.ppm > n.jpg"), "", 24, 1},
            {"jpeg with stray bytes before a marker", "stray.jpg",
             Sh("{ head -c 20 q90.jpg; printf xyz; tail -c +21 q90.jpg; } > stray.jpg"), "q90.jpg",
             24, 1,
             /*gmAgrees=*/false},
            {"png 24-bit", "r24.png", Sh("gm convert ref.ppm r24.png"), "ref.ppm"},
            {"png palette", "p8.png", Sh("gm convert q16.ppm PNG8:p8.png"), "q16.ppm"},
            {"png grey", "g.png", Sh("pnmtopng ref.pgm > g.png"), "ref.pgm"},
            {"png two colours", "b.png", Sh("pnmtopng ref.pbm > b.png"), "ref.pbm"},
            {"png 16-bit", "r48.png", Sh("pamdepth 65535 ref.ppm | pnmtopng > r48.png"), "ref.ppm"},
            {"png interlaced", "il.png", Sh("pnmtopng -interlace ref.ppm > il.png"), "ref.ppm"},
            {"png with alpha, opaque", "a.png", Sh("gm convert ref.ppm PNG32:a.png"), "ref.ppm"},
            {"tiff plain", "n.tif", Sh("gm convert ref.ppm -compress None n.tif"), "ref.ppm"},
            {"tiff lzw", "l.tif", Sh("gm convert ref.ppm -compress LZW l.tif"), "ref.ppm"},
            {"tiff deflate", "z.tif", Sh("gm convert ref.ppm -compress Zip z.tif"), "ref.ppm"},
            {"tiff packbits", "pb.tif", Sh("gm convert ref.ppm -compress RLE pb.tif"), "ref.ppm"},
            {"tiff jpeg", "j.tif", Sh("gm convert ref.ppm -compress JPEG j.tif"), "", 24, 1},
            {"tiff grey", "g.tif", Sh("gm convert ref.pgm g.tif"), "ref.pgm"},
            {"tiff palette", "p.tif", Sh("gm convert q16.ppm -type Palette p.tif"), "q16.ppm"},
            {"tiff 16-bit", "w.tif", Sh("gm convert ref.ppm -depth 16 w.tif"), "ref.ppm"},
            {"tiff from netpbm", "nt.tif", Sh("pnmtotiff ref.ppm > nt.tif"), "ref.ppm"},
            {"bmp 24-bit", "b24.bmp", Sh("gm convert ref.ppm BMP3:b24.bmp"), "ref.ppm"},
            {"bmp 8-bit", "b8.bmp", Sh("ppmtobmp q200.ppm > b8.bmp"), "q200.ppm"},
            {"gif", "g.gif", Sh("gm convert q200.ppm g.gif"), ""},
            {"icon: the largest of three entries", "m.ico",
             Sh("for s in 16 48 32; do gm convert q16.ppm -filter Point -resize ${s}x${s}! "
                "i$s.ppm; done"
                " && ppmtowinicon i16.ppm i48.ppm i32.ppm > m.ico"),
             "i48.ppm", 0, 0, /*gmAgrees=*/false},
            {"a PNG named .JPG", "Png.JPG", Sh("cp r24.png Png.JPG"), "ref.ppm"},
        });
}

// autoconv decodes PNG itself (libpng); the standard loader reads it with Qt: their
// bitmaps are the same to the byte in every colour type, bit depth, interlacing and kind of
// transparency (laid over black).
TEST_F(ConverterTest, PngPixelsAreThoseOfTheStandardLoaderInEveryVariant) {
    const std::string& d = References().path();
    // Samples of 16 bits that are not bytes widened (every low byte), for the rounding.
    ASSERT_TRUE(Shell(d,
                      "gm convert -size 67x45 gradient:white-black -depth 8 PGM:mask.pgm"
                      " && gm convert -size 67x45 gradient:white-black -depth 16 PGM:mask16.pgm"
                      " && gm convert -size 67x45 gradient:red-blue -fill yellow"
                      " -draw 'rectangle 3,3 20,12' -depth 16 PPM:ref16.ppm"));
    struct Png {
        const char* name;
        const char* make;  // writes v.png
    };
    const Png variants[] = {
        {"grey 1 bit", "pnmtopng ref.pbm"},
        {"grey 2 bits", "pamdepth 3 ref.pgm | pnmtopng"},
        {"grey 4 bits", "pamdepth 15 ref.pgm | pnmtopng"},
        {"grey 8 bits", "pnmtopng ref.pgm"},
        {"grey 16 bits", "pamdepth 65535 ref.pgm | pnmtopng"},
        {"grey, a transparent grey", "pnmtopng -transparent =gray50 ref.pgm"},
        {"grey and alpha", "pnmtopng -alpha=mask.pgm ref.pgm"},
        {"rgb 8 bits", "pnmtopng ref.ppm"},
        {"rgb 16 bits", "pamdepth 65535 ref.ppm | pnmtopng"},
        {"rgb, a transparent colour", "pnmtopng -transparent =yellow ref.ppm"},
        {"rgb and alpha", "pnmtopng -alpha=mask.pgm ref.ppm"},
        {"rgb and alpha, 16 bits", "pamdepth 65535 ref.ppm | pnmtopng -alpha=mask.pgm"},
        {"grey 16 bits, every low byte", "ppmtopgm ref16.ppm | pnmtopng"},
        {"grey and alpha 16 bits, every low byte",
         "ppmtopgm ref16.ppm | pnmtopng -alpha=mask16.pgm"},
        {"rgb 16 bits, every low byte", "pnmtopng ref16.ppm"},
        {"rgb and alpha 16 bits, every low byte", "pnmtopng -alpha=mask16.pgm ref16.ppm"},
        {"rgb and alpha 16 bits interlaced", "pnmtopng -interlace -alpha=mask16.pgm ref16.ppm"},
        {"palette 2 bits", "pnmtopng q4.ppm"},
        {"palette 4 bits", "pnmtopng q16.ppm"},
        {"palette 8 bits", "pnmtopng q200.ppm"},
        {"palette, a transparent entry", "pnmtopng -transparent =yellow q16.ppm"},
        {"palette and alpha", "pnmtopng -alpha=mask.pgm q16.ppm"},
        {"rgb interlaced", "pnmtopng -interlace ref.ppm"},
        {"palette interlaced, a transparent entry",
         "pnmtopng -interlace -transparent =yellow q8.ppm"},
        {"grey and alpha interlaced", "pnmtopng -interlace -alpha=mask.pgm ref.pgm"},
        {"rgb and alpha interlaced", "pnmtopng -interlace -alpha=mask.pgm ref.ppm"},
    };
    qt::QtPictureFiles files;
    for (const Png& v : variants) {
        SCOPED_TRACE(v.name);
        ASSERT_TRUE(Shell(d, std::string(v.make) + " > v.png 2>/dev/null"));
        files.SavePicture(files.LoadPicture(d + "/v.png"), d + "/standard.bmp");
        ASSERT_EQ(Convert(converters.autoconv, d + "/v.png", d + "/v.bmp"), 0);
        const auto got = ReadBmp24(d + "/v.bmp"), expected = ReadBmp24(d + "/standard.bmp");
        ASSERT_TRUE(got && expected);
        EXPECT_EQ(got->width, expected->width);
        EXPECT_EQ(got->height, expected->height);
        EXPECT_TRUE(got->px == expected->px) << "max " << Compare(*got, *expected).max;
    }

    // The transparent colour of a picture of 16 bits a sample: Qt's reader makes other
    // colours partly transparent too, so the pixels are those of the same picture without
    // it, the transparent colour black.
    ASSERT_TRUE(Shell(d,
                      "pnmtopng ref16.ppm > opaque.png"
                      " && pnmtopng -transparent =yellow ref16.ppm > keyed.png"));
    ASSERT_EQ(Convert(converters.autoconv, d + "/opaque.png", d + "/opaque.bmp"), 0);
    ASSERT_EQ(Convert(converters.autoconv, d + "/keyed.png", d + "/keyed.bmp"), 0);
    const auto opaque = ReadBmp24(d + "/opaque.bmp"), keyed = ReadBmp24(d + "/keyed.bmp");
    ASSERT_TRUE(opaque && keyed);
    Rgb expected = *opaque;
    int keyedPixels = 0;
    for (std::size_t i = 0; i < expected.px.size(); i += 3) {
        if (expected.px[i] == 255 && expected.px[i + 1] == 255 && expected.px[i + 2] == 0) {
            expected.px[i] = expected.px[i + 1] = 0;
            ++keyedPixels;
        }
    }
    EXPECT_EQ(keyedPixels, 18 * 10);
    EXPECT_TRUE(keyed->px == expected.px) << "max " << Compare(*keyed, expected).max;
}

TEST_F(ConverterTest, GifVariants) {
    CheckVariants(
        converters.fGif2Bmp,
        {
            {"gm", "a.gif", Sh("gm convert q200.ppm a.gif"), ""},
            {"gm interlaced", "i.gif", Sh("gm convert q200.ppm -interlace Line i.gif"), ""},
            {"netpbm", "n.gif", Sh("pamtogif q200.ppm > n.gif"), "q200.ppm"},
            {"netpbm interlaced", "ni.gif", Sh("pamtogif -interlace q200.ppm > ni.gif"),
             "q200.ppm"},
            {"two colours", "b.gif", Sh("pamtogif ref.pbm > b.gif"), "ref.pbm"},
            {"the first frame of an animation", "anim.gif",
             Sh("gm convert -delay 10 q200.ppm q16.ppm ref.pbm anim.gif"), ""},
            {"a transparent colour, over black", "t.gif",
             Sh("pamtogif -transparent=yellow q16.ppm > t.gif"
                " && gm convert t.gif -background black -flatten -depth 8 PPM:t.expected.ppm"),
             "t.expected.ppm", 0, 0, /*gmAgrees=*/false},
            {"a frame inside a larger screen", "f.gif",
             Sh("gm convert q200.ppm -crop 40x30+5+5 +repage small.ppm"
                " && gm convert small.ppm -page 90x60+10+5 f.gif"
                " && gm convert -size 90x60 xc:black black.ppm"
                " && gm composite -geometry +10+5 small.ppm black.ppm -depth 8 PPM:f.expected.ppm"),
             "f.expected.ppm", 0, 0, /*gmAgrees=*/false},
            {"our writer", "w.gif",
             [](const std::string& d) {
                 return samples::WriteGif(Picture(d, "ref.ppm"), d + "/w.gif");
             },
             ""},
        });
}

}  // namespace
}  // namespace pt
