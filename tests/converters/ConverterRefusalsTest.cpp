// The converter libraries for real on files they must refuse, and on what the changer
// relies on besides the pictures: the destination replaced only by a whole bitmap, EXIF
// orientation, and the run-time errors of a library or entry that is not there.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "changer/Converters.h"
#include "platform/qt/services/DlLibraryLoader.h"
#include "shared/TemporaryFiles.h"
#include "tests/converters/HostilePictures.h"
#include "tests/converters/TestPictures.h"
#include "tests/support/ErrorOf.h"

namespace pt {
namespace {

using namespace pt::testing;

class Refusals : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            Shell(dir.path(),
                  "gm convert -size 40x30 gradient:red-blue +noise Uniform -depth 8 PPM:ref.ppm"
                  " && gm convert ref.ppm r.png && gm convert ref.ppm -quality 90 r.jpg"
                  " && gm convert ref.ppm -compress LZW r.tif && gm convert ref.ppm BMP3:r.bmp"
                  " && gm convert ref.ppm -colors 64 r.gif && gm convert ref.ppm PCX:r.pcx"
                  " && gm convert ref.ppm TGA:r.tga && cp ref.ppm r.pnm"
                  " && gm convert ref.ppm -resize '768x512!' PCD:r.pcd"
                  " && for s in 16 32; do gm convert ref.ppm -resize ${s}x${s}! -colors 16 i$s.ppm;"
                  " done && ppmtowinicon i16.ppm i32.ppm > r.ico"));
    }

    std::int16_t Convert(LazyFunction<ConverterFunction>& entry, const std::string& source,
                         const std::string& destination) {
        std::string s = source, d = destination;
        return CallConverter(entry, s, d);
    }

    // A copy of the file `from`, changed.
    std::string Variant(const std::string& from, const std::string& to,
                        const std::function<void(Bytes&)>& change) {
        Bytes b = ReadBytes(dir.At(from));
        change(b);
        WriteBytes(dir.At(to), b);
        return dir.At(to);
    }

    TempFolder dir;
    qt::DlLibraryLoader loader;
    Converters converters{loader};
};

void Put32BE(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// How many files of the folder have a temporary name.
int TemporaryFilesIn(const std::string& folder) {
    int count = 0;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) count += IsTemporaryFileName(e->d_name);
        ::closedir(d);
    }
    return count;
}

void Truncate(Bytes& b) {
    b.resize(b.size() / 2);
}

// The PNG's header chunk says 100000 x 100000, with a checksum that fits.
void HugePng(Bytes& b) {
    Put32BE(b, 16, 100000);
    Put32BE(b, 20, 100000);
    Put32BE(b, 29, ChunkCrc(b.data() + 12, 17));
}

void HugeLittleEndian16(Bytes& b, std::size_t at) {
    b[at] = b[at + 1] = b[at + 2] = b[at + 3] = 0xFF;
}

TEST_F(Refusals, DamagedTruncatedAndOversizedFilesGiveAStatusQuicklyAndLeaveTheBitmap) {
    struct Row {
        const char* name;
        bool gif;  // through fGif2Bmp, else autoconv
        const char* from;
        std::function<void(Bytes&)> change;
        std::int16_t status;
    };
    const std::vector<Row> rows = {
        {"png truncated", false, "r.png", Truncate, 1},
        {"png over the pixel limit", false, "r.png", HugePng, 3},
        {"png with a broken checksum", false, "r.png", [](Bytes& b) { b[40] ^= 0x55; }, 1},
        {"jpeg truncated", false, "r.jpg", Truncate, 1},
        {"jpeg over the pixel limit", false, "r.jpg", HugeJpeg, 3},
        {"tiff truncated", false, "r.tif", Truncate, 1},
        {"icon truncated", false, "r.ico", Truncate, 1},
        {"bmp truncated", false, "r.bmp", Truncate, 1},
        // Qt's reader refuses so wide a header itself, as damaged.
        {"bmp over the pixel limit", false, "r.bmp",
         [](Bytes& b) {
             HugeLittleEndian16(b, 18);
             b[21] = 0;
         },
         1},
        {"pcx truncated", false, "r.pcx", Truncate, 1},
        {"pcx over the pixel limit", false, "r.pcx", [](Bytes& b) { HugeLittleEndian16(b, 8); }, 3},
        {"tga truncated", false, "r.tga", Truncate, 1},
        {"tga over the pixel limit", false, "r.tga", [](Bytes& b) { HugeLittleEndian16(b, 12); },
         3},
        {"pnm truncated", false, "r.pnm", Truncate, 1},
        {"pnm over the pixel limit", false, "r.pnm",
         [](Bytes& b) {
             const std::string big = "P6\n99999 99999\n255\n";
             b.assign(big.begin(), big.end());
             b.resize(b.size() + 100, 7);
         },
         3},
        {"pcd truncated", false, "r.pcd", Truncate, 1},
        {"no picture at all", false, "r.pnm", [](Bytes& b) { b.assign(100, 'x'); }, 2},
        {"gif truncated", true, "r.gif", Truncate, 1},
        {"gif over the pixel limit", true, "r.gif", [](Bytes& b) { HugeLittleEndian16(b, 6); }, 3},
        {"a png given to gif2bmp", true, "r.png", [](Bytes&) {}, 2},
    };
    const std::string out = dir.At("Paneltrove.bmp");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(out, {'o', 'l', 'd'});
        const std::string source = Variant(row.from, "case.bin", row.change);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Convert(row.gif ? converters.fGif2Bmp : converters.autoconv, source, out),
                  row.status);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(ReadBytes(out), (Bytes{'o', 'l', 'd'}));
        EXPECT_EQ(TemporaryFilesIn(dir.path()), 0);
    }
}

TEST_F(Refusals, TheBitmapReplacesTheOldOneWithoutWritingIntoIt) {
    const std::string out = dir.At("Paneltrove.bmp");
    WriteBytes(out, {'o', 'l', 'd'});
    // The desktop may show the previous bitmap through a second name.
    ASSERT_EQ(::link(out.c_str(), dir.At("shown.bmp").c_str()), 0);
    EXPECT_EQ(Convert(converters.autoconv, dir.At("r.png"), out), 0);
    EXPECT_TRUE(ReadBmp24(out));
    EXPECT_EQ(ReadBytes(dir.At("shown.bmp")), (Bytes{'o', 'l', 'd'}));
}

TEST_F(Refusals, ADestinationThatCannotBeWrittenGivesFour) {
    EXPECT_EQ(Convert(converters.autoconv, dir.At("r.png"), dir.At("no/such/folder/x.bmp")), 4);
    EXPECT_EQ(Convert(converters.autoconv, dir.At("r.pcx"), dir.At("no/such/folder/x.bmp")), 4);
    EXPECT_EQ(Convert(converters.fGif2Bmp, dir.At("r.gif"), dir.At("no/such/folder/x.bmp")), 4);
}

TEST_F(Refusals, AnExifRotatedJpegComesOutUpright) {
    // Left half red, right half blue; the camera says: turn a quarter right to show it.
    ASSERT_TRUE(
        Shell(dir.path(),
              "gm convert -size 20x20 xc:red -size 20x20 xc:blue +append -quality 95 side.jpg"));
    const std::string rotated = Variant("side.jpg", "rotated.jpg", [](Bytes& b) {
        const std::uint8_t exif[] = {
            0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M',
            0,    42,   0, 0,  0,   8,                            // TIFF header, IFD at 8
            0,    1,                                              // one entry
            0x01, 0x12, 0, 3,  0,   0,   0,   1,   0, 6, 0,   0,  // orientation 6
            0,    0,    0, 0};
        b.insert(b.begin() + 2, std::begin(exif), std::end(exif));
    });
    ASSERT_EQ(Convert(converters.autoconv, rotated, dir.At("up.bmp")), 0);
    const auto got = ReadBmp24(dir.At("up.bmp"));
    ASSERT_TRUE(got);
    ASSERT_EQ(got->width, 20);
    ASSERT_EQ(got->height, 40);
    const std::uint8_t* top = got->At(10, 5);
    const std::uint8_t* bottom = got->At(10, 34);
    EXPECT_GT(top[0], 200);  // red on top
    EXPECT_LT(top[2], 60);
    EXPECT_GT(bottom[2], 200);  // blue below
    EXPECT_LT(bottom[0], 60);
}

TEST_F(Refusals, AMissingLibraryOrEntryRaisesTheRuntimeErrorAtTheFirstCall) {
    auto errorOf = [&](LazyFunction<ConverterFunction> entry) {
        return ErrorOf([&] { Convert(entry, dir.At("r.png"), dir.At("x.bmp")); });
    };
    EXPECT_EQ(errorOf({loader, "libnothere.so", "autoconv"}), kDllLoadError);
    EXPECT_EQ(errorOf({loader, kImgConvLibrary, "nothere"}), kDllEntryNotFound);
    EXPECT_EQ(errorOf({loader, kGif2BmpLibrary, "autoconv"}), kDllEntryNotFound);
    EXPECT_EQ(errorOf({loader, kImgConvLibrary, "autoconv"}), 0);  // found by its bare name
}

}  // namespace
}  // namespace pt
