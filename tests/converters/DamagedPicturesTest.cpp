// Pictures cut short and hostile pictures through every loader of the conversion on
// Linux, for real: the converter libraries (our decoders, Qt's reader), the
// standard loader (Qt's reader), the second loader (GraphicsMagick) and the picture
// conversion over them. Each loader refuses each of them, and Paneltrove.bmp stays as it
// was; the whole files they were cut from are read by every loader.
#include <gtest/gtest.h>

#include <functional>

#include "changer/Converters.h"
#include "changer/ImgAPI.h"
#include "codec/Codec.h"
#include "platform/qt/services/DlLibraryLoader.h"
#include "platform/qt/services/GmFallbackLoader.h"
#include "platform/qt/services/QtPictures.h"
#include "shared/RuntimeError.h"
#include "tests/converters/HostilePictures.h"
#include "tests/converters/TestPictures.h"

namespace pt {
namespace {

using namespace pt::testing;

// What a picture's bytes are made from and how they are cut or damaged.
struct Case {
    const char* name;
    const char* from;                         // made in SetUp
    std::function<Bytes(const Bytes&)> make;  // from the whole file's bytes
    bool gm = true;  // GraphicsMagick reads the whole file (false: not the variant)
    // Who still takes it: the structure check cannot see into a JPEG's coded scan data or
    // a TIFF's compressed strips, which only the decoders find damaged.
    const char* takers = "";
};

std::function<Bytes(const Bytes&)> Share(double share) {
    return [share](const Bytes& b) { return CutAt(b, static_cast<std::size_t>(b.size() * share)); };
}
std::function<Bytes(const Bytes&)> Less(std::size_t bytes) {
    return [bytes](const Bytes& b) { return CutAt(b, b.size() - bytes); };
}
std::function<Bytes(const Bytes&)> Damaged(PngDamage damage) {
    return [damage](const Bytes& b) { return DamagePng(b, damage); };
}

// A TIFF of one strip (little-endian) whose strip's byte count says `share` of what it
// was: its structure whole, its compressed data cut before the strip's end code.
Bytes CutTiffStrip(Bytes tiff, double share) {
    auto u16 = [&](std::size_t at) {
        return unsigned{tiff.at(at)} | unsigned{tiff.at(at + 1)} << 8;
    };
    const std::size_t directory = u16(4) | std::size_t{u16(6)} << 16;
    for (unsigned i = 0; i < u16(directory); ++i) {
        const std::size_t entry = directory + 2 + 12 * std::size_t{i};
        if (u16(entry) != 279 || u16(entry + 4) != 1) continue;  // the one strip's count
        const auto count =
            static_cast<std::uint32_t>((u16(entry + 8) | u16(entry + 10) << 16) * share);
        for (int k = 0; k < 4; ++k) tiff[entry + 8 + k] = static_cast<std::uint8_t>(count >> 8 * k);
    }
    return tiff;
}

class DamagedPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempFolder;
        ASSERT_TRUE(Shell(
            dir->path(),
            "gm convert -size 40x30 gradient:red-blue +noise Uniform -depth 8 PPM:ref.ppm"
            " && gm convert ref.ppm -colors 64 r.gif && gm convert ref.ppm r.png"
            " && gm convert ref.ppm -interlace Line ri.png && gm convert ref.ppm -depth 16 r16.png"
            " && gm convert ref.ppm -resize '5x3!' -colors 4 -interlace Line rip.png"
            " && gm convert ref.ppm BMP3:r.bmp && gm convert ref.ppm -compress LZW r.tif"
            " && gm convert ref.ppm -colors 200 PCX:r8.pcx && gm convert ref.ppm r.jpg"
            " && gm convert ref.ppm -resize '768x512!' PCD:r.pcd"
            " && for s in 16 32; do gm convert ref.ppm -resize ${s}x${s}! -colors 16"
            " i$s.ppm; done && ppmtowinicon i16.ppm i32.ppm > r.ico"));
        WriteBytes(dir->At("p.jpg"), ProgressiveJpeg({64, 48, 10}));
        WriteBytes(dir->At("x.jpg"), WithExtraneousBytes(ReadBytes(dir->At("r.jpg"))));
        WriteBytes(dir->At("rp.ico"), IconOf(ReadBytes(dir->At("r.png")), 40, 30));
        // One scan more than the limit allows at 4096 x 4096.
        const std::uint32_t scans = static_cast<std::uint32_t>(codec::kMaxScanPixels >> 24) + 1;
        WriteBytes(dir->At("scans.jpg"), ProgressiveJpeg({4096, 4096, scans}));
    }
    static void TearDownTestSuite() { delete dir; }

    // Every loader's answer for the file; "" when each refused it, else who took it.
    std::string WhoReads(const std::string& file, bool gif, bool gm) {
        std::string took;
        auto convert = [&](LazyFunction<ConverterFunction>& entry, const char* name) {
            WriteBytes(out, {'o', 'l', 'd'});
            std::string s = file, d = out;
            if (CallConverter(entry, s, d) == 0)
                took += std::string(name) + " ";
            else if (ReadBytes(out) != Bytes{'o', 'l', 'd'})
                took += std::string(name) + "-wrote ";
        };
        convert(converters.autoconv, "autoconv");
        if (gif) convert(converters.fGif2Bmp, "fGif2Bmp");
        try {
            files.LoadPicture(file);
            took += "standard ";
        } catch (const RuntimeError& e) {
            if (e.number() != kInvalidPicture) took += "standard-" + std::to_string(e.number());
        }
        if (gm) {
            std::uintptr_t token = 0;
            gdiplus.Startup(token, {}, nullptr);
            FallbackBitmap bitmap = nullptr;
            if (gdiplus.CreateBitmapFromFile(file, bitmap) == 0) {
                took += "second ";
                gdiplus.DisposeImage(bitmap);
            }
        }
        WriteBytes(out, {'o', 'l', 'd'});
        if (img.ConvertPictureToBitmap(box, file, out) != kConvertLoadFailed)
            took += "conversion ";
        else if (ReadBytes(out) != Bytes{'o', 'l', 'd'})
            took += "conversion-wrote ";
        if (files.IsWholePicture(file)) took += "check ";
        return took;
    }

    static inline TempFolder* dir = nullptr;
    qt::DlLibraryLoader loader;
    Converters converters{loader};
    qt::QtPictureFiles files;
    qt::GmFallbackLoader gdiplus;
    qt::QtPictureFactory factory;
    qt::QtImageBox box;
    ImgAPI img{{files, gdiplus, factory}};
    const std::string out = dir->At("Paneltrove.bmp");
};

TEST_F(DamagedPictures, EveryLoaderRefusesAPictureCutShortOrHostile) {
    const Case cases[] = {
        {"gif cut at 30%", "r.gif", Share(0.3)},
        {"gif cut at 60%", "r.gif", Share(0.6)},
        {"gif cut at 90%", "r.gif", Share(0.9)},
        {"gif without its block terminator", "r.gif", Less(2)},
        {"png cut at half", "r.png", Share(0.5)},
        {"png without its end chunk", "r.png", Less(6)},
        // Whole in their structure, damaged in their pixel data: found only at its end.
        {"png whose last data chunk's checksum does not fit", "r.png",
         Damaged(PngDamage::kChunkChecksum)},
        {"png whose compressed data is damaged at its end", "r.png",
         Damaged(PngDamage::kStreamChecksum)},
        {"png with a filter type that is not one", "r.png", Damaged(PngDamage::kFilterType)},
        {"png whose data lacks its last row", "r.png", Damaged(PngDamage::kRowMissing)},
        {"png whose compressed data stops after the last row", "r.png",
         Damaged(PngDamage::kStreamUnended)},
        {"png whose compressed data holds a row more than its header says", "r.png",
         [](const Bytes&) { return Png(40, 30, 500, 1); }},
        {"bmp cut at half", "r.bmp", Share(0.5)},
        {"bmp without its last byte", "r.bmp", Less(1)},
        {"icon cut at 60%", "r.ico", Share(0.6)},
        {"tiff cut at half", "r.tif", Share(0.5)},
        {"pcx cut in its palette", "r8.pcx", Less(100)},
        {"photo cd cut in its base image", "r.pcd", Share(0.9)},
        {"jpeg cut at half", "p.jpg", Share(0.5)},
        // Whole in their structure, their pixel data cut: what a decoder would fill in.
        {"gif whose first image's data is cut to 30%, its blocks whole", "r.gif",
         [](const Bytes& b) { return CutGifData(b, 0.3); }},
        {"gif whose first image's data lacks its last bytes, its blocks whole", "r.gif",
         [](const Bytes& b) { return CutGifData(b, 0.98); }},
        {"jpeg whose scan is cut at 30%, an end marker after it", "r.jpg",
         [](const Bytes& b) { return CutJpegScan(b, 0.3); }, true, "check "},
        {"jpeg whose scan is cut at 95%, an end marker after it", "r.jpg",
         [](const Bytes& b) { return CutJpegScan(b, 0.95); }, true, "check "},
        {"progressive jpeg whose first scan is cut, an end marker after it", "p.jpg",
         [](const Bytes& b) { return CutJpegScan(b, 0.5); }, true, "check "},
        {"tiff whose strip's data is cut to 30%, its byte count saying so", "r.tif",
         [](const Bytes& b) { return CutTiffStrip(b, 0.3); }, true, "check "},
        {"icon holding a png cut at half", "r.png",
         [](const Bytes& b) { return IconOf(CutAt(b, b.size() / 2), 40, 30); }},
        {"icon holding a png whose data lacks its last row", "r.png",
         [](const Bytes& b) { return IconOf(DamagePng(b, PngDamage::kRowMissing), 40, 30); }},
        {"jpeg of more scans x pixels than the limit", "scans.jpg", Less(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes whole = ReadBytes(dir->At(c.from));
        ASSERT_FALSE(whole.empty());
        const std::string file = dir->At("case.png");  // the name does not matter
        WriteBytes(file, c.make(whole));
        EXPECT_EQ(WhoReads(file, std::string(c.from) == "r.gif", c.gm), c.takers);
    }
}

// A PNG whose pixel data libpng finds damaged, its structure whole: autoconv says so
// (kDamaged, so that no other loader is tried), and says so at once the next time, as the
// verdict is kept for the picture.
TEST_F(DamagedPictures, PngDataThatTheDecoderFindsDamagedIsSaidToBeDamaged) {
    const Bytes png = ReadBytes(dir->At("r.png")), png16 = ReadBytes(dir->At("r16.png"));
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"the stream's checksum broken", DamagePng(png, PngDamage::kStreamChecksum)},
        {"the last data chunk's checksum broken", DamagePng(png, PngDamage::kChunkChecksum)},
        {"a filter type that is not one", DamagePng(png, PngDamage::kFilterType)},
        {"the last row missing", DamagePng(png, PngDamage::kRowMissing)},
        {"the stream not ended", DamagePng(png, PngDamage::kStreamUnended)},
        {"a row more than the header says", Png(40, 30, 500, 1)},
        {"16 bits a sample, the stream's checksum broken",
         DamagePng(png16, PngDamage::kStreamChecksum)},
        {"16 bits a sample, the last row missing", DamagePng(png16, PngDamage::kRowMissing)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir->At("damaged.png");
        WriteBytes(file, c.file);
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::string s = file, d = out;
            EXPECT_EQ(CallConverter(converters.autoconv, s, d), codec::kDamaged);
        }
    }
}

// A GIF whose first image's data is cut, its blocks whole: fGif2Bmp's decoder finds it
// and says so (kDamaged, so that no other loader is tried), the bitmap left as it was.
TEST_F(DamagedPictures, GifDataThatTheDecoderFindsCutIsSaidToBeDamaged) {
    const Bytes gif = ReadBytes(dir->At("r.gif"));
    for (const double share : {0.3, 0.98}) {
        SCOPED_TRACE(share);
        const std::string file = dir->At("damaged.gif");
        WriteBytes(file, CutGifData(gif, share));
        WriteBytes(out, {'o', 'l', 'd'});
        std::string s = file, d = out;
        EXPECT_EQ(CallConverter(converters.fGif2Bmp, s, d), codec::kDamaged);
        EXPECT_EQ(ReadBytes(out), (Bytes{'o', 'l', 'd'}));
    }
}

TEST_F(DamagedPictures, TheWholeFilesAreReadByEveryLoaderThatKnowsTheirFormat) {
    struct Whole {
        const char* file;
        const char* readers;
    };
    // Qt's reader knows neither PCX nor Photo CD, GraphicsMagick not this kind of icon,
    // fGif2Bmp only GIF.
    const Whole wholes[] = {
        {"r.gif", "autoconv fGif2Bmp standard second conversion check "},
        {"r.png", "autoconv standard second conversion check "},
        {"ri.png", "autoconv standard second conversion check "},  // interlaced
        {"rip.png", "autoconv standard second conversion check "},
        {"r.bmp", "autoconv standard second conversion check "},
        {"r.ico", "autoconv standard conversion check "},
        {"r.tif", "autoconv standard second conversion check "},
        {"r8.pcx", "autoconv second conversion check "},
        {"r.pcd", "autoconv second conversion check "},
        {"p.jpg", "autoconv standard second conversion check "},
        {"r.jpg", "autoconv standard second conversion check "},
        // Stray bytes before a marker, as many cameras write: only a warning. The second
        // loader refuses every warning of corrupt data, as its report names only the first
        // of them (stray bytes may come before a damaged scan).
        {"x.jpg", "autoconv standard conversion check "},
        {"rp.ico", "autoconv standard second conversion check "},  // a png inside
    };
    for (const Whole& w : wholes) {
        SCOPED_TRACE(w.file);
        EXPECT_EQ(WhoReads(dir->At(w.file), std::string(w.file) == "r.gif", true), w.readers);
    }
    // A GIF that lacks only its trailer holds its whole first frame.
    const Bytes gif = ReadBytes(dir->At("r.gif"));
    WriteBytes(dir->At("trailer.gif"), CutAt(gif, gif.size() - 1));
    EXPECT_TRUE(files.IsWholePicture(dir->At("trailer.gif")));
}

}  // namespace
}  // namespace pt
