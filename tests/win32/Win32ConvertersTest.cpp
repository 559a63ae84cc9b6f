// The two converter libraries for Windows, loaded by name under Wine as the changer loads
// them: the formats through WIC, the decoders of our own, and the statuses.
#include <gtest/gtest.h>
#include <wincodec.h>

#include <cstring>
#include <functional>

#include "changer/Converters.h"
#include "changer/ImgAPI.h"
#include "codec/Codec.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32LibraryLoader.h"
#include "platform/win32/Win32Pictures.h"
#include "shared/RuntimeError.h"
#include "tests/converters/HostilePictures.h"
#include "tests/converters/PictureFiles.h"
#include "tests/win32/Win32Testing.h"

namespace pt::win32 {
namespace {

using namespace pt::win32::testing;
using namespace pt::testing;

// A 2 × 1 PNM (P6) of a red and a green pixel.
const std::string kPnm("P6\n2 1\n255\n\xff\x00\x00\x00\xff\x00", 17);

// The size and the first pixel (blue, green, red) of a 24-bit bitmap file.
struct Seen {
    int width = 0, height = 0;
    std::string firstPixel;
};

Seen Read(const std::string& bytes) {
    Seen s;
    if (bytes.size() < 57 || bytes.compare(0, 2, "BM") != 0) return s;
    std::int32_t w, h, offset;
    std::memcpy(&offset, bytes.data() + 10, 4);
    std::memcpy(&w, bytes.data() + 18, 4);
    std::memcpy(&h, bytes.data() + 22, 4);
    s.width = w;
    s.height = h < 0 ? -h : h;
    // Bottom-up: the first pixel of the top row is in the last row of the file.
    const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
    const std::size_t top = h > 0 ? static_cast<std::size_t>(offset) + stride * (h - 1) : offset;
    if (top + 3 <= bytes.size()) s.firstPixel = bytes.substr(top, 3);
    return s;
}

// A folder of the Linux side as Wine names it.
std::string OnZ(std::string path) {
    for (char& c : path) c = c == '/' ? '\\' : c;
    return "Z:" + path + "\\";
}

// The pictures made before the run by make_converter_pictures.sh.
std::string Made(const std::string& name) {
    return OnZ(PT_CONVERTER_PICTURES_DIR) + name;
}

// The picture laid by the grey mask over black, as a converter drops the alpha.
Rgb OverBlack(Rgb picture, const Rgb& mask) {
    for (std::size_t i = 0; i < picture.px.size(); ++i)
        picture.px[i] = static_cast<std::uint8_t>((picture.px[i] * mask.px[i] + 127) / 255);
    return picture;
}

// Whether WIC gives the EXIF orientation of the JPEG through its metadata reader.
bool WicReadsOrientation(const std::string& path) {
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool found = false;
    IWICImagingFactory* factory = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICMetadataQueryReader* query = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(factory->CreateDecoderFromFilename(W(path).c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) &&
        SUCCEEDED(frame->GetMetadataQueryReader(&query))) {
        PROPVARIANT value;
        ::PropVariantInit(&value);
        found = SUCCEEDED(query->GetMetadataByName(L"/app1/ifd/{ushort=274}", &value));
        ::PropVariantClear(&value);
    }
    for (IUnknown* p : std::initializer_list<IUnknown*>{query, frame, decoder, factory})
        if (p) p->Release();
    if (SUCCEEDED(com)) ::CoUninitialize();
    return found;
}

// A JPEG with an EXIF block (big-endian) of one entry: the orientation.
void AddOrientation(Bytes& jpeg, std::uint8_t orientation) {
    // clang-format off
    const std::uint8_t exif[] = {
        0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,  // IFD at 8
        0, 1,                                                                    // one entry
        0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, orientation, 0, 0,                        // orientation
        0, 0, 0, 0};
    // clang-format on
    jpeg.insert(jpeg.begin() + 2, std::begin(exif), std::end(exif));
}

class Win32Converters : public ::testing::Test {
protected:
    std::int16_t Convert(LazyFunction<ConverterFunction>& entry, const std::string& source,
                         const char* content) {
        if (content) MakeFile(At(source), content);
        std::string src = At(source), dst = At("out.bmp");
        return CallConverter(entry, src, dst);
    }
    std::string At(const std::string& name) { return temp.path() + "\\" + name; }

    TempFolder temp;
    Win32LibraryLoader loader;
    const std::string folder = OnZ(PT_CONVERTERS_DIR);
    LazyFunction<ConverterFunction> autoconv{loader, folder + kImgConvLibrary, "autoconv"};
    LazyFunction<ConverterFunction> gif2bmp{loader, folder + kGif2BmpLibrary, "fGif2Bmp"};
};

TEST_F(Win32Converters, EachFormatBecomesA24BitBitmapFromTheTopRow) {
    MakeFile(At("red.png"), kPng);
    ASSERT_EQ(Convert(autoconv, "red.png", nullptr), 0);
    Seen s = Read(ContentOf(At("out.bmp")));
    EXPECT_EQ(s.width, 3);
    EXPECT_EQ(s.height, 2);
    EXPECT_EQ(s.firstPixel, std::string("\x00\x00\xff", 3));

    MakeFile(At("blue.gif"), kGif);
    ASSERT_EQ(Convert(gif2bmp, "blue.gif", nullptr), 0);
    EXPECT_EQ(Read(ContentOf(At("out.bmp"))).firstPixel, std::string("\xff\x00\x00", 3));
    // autoconv takes a GIF too, and the formats of our own decoders.
    ASSERT_EQ(Convert(autoconv, "blue.gif", nullptr), 0);
    MakeFile(At("two.pnm"), kPnm);
    ASSERT_EQ(Convert(autoconv, "two.pnm", nullptr), 0);
    s = Read(ContentOf(At("out.bmp")));
    EXPECT_EQ(s.width, 2);
    EXPECT_EQ(s.firstPixel, std::string("\x00\x00\xff", 3));
}

TEST_F(Win32Converters, TheStatusesSayWhatWentWrong) {
    EXPECT_EQ(Convert(autoconv, "missing.png", nullptr), pt::codec::kUnreadable);
    EXPECT_EQ(Convert(autoconv, "text.jpg", "no picture at all"), pt::codec::kUnsupported);
    MakeFile(At("red.png"), kPng);
    EXPECT_EQ(Convert(gif2bmp, "red.png", nullptr), pt::codec::kUnsupported);  // not a GIF
    // A damaged PNG: the mark, then nothing.
    EXPECT_EQ(Convert(autoconv, "cut.png", "\x89PNG\r\n\x1a\n"), pt::codec::kUnreadable);
    EXPECT_FALSE(Exists(At("out.bmp")));
}

TEST_F(Win32Converters, AReadOnlyBitmapIsRefusedWhateverThePictureIs) {
    // As the copy of a bitmap picture refuses it: never silently replaced.
    MakeFile(At("red.png"), kPng);
    MakeFile(At("blue.gif"), kGif);
    MakeFile(At("two.pnm"), kPnm);
    struct Case {
        LazyFunction<ConverterFunction>* entry;
        const char* source;
    } cases[] = {{&autoconv, "red.png"}, {&gif2bmp, "blue.gif"}, {&autoconv, "two.pnm"}};
    const std::string out = At("out.bmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        MakeFile(out, "the previous bitmap");
        ASSERT_TRUE(::SetFileAttributesA(out.c_str(), FILE_ATTRIBUTE_READONLY));
        EXPECT_EQ(Convert(*c.entry, c.source, nullptr), pt::codec::kCannotWrite);
        EXPECT_EQ(ContentOf(out), "the previous bitmap");
        ::SetFileAttributesA(out.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(Convert(*c.entry, c.source, nullptr), 0);
        EXPECT_EQ(ContentOf(out).compare(0, 2, "BM"), 0);
    }
}

TEST_F(Win32Converters, EachWicFormatMatchesThePictureItCameFrom) {
    struct Case {
        const char* name;
        const char* file;
        const char* expected;
        int maxDiff;
        double meanDiff;
        const char* alpha = nullptr;  // the grey mask the file holds as its alpha
        bool gif = false;             // through fGif2Bmp, else autoconv
    };
    const Case cases[] = {
        {"jpeg, baseline", "q90.jpg", "ref.ppm", 40, 2},
        {"icon: the largest of three entries", "m.ico", "i48.ppm", 0, 0},
        {"tiff uncompressed", "n.tif", "ref.ppm", 0, 0},
        {"tiff lzw", "l.tif", "ref.ppm", 0, 0},
        {"png with alpha: laid over black", "alpha.png", "ref.ppm", 1, 0.01, "mask.pgm"},
        {"gif: a frame inside a larger screen, over black", "f.gif", "f.expected.ppm", 0, 0,
         nullptr, true},
        {"gif: a transparent colour, over black", "t.gif", "t.expected.ppm", 0, 0, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = At("out.bmp");
        std::string source = Made(c.file), destination = out;
        ASSERT_EQ(CallConverter(c.gif ? gif2bmp : autoconv, source, destination), 0);
        std::string problem;
        const auto got = ReadBmp24(out, &problem);
        ASSERT_TRUE(got) << problem;
        auto expected = ReadPnm(Made(c.expected));
        ASSERT_TRUE(expected) << c.expected;
        if (c.alpha) {
            const auto mask = ReadPnm(Made(c.alpha));
            ASSERT_TRUE(mask) << c.alpha;
            expected = OverBlack(*expected, *mask);
        }
        EXPECT_EQ(got->width, expected->width);
        EXPECT_EQ(got->height, expected->height);
        const Difference d = Compare(*got, *expected);
        EXPECT_LE(d.max, c.maxDiff);
        EXPECT_LE(d.mean, c.meanDiff);
    }
}

TEST_F(Win32Converters, AnExifTurnedJpegComesOutUpright) {
    struct Case {
        std::uint8_t orientation;
        bool redOnTop;  // the left half, red, turned to the top, else the right one, blue
    };
    for (const Case c : {Case{6, true}, Case{8, false}}) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        Bytes jpeg = ReadBytes(Made("side.jpg"));
        ASSERT_FALSE(jpeg.empty());
        AddOrientation(jpeg, c.orientation);
        WriteBytes(At("turned.jpg"), jpeg);
        if (!WicReadsOrientation(At("turned.jpg")))
            GTEST_SKIP() << "this WIC gives no EXIF orientation of a JPEG through its metadata "
                            "query reader: the picture would come out as stored";
        ASSERT_EQ(Convert(autoconv, "turned.jpg", nullptr), 0);
        const auto got = ReadBmp24(At("out.bmp"), nullptr);
        ASSERT_TRUE(got);
        ASSERT_EQ(got->width, 20);
        ASSERT_EQ(got->height, 40);
        const std::uint8_t* top = got->At(10, 5);
        const std::uint8_t* bottom = got->At(10, 34);
        const std::uint8_t* red = c.redOnTop ? top : bottom;
        const std::uint8_t* blue = c.redOnTop ? bottom : top;
        EXPECT_GT(red[0], 200);
        EXPECT_LT(red[2], 60);
        EXPECT_GT(blue[2], 200);
        EXPECT_LT(blue[0], 60);
    }
}

TEST_F(Win32Converters, DamagedJpegsAreRefusedWithoutABitmap) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> change;
        std::int16_t status;
    };
    const Case cases[] = {
        {"truncated", [](Bytes& b) { b.resize(b.size() / 2); }, pt::codec::kUnreadable},
        {"65500 x 65500 in the header", HugeJpeg, pt::codec::kTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes jpeg = ReadBytes(Made("q90.jpg"));
        ASSERT_FALSE(jpeg.empty());
        c.change(jpeg);
        WriteBytes(At("bad.jpg"), jpeg);
        EXPECT_EQ(Convert(autoconv, "bad.jpg", nullptr), c.status);
        EXPECT_FALSE(Exists(At("out.bmp")));
    }
}

// Pictures cut short and hostile pictures through every loader of the conversion on
// Windows: the two converters (WIC, our decoders), the standard loader
// (OleLoadPicturePath), GDI+ and the picture conversion over them. Each refuses them and
// leaves the bitmap as it was; each file they were cut from is read.
class Win32Loaders : public Win32Converters {
protected:
    // Who took the file: "" when every loader refused it.
    std::string WhoReads(const std::string& file, bool gif) {
        const std::string out = At("Paneltrove.bmp");
        std::string took;
        auto untouched = [&] { return ContentOf(out) == "old"; };
        auto convert = [&](LazyFunction<ConverterFunction>& entry, const char* name) {
            MakeFile(out, "old");
            std::string s = file, d = out;
            if (CallConverter(entry, s, d) == 0)
                took += std::string(name) + " ";
            else if (!untouched())
                took += std::string(name) + "-wrote ";
        };
        convert(autoconv, "autoconv");
        if (gif) convert(gif2bmp, "fGif2Bmp");
        try {
            files.LoadPicture(file);
            took += "standard ";
        } catch (const RuntimeError&) {
        }
        std::uintptr_t token = 0;
        std::uint32_t output = 0;
        if (gdiplus.Startup(token, GdiplusStartupInput{}, &output) == 0) {
            FallbackBitmap bitmap = nullptr;
            if (gdiplus.CreateBitmapFromFile(file, bitmap) == 0) {
                took += "gdiplus ";
                gdiplus.DisposeImage(bitmap);
            }
            gdiplus.Shutdown(token);
        }
        MakeFile(out, "old");
        if (img.ConvertPictureToBitmap(box, file, out) != kConvertLoadFailed)
            took += "conversion ";
        else if (!untouched())
            took += "conversion-wrote ";
        if (files.IsWholePicture(file)) took += "check ";
        return took;
    }

    Win32Api api{loader};
    Win32PictureFiles files{api};
    Win32GdiPlus gdiplus{api};
    Win32PictureFactory factory{api};
    Win32ImageBox box;
    ImgAPI img{{files, gdiplus, factory}};
};

TEST_F(Win32Loaders, EveryLoaderRefusesAPictureCutShortOrHostile) {
    WriteBytes(At("p.jpg"), ProgressiveJpeg({64, 48, 10}));
    // One scan more than the limit allows at 4096 x 4096.
    const auto scans = static_cast<std::uint32_t>(pt::codec::kMaxScanPixels >> 24) + 1;
    WriteBytes(At("scans.jpg"), ProgressiveJpeg({4096, 4096, scans}));
    struct Case {
        const char* name;
        std::string from;
        double share;      // of the file that is kept
        std::size_t less;  // bytes taken off the end besides
    };
    const Case cases[] = {
        {"gif cut at 30%", Made("f.gif"), 0.3, 0},
        {"gif cut at 60%", Made("f.gif"), 0.6, 0},
        {"gif cut at 90%", Made("t.gif"), 0.9, 0},
        {"gif without its block terminator", Made("t.gif"), 1, 2},
        {"png cut at half", Made("alpha.png"), 0.5, 0},
        {"png without its end chunk", Made("alpha.png"), 1, 6},
        {"interlaced png cut at 90%", Made("interlaced.png"), 0.9, 0},
        {"bmp cut at half", Made("r.bmp"), 0.5, 0},
        {"bmp without its last byte", Made("r.bmp"), 1, 1},
        {"jpeg cut at half", Made("q90.jpg"), 0.5, 0},
        {"progressive jpeg without its end", At("p.jpg"), 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes whole = ReadBytes(c.from);
        ASSERT_FALSE(whole.empty());
        const bool gif = c.from.find(".gif") != std::string::npos;
        // The whole file is read, by the converter and GDI+ at least.
        const std::string took = WhoReads(c.from, gif);
        EXPECT_NE(took.find("autoconv "), std::string::npos) << took;
        EXPECT_NE(took.find("gdiplus "), std::string::npos) << took;
        EXPECT_NE(took.find("check "), std::string::npos) << took;
        const auto kept = static_cast<std::size_t>(whole.size() * c.share) - c.less;
        WriteBytes(At("case.png"), CutAt(whole, kept));  // the name does not matter
        EXPECT_EQ(WhoReads(At("case.png"), gif), "");
    }
    EXPECT_EQ(WhoReads(At("scans.jpg"), false), "");
    // Whole in their structure, their pixel data cut: what a decoder would fill in.
    struct Cut {
        const char* name;
        Bytes bytes;
    };
    const Cut cuts[] = {
        {"gif whose first image's data is cut to 30%, its blocks whole",
         CutGifData(ReadBytes(Made("f.gif")), 0.3)},
        {"jpeg whose scan is cut at 30%, an end marker after it",
         CutJpegScan(ReadBytes(Made("q90.jpg")), 0.3)},
        {"icon holding a png cut at half",
         IconOf(CutAt(ReadBytes(Made("alpha.png")), ReadBytes(Made("alpha.png")).size() / 2), 0,
                0)},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.name);
        WriteBytes(At("case.png"), c.bytes);
        EXPECT_EQ(WhoReads(At("case.png"), std::string(c.name).rfind("gif", 0) == 0), "");
    }
    // Whole in their structure, damaged in their pixel data: found only at its end.
    using pt::testing::PngDamage;
    for (const PngDamage damage :
         {PngDamage::kChunkChecksum, PngDamage::kStreamChecksum, PngDamage::kFilterType,
          PngDamage::kRowMissing, PngDamage::kStreamUnended}) {
        SCOPED_TRACE(static_cast<int>(damage));
        WriteBytes(At("case.png"), DamagePng(ReadBytes(Made("alpha.png")), damage));
        EXPECT_EQ(WhoReads(At("case.png"), false), "");
    }
}

}  // namespace
}  // namespace pt::win32
