// The converters' portable module on hand-made files: format marks, the bitmap writer,
// the variants of our own decoders that tools do not make, and refusals without
// allocating.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/BmpWriter.h"
#include "codec/ByteReader.h"
#include "codec/Complete.h"
#include "codec/Decoders.h"
#include "codec/PhotoYcc.h"
#include "codec/Sniff.h"
#include "shared/TemporaryFiles.h"
#include "tests/converters/HostilePictures.h"
#include "tests/support/Bitmap.h"
#include "tests/support/TempFolder.h"

namespace pt::codec {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Collects the rows in memory, BGR, and counts how each row was put.
class MemorySink : public ImageSink {
public:
    Status Begin(std::uint32_t w, std::uint32_t h) override {
        began = true;
        width = w;
        height = h;
        pixels.assign(std::size_t{w} * h * 3, 0);
        puts.assign(h, 0);
        row.assign(std::size_t{w} * 3, 0);
        return kOk;
    }
    std::uint8_t* Row() override { return row.data(); }
    Status PutRow(std::uint32_t y) override {
        std::memcpy(pixels.data() + std::size_t{y} * width * 3, row.data(), row.size());
        ++puts[y];
        return kOk;
    }
    // The pixel as "B,G,R".
    std::string At(std::uint32_t x, std::uint32_t y) const {
        const std::uint8_t* p = pixels.data() + (std::size_t{y} * width + x) * 3;
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    }
    bool began = false;
    std::uint32_t width = 0, height = 0;
    Bytes pixels, row;
    std::vector<int> puts;
};

Status Decode(const Bytes& file, MemorySink& sink) {
    MemorySource source(file.data(), file.size());
    ByteReader in(source, 16);  // a small buffer, so that reads cross refills
    return DecodeOwnFormat(SniffFormat(in), in, sink);
}

Bytes Text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}
// A literal's every byte, NULs inside it included (not its closing NUL).
template <std::size_t N>
Bytes Text(const char (&s)[N]) {
    return Text(std::string_view(s, N - 1));
}

void Append(Bytes& b, std::initializer_list<int> bytes) {
    for (int v : bytes) b.push_back(static_cast<std::uint8_t>(v));
}

Bytes TgaHeader(int type, int width, int height, int depth, int descriptor, int mapType = 0,
                int mapFirst = 0, int mapLength = 0, int mapBits = 0) {
    Bytes b;
    Append(b, {0, mapType, type, mapFirst & 255, mapFirst >> 8, mapLength & 255, mapLength >> 8,
               mapBits, 0, 0, 0, 0, width & 255, width >> 8, height & 255, height >> 8, depth,
               descriptor});
    return b;
}

Bytes PcxHeader(int bits, int planes, int width, int height, int bytesPerLine, int encoding = 1) {
    Bytes b(128, 0);
    b[0] = 0x0A;
    b[1] = 5;
    b[2] = static_cast<std::uint8_t>(encoding);
    b[3] = static_cast<std::uint8_t>(bits);
    b[8] = static_cast<std::uint8_t>(width - 1);
    b[9] = static_cast<std::uint8_t>((width - 1) >> 8);
    b[10] = static_cast<std::uint8_t>(height - 1);
    b[11] = static_cast<std::uint8_t>((height - 1) >> 8);
    b[65] = static_cast<std::uint8_t>(planes);
    b[66] = static_cast<std::uint8_t>(bytesPerLine);
    b[67] = static_cast<std::uint8_t>(bytesPerLine >> 8);
    return b;
}

// An image pac whose stored base image is white in its top-left quarter, black elsewhere.
Bytes PcdPac(int rotation) {
    Bytes b(static_cast<std::size_t>(kPcdBaseOffset + PcdImageBytes(768, 512)), 0);
    std::memcpy(b.data() + kPcdMarkOffset, "PCD_IPI", 7);
    b[kPcdRotationOffset] = static_cast<std::uint8_t>(rotation);
    std::uint8_t* p = b.data() + kPcdBaseOffset;
    for (int y = 0; y < 512; y += 2, p += 3 * 768) {
        for (int x = 0; x < 768; ++x) p[x] = p[768 + x] = (x < 384 && y < 256) ? 255 : 0;
        std::memset(p + 2 * 768, 156, 384);
        std::memset(p + 2 * 768 + 384, 137, 384);
    }
    return b;
}

TEST(Sniff, TheFileOwnBytesNameTheFormat) {
    struct Row {
        Bytes head;
        PictureFormat format;
    };
    Bytes pcd(0x800 + 8, 0);
    std::memcpy(pcd.data() + 0x800, "PCD_IPI", 7);
    Bytes pcx = PcxHeader(8, 1, 4, 4, 4);
    const std::vector<Row> rows = {
        {Text("\x89PNG\r\n\x1a\n...."), PictureFormat::kPng},
        {{0xFF, 0xD8, 0xFF, 0xE0}, PictureFormat::kJpeg},
        {Text("GIF89a......"), PictureFormat::kGif},
        {Text("GIF87a......"), PictureFormat::kGif},
        {Text(std::string("BM") + std::string(30, '\0')), PictureFormat::kBmp},
        {Text(std::string("II*\0", 4)), PictureFormat::kTiff},
        {Text(std::string("MM\0*", 4)), PictureFormat::kTiff},
        {{0, 0, 1, 0, 2, 0}, PictureFormat::kIco},
        {pcd, PictureFormat::kPcd},
        {pcx, PictureFormat::kPcx},
        {Text("P6\n1 1\n255\n"), PictureFormat::kPnm},
        {Text("P1 # bits\n"), PictureFormat::kPnm},
        {TgaHeader(2, 4, 4, 24, 0), PictureFormat::kTga},
        {TgaHeader(9, 4, 4, 8, 0, 1, 0, 2, 24), PictureFormat::kTga},
        {TgaHeader(7, 4, 4, 24, 0), PictureFormat::kUnknown},
        {TgaHeader(2, 0, 4, 24, 0), PictureFormat::kUnknown},
        {Text("just some text, no picture"), PictureFormat::kUnknown},
        {Text("P7\n"), PictureFormat::kUnknown},
        {{}, PictureFormat::kUnknown},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FormatName(SniffFormat(row.head.data(), row.head.size())), FormatName(row.format))
            << std::string(row.head.begin(),
                           row.head.begin() + std::min<std::size_t>(row.head.size(), 8));
    }
}

class BmpFileTest : public ::testing::Test {
protected:
    Bytes Content() {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    testing::TempFolder dir{"pt-bmp-"};
    const std::string path = dir.At("Paneltrove.bmp");
};

TEST_F(BmpFileTest, RowsGoBottomUpPaddedToFourBytesAfterTheTwoHeaders) {
    for (std::uint32_t width : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(width);
        BmpFile bmp(path);
        ASSERT_EQ(bmp.Begin(width, 2), kOk);
        // The top row first, as most decoders deliver them.
        for (std::uint32_t y = 0; y < 2; ++y) {
            std::memset(bmp.Row(), y == 0 ? 0x11 : 0x22, width * 3);
            ASSERT_EQ(bmp.PutRow(y), kOk);
        }
        ASSERT_EQ(bmp.Commit(), kOk);
        const Bytes b = Content();
        const std::uint32_t stride = (width * 3 + 3) / 4 * 4;
        ASSERT_EQ(b.size(), 54 + 2 * stride);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(U32LE(&b[2]), b.size());
        EXPECT_EQ(U32LE(&b[10]), 54u);
        EXPECT_EQ(U32LE(&b[14]), 40u);
        EXPECT_EQ(U32LE(&b[18]), width);
        EXPECT_EQ(U32LE(&b[22]), 2u);  // positive: bottom-up
        EXPECT_EQ(U16LE(&b[26]), 1);
        EXPECT_EQ(U16LE(&b[28]), 24);
        EXPECT_EQ(U32LE(&b[30]), 0u);
        EXPECT_EQ(U32LE(&b[34]), 2 * stride);
        EXPECT_EQ(b[54], 0x22);  // the bottom row stands first
        EXPECT_EQ(b[54 + stride], 0x11);
        for (std::uint32_t i = width * 3; i < stride; ++i) EXPECT_EQ(b[54 + i], 0) << i;
    }
}

TEST_F(BmpFileTest, TheOldFileStaysUntilTheNewOneIsCompleteAndThenIsReplaced) {
    std::ofstream(path) << "the previous bitmap";
    {
        BmpFile unfinished(path);
        ASSERT_EQ(unfinished.Begin(2, 2), kOk);
        // The rows go to a file that a run knows for a leftover of a killed conversion.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        ASSERT_EQ(names.size(), 2u);
        EXPECT_TRUE(IsTemporaryFileName(names[0] == "Paneltrove.bmp" ? names[1] : names[0]));
        ASSERT_EQ(unfinished.PutRow(0), kOk);
        EXPECT_EQ(unfinished.Commit(), kUnreadable);  // a row is missing
    }
    {
        BmpFile abandoned(path);
        ASSERT_EQ(abandoned.Begin(2, 1), kOk);
        ASSERT_EQ(abandoned.PutRow(0), kOk);
    }
    const Bytes kept = Content();
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "the previous bitmap");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    BmpFile bmp(path);
    ASSERT_EQ(bmp.Begin(1, 1), kOk);
    ASSERT_EQ(bmp.PutRow(0), kOk);
    ASSERT_EQ(bmp.Commit(), kOk);
    EXPECT_EQ(Content().size(), 58u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(BmpFileTest, RowsInEitherOrderLandInTheirPlacesAcrossBatches) {
    // 2,000 pixels wide: 6,000 bytes a row, so 100 rows fill more than one batch; 400 rows
    // make a bitmap that a thread of its own writes.
    constexpr std::uint32_t kWidth = 2000;
    for (const auto& [bottomFirst, kHeight] : {std::pair{false, 100u}, std::pair{true, 100u},
                                               std::pair{false, 400u}, std::pair{true, 400u}}) {
        SCOPED_TRACE(::testing::Message() << bottomFirst << " " << kHeight);
        BmpFile bmp(path);
        ASSERT_EQ(bmp.Begin(kWidth, kHeight), kOk);
        for (std::uint32_t i = 0; i < kHeight; ++i) {
            const std::uint32_t y = bottomFirst ? kHeight - 1 - i : i;
            std::memset(bmp.Row(), static_cast<int>(y), kWidth * 3);
            ASSERT_EQ(bmp.PutRow(y), kOk);
        }
        ASSERT_EQ(bmp.Commit(), kOk);
        const Bytes b = Content();
        ASSERT_EQ(b.size(), 54 + kHeight * kWidth * 3);
        for (std::uint32_t y = 0; y < kHeight; ++y) {
            const std::size_t row = 54 + std::size_t{kHeight - 1 - y} * kWidth * 3;
            ASSERT_EQ(b[row], static_cast<std::uint8_t>(y));
            ASSERT_EQ(b[row + kWidth * 3 - 1], static_cast<std::uint8_t>(y));
        }
    }
}

#ifndef _WIN32
// A file system that takes no more half-way (the file size limit here, as a full disk
// would) fails the bitmap, whichever of its writers meets it, and leaves the old one and
// no temporary file.
TEST_F(BmpFileTest, AWriteThatFailsHalfWayKeepsTheOldBitmapAndLeavesNoTemporaryFile) {
    for (const std::uint32_t height : {40u, 400u}) {
        SCOPED_TRACE(height);
        std::ofstream(path) << "the previous bitmap";
        auto writeHalfWay = [&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1 << 17, 1 << 17};
            setrlimit(RLIMIT_FSIZE, &limit);
            BmpFile bmp(path);
            if (bmp.Begin(2000, height) != kOk) std::_Exit(2);
            Status s = kOk;
            for (std::uint32_t y = 0; y < height && s == kOk; ++y) s = bmp.PutRow(y);
            if (s == kOk) s = bmp.Commit();
            std::_Exit(s == kCannotWrite && bmp.error() == EFBIG ? 0 : 1);
        };
        EXPECT_EXIT(writeHalfWay(), ::testing::ExitedWithCode(0), "");
        const Bytes kept = Content();
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "the previous bitmap");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

TEST_F(BmpFileTest, ALinkInTheBitmapsPlaceIsReplacedItselfNeverFollowed) {
    const std::string outside = dir.At("elsewhere/file");
    fs::create_directories(dir.At("elsewhere"));
    for (bool dangling : {false, true}) {
        SCOPED_TRACE(dangling);
        fs::remove(path);
        fs::remove(outside);
        if (!dangling) std::ofstream(outside) << "the user's own file";
        fs::create_symlink(outside, path);
        BmpFile bmp(path);
        ASSERT_EQ(bmp.Begin(1, 1), kOk);
        ASSERT_EQ(bmp.PutRow(0), kOk);
        ASSERT_EQ(bmp.Commit(), kOk);
        EXPECT_FALSE(fs::is_symlink(path));
        EXPECT_EQ(Content().size(), 58u);
        if (dangling) {
            EXPECT_FALSE(fs::exists(outside));
        } else {
            std::ifstream in(outside);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own file");
        }
    }
}
// Only a regular file is read: a FIFO in a picture's place is refused at once, not waited
// on; a folder too.
TEST_F(BmpFileTest, OnlyARegularFileIsOpenedForReading) {
    const std::string fifo = dir.At("fifo.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(FileSource(fifo.c_str()).ok());
    EXPECT_FALSE(FileSource(dir.path().c_str()).ok());
    std::ofstream(path) << "BM";
    FileSource file(path.c_str());
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.Size(), 2u);
}
#endif

TEST_F(BmpFileTest, AFolderThatIsNotThereCannotBeWritten) {
    BmpFile bmp(dir.At("missing/Paneltrove.bmp"));
    EXPECT_EQ(bmp.Begin(1, 1), kCannotWrite);
    EXPECT_NE(bmp.error(), 0);
}

// Variants that the tools at hand do not write, each as a whole small file.
struct Variant {
    const char* name;
    Bytes file;
    std::uint32_t width, height;
    std::vector<std::string> pixels;  // "B,G,R" row by row from the top
};

std::vector<Variant> HandMadeVariants() {
    std::vector<Variant> rows;
    {  // 16-bit true colour, origin top left, stored right to left.
        Bytes b = TgaHeader(2, 3, 2, 16, 0x20 | 0x10 | 1);
        Append(b, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00,    // top row, right to left: red green blue
                   0xFF, 0x7F, 0x00, 0x00, 0x10, 0x42});  // white black grey
        rows.push_back({"tga 16-bit, top left, right to left",
                        b,
                        3,
                        2,
                        {"255,0,0", "0,255,0", "0,0,255", "132,132,132", "0,0,0", "255,255,255"}});
    }
    {  // Run-length packets running on from one row into the next (bottom left origin).
        Bytes b = TgaHeader(10, 3, 2, 24, 0);
        Append(b, {0x83, 0, 0, 255,               // four red pixels
                   0x01, 0, 255, 0, 255, 0, 0});  // green, blue
        rows.push_back({"tga runs across rows",
                        b,
                        3,
                        2,
                        {"0,0,255", "0,255,0", "255,0,0", "0,0,255", "0,0,255", "0,0,255"}});
    }
    {  // 16-bit indexes into a palette that starts at entry 2; index 5 is outside it.
        Bytes b = TgaHeader(1, 3, 1, 16, 0x20, 1, 2, 2, 24);
        Append(b, {10, 20, 30, 40, 50, 60});
        Append(b, {2, 0, 3, 0, 5, 0});
        rows.push_back({"tga 16-bit indexes", b, 3, 1, {"10,20,30", "40,50,60", "0,0,0"}});
    }
    {  // A colour map of no entries: every index is outside it.
        Bytes b = TgaHeader(1, 2, 1, 8, 0x20, 1, 0, 0, 24);
        Append(b, {0, 1});
        rows.push_back({"tga empty colour map", b, 2, 1, {"0,0,0", "0,0,0"}});
    }
    {  // 32 bits with 8 alpha bits: laid over black.
        Bytes b = TgaHeader(2, 2, 1, 32, 0x20 | 8);
        Append(b, {200, 100, 50, 128, 200, 100, 50, 255});
        rows.push_back({"tga alpha over black", b, 2, 1, {"100,50,25", "200,100,50"}});
    }
    {  // Grey, run-length coded, 8 bits.
        Bytes b = TgaHeader(11, 2, 1, 8, 0x20);
        Append(b, {0x81, 77});
        rows.push_back({"tga grey runs", b, 2, 1, {"77,77,77", "77,77,77"}});
    }
    {  // 256 colours: one run of eight crossing from the first line into the second.
        Bytes b = PcxHeader(8, 1, 4, 2, 4);
        Append(b, {0xC8, 1});
        b.push_back(0x0C);
        for (int i = 0; i < 256; ++i) Append(b, {i == 1 ? 1 : 0, i == 1 ? 2 : 0, i == 1 ? 3 : 0});
        rows.push_back({"pcx run across lines", b, 4, 2, std::vector<std::string>(8, "3,2,1")});
    }
    {  // Plain (uncoded) 1-bit: the header gives black twice, which means black and white.
        Bytes b = PcxHeader(1, 1, 3, 1, 2, 0);
        Append(b, {0b10100000, 0});
        rows.push_back({"pcx plain mono", b, 3, 1, {"255,255,255", "0,0,0", "255,255,255"}});
    }
    {  // 4-bit in four planes (EGA), header palette.
        Bytes b = PcxHeader(1, 4, 2, 1, 2);
        b[16 + 3 * 5] = 9, b[16 + 3 * 5 + 1] = 8, b[16 + 3 * 5 + 2] = 7;  // colour 5
        Append(b, {0x80, 0, 0, 0, 0x80, 0, 0, 0});  // planes 0 and 2 set for pixel 0
        rows.push_back({"pcx EGA planes", b, 2, 1, {"7,8,9", "0,0,0"}});
    }
    rows.push_back({"pnm plain grey with comments everywhere in the header",
                    Text("P2\n# made by hand\n3 # width\n2\n# maxval next\n15\n0 15 7\n1 2 3\n"),
                    3,
                    2,
                    {"0,0,0", "255,255,255", "119,119,119", "17,17,17", "34,34,34", "51,51,51"}});
    rows.push_back({"pnm plain bits without spaces",
                    Text("P1\n3 2\n010\n1 0 1"),
                    3,
                    2,
                    {"255,255,255", "0,0,0", "255,255,255", "0,0,0", "255,255,255", "0,0,0"}});
    {
        Bytes b = Text("P5 2 1 1000\n");
        Append(b, {0x03, 0xE8, 0x01, 0xF4});  // 1000, 500
        rows.push_back({"pnm 16-bit grey", b, 2, 1, {"255,255,255", "128,128,128"}});
    }
    rows.push_back({"pcd turned left", PcdPac(1), 512, 768, {}});
    rows.push_back({"pcd turned right", PcdPac(3), 512, 768, {}});
    rows.push_back({"pcd half turn", PcdPac(2), 768, 512, {}});
    return rows;
}

TEST(OwnDecoders, HandMadeVariants) {
    for (const Variant& v : HandMadeVariants()) {
        SCOPED_TRACE(v.name);
        MemorySink sink;
        ASSERT_EQ(Decode(v.file, sink), kOk);
        ASSERT_EQ(sink.width, v.width);
        ASSERT_EQ(sink.height, v.height);
        EXPECT_THAT(sink.puts, ::testing::Each(1));
        for (std::size_t i = 0; i < v.pixels.size(); ++i) {
            EXPECT_EQ(sink.At(static_cast<std::uint32_t>(i % v.width),
                              static_cast<std::uint32_t>(i / v.width)),
                      v.pixels[i])
                << "pixel " << i;
        }
    }
}

TEST(OwnDecoders, PhotoCdRotationBringsTheStoredTopLeftWhereItBelongs) {
    struct Row {
        int rotation;
        std::uint32_t whiteX, whiteY, blackX, blackY;  // a corner of each colour, as shown
    };
    for (const Row& r : std::vector<Row>{
             {0, 0, 0, 767, 511}, {1, 0, 767, 511, 0}, {2, 767, 511, 0, 0}, {3, 511, 0, 0, 767}}) {
        SCOPED_TRACE(r.rotation);
        MemorySink sink;
        ASSERT_EQ(Decode(PcdPac(r.rotation), sink), kOk);
        EXPECT_EQ(sink.At(r.whiteX, r.whiteY), "255,255,255");
        EXPECT_EQ(sink.At(r.blackX, r.blackY), "0,0,0");
    }
}

// Files that must be refused, and refused before the picture's size is allocated.
TEST(OwnDecoders, DamagedTruncatedAndOversizedFilesAreRefusedBeforeAnythingBig) {
    struct Row {
        const char* name;
        Bytes file;
        Status status;
    };
    auto cut = [](Bytes b, std::size_t keep) {
        b.resize(keep);
        return b;
    };
    Bytes bigPcx = PcxHeader(8, 1, 16000, 16000, 16000);
    Append(bigPcx, {0xC1, 0});
    Bytes hugePcx = PcxHeader(8, 3, 65535, 65535, 65535);
    Bytes bigTga = TgaHeader(10, 16000, 16000, 24, 0);
    Append(bigTga, {0xFF, 1, 2, 3});
    Bytes plainTga = TgaHeader(2, 4, 4, 24, 0);
    plainTga.resize(plainTga.size() + 4 * 4 * 3, 9);
    Bytes goodPcx = PcxHeader(8, 3, 4, 4, 4);
    for (int i = 0; i < 4 * 12; ++i) goodPcx.push_back(5);
    Bytes goodPnm = Text("P6 4 4 255\n");
    goodPnm.resize(goodPnm.size() + 48, 1);
    const std::vector<Row> rows = {
        {"pcx over the pixel limit", hugePcx, kTooLarge},
        {"pcx too little data for its size", bigPcx, kUnreadable},
        {"pcx truncated", cut(goodPcx, goodPcx.size() - 5), kUnreadable},
        {"pcx unknown plane layout", PcxHeader(4, 2, 4, 4, 2), kUnsupported},
        {"tga over the pixel limit", TgaHeader(2, 65535, 65535, 24, 0), kTooLarge},
        {"tga too little data for its size", bigTga, kUnreadable},
        {"tga truncated", cut(plainTga, plainTga.size() - 1), kUnreadable},
        {"pnm over the pixel limit", Text("P6\n100000 100000\n255\n....."), kTooLarge},
        {"pnm too little data for its size", Text("P6\n16000 16000\n255\n....."), kUnreadable},
        {"pnm width past any number", Text("P6 99999999999999999999 2 255\n"), kUnreadable},
        {"pnm truncated", cut(goodPnm, goodPnm.size() - 1), kUnreadable},
        {"pnm sample above maxval", Text("P2 2 1 10 5 11"), kUnreadable},
        {"pnm maxval zero", Text("P5 1 1 0\n\x00"), kUnreadable},
        {"pnm no white space after maxval", Text("P5 1 1 255x\x01"), kUnreadable},
        {"pcd truncated", cut(PcdPac(0), PcdPac(0).size() - 1), kUnreadable},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MemorySink sink;
        EXPECT_EQ(Decode(row.file, sink), row.status);
        const bool refusedFromTheHeader =
            row.status != kUnreadable ||
            std::string(row.name).find("little data") != std::string::npos;
        if (refusedFromTheHeader) {
            EXPECT_FALSE(sink.began);
        }
    }
}

Status Check(const Bytes& file, GifData gif = GifData::kDecoded) {
    MemorySource source(file.data(), file.size());
    ByteReader in(source, 16);
    return CheckPicture(SniffFormat(in), in, PngData::kInflated, gif);
}

// The scans of a JPEG are counted from its markers: up to kMaxScanPixels of scans x
// pixels pass, one scan more does not, whatever the size of the picture.
TEST(CompletenessCheck, AJpegMayHaveAsManyScansAsTheLimitAllowsAndNotOneMore) {
    struct Size {
        std::uint32_t width, height;
    };
    for (const Size size : {Size{1024, 1024}, Size{16384, 16384}}) {
        SCOPED_TRACE(size.width);
        const auto scans =
            static_cast<std::uint32_t>(kMaxScanPixels / (std::uint64_t{size.width} * size.height));
        using testing::ProgressiveJpeg;
        EXPECT_EQ(Check(ProgressiveJpeg({size.width, size.height, scans})), kOk);
        EXPECT_EQ(Check(ProgressiveJpeg({size.width, size.height, scans + 1})), kUnreadable);
    }
    // A frame over the pixel limit says so, as the converters report it.
    Bytes huge = testing::ProgressiveJpeg({16, 16, 2});
    huge[2 + 4 + 65 + 5] = huge[2 + 4 + 65 + 7] = 0xFF;  // the frame's height and width
    EXPECT_EQ(Check(huge), kTooLarge);
}

TEST(CompletenessCheck, StructuresCutShortOrBrokenAreRefused) {
    const Bytes jpeg = testing::ProgressiveJpeg({16, 16, 3});
    auto cut = [](Bytes b, std::size_t keep) {
        b.resize(keep);
        return b;
    };
    Bytes gif = Text("GIF89a");
    Append(gif, {2, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // screen, two colours
    Append(gif, {0x21, 0xF9, 4, 0, 0, 0, 0, 0});                    // graphic control
    Append(gif, {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0});                 // the image: 2 x 1
    // Its code size, data (clear, 0, 0, end in 3 bits each), terminator; the trailer.
    Append(gif, {2, 2, 0x04, 0x0A, 0, 0x3B});
    // The same blocks, the data only one pixel long (clear, 0, end).
    Bytes pixelShort = gif;
    pixelShort[gif.size() - 4] = 0x44;
    pixelShort[gif.size() - 3] = 0x01;
    // A code that names no string yet (clear, 0, 7 while 6 is the next to be made, end).
    Bytes undefinedCode = gif;
    undefinedCode[gif.size() - 4] = 0xC4;
    undefinedCode[gif.size() - 3] = 0x0B;
    const Bytes png = testing::Png(5, 3);
    // 2 x 2 in RLE8: a run, a row end, 3 pixels as they are, the end.
    const Bytes rle = Text(testing::BitmapFile(
        {2, 2, 8, 1}, std::string("\x02\x07\x00\x00\x00\x03\x01\x02\x03\x00\x00\x01", 12)));
    const struct {
        const char* name;
        Bytes file;
        Status status;
        // A GIF's, its image's pixels and codes left to the decoder; -1: the same.
        int leftToTheDecoder = -1;
    } rows[] = {
        {"jpeg whole", jpeg, kOk},
        {"jpeg without its end marker", cut(jpeg, jpeg.size() - 2), kUnreadable},
        {"jpeg cut in its last scan", cut(jpeg, jpeg.size() - 3), kUnreadable},
        {"gif whole", gif, kOk},
        {"gif without the trailer: its image is whole", cut(gif, gif.size() - 1), kOk},
        {"gif without the block terminator", cut(gif, gif.size() - 2), kUnreadable},
        {"gif cut in its colours", cut(gif, 15), kUnreadable},
        {"gif whose data ends a pixel short, its blocks whole", pixelShort, kUnreadable, kOk},
        {"gif with a code that names no string yet", undefinedCode, kUnreadable, kOk},
        {"png whole", png, kOk},
        {"png without its end chunk", cut(png, png.size() - 12), kUnreadable},
        {"png cut in its end chunk's checksum", cut(png, png.size() - 1), kUnreadable},
        {"bmp rle8 whole", rle, kOk},
        {"bmp rle8 without its end", cut(rle, rle.size() - 2), kUnreadable},
        {"bmp rle8 cut in its literal pixels", cut(rle, rle.size() - 5), kUnreadable},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Check(row.file), row.status);
        EXPECT_EQ(Check(row.file, GifData::kLeftToTheDecoder),
                  row.leftToTheDecoder < 0 ? row.status : row.leftToTheDecoder);
    }
}

// A chunk of the type and data, its checksum fitting unless told.
Bytes Chunk(const char* type, const Bytes& data, bool fits = true) {
    Bytes c = {0, 0, 0, static_cast<std::uint8_t>(data.size())};
    for (int i = 0; i < 4; ++i) c.push_back(static_cast<std::uint8_t>(type[i]));
    c.insert(c.end(), data.begin(), data.end());
    const std::uint32_t crc = testing::ChunkCrc(&c[4], c.size() - 4) ^ (fits ? 0 : 1);
    for (int i = 0; i < 4; ++i) c.push_back(static_cast<std::uint8_t>(crc >> (24 - 8 * i)));
    return c;
}

// The PNG with the chunk put in after its header chunk (at 33) or before its end chunk.
Bytes WithChunk(Bytes png, const Bytes& chunk, bool afterTheHeader) {
    png.insert(afterTheHeader ? png.begin() + 33 : png.end() - 12, chunk.begin(), chunk.end());
    return png;
}

// A PNG whose structure is whole is refused when its pixel data is damaged: decoders find
// that only at the end, once they have gone through all of it.
TEST(CompletenessCheck, APngIsRefusedUnlessItsDataInflatesToExactlyItsRows) {
    using testing::PngDamage;
    const Bytes png = testing::Png(40, 30, 500);  // in several data chunks
    ASSERT_EQ(Check(png), kOk);
    Bytes badHeader = png;
    badHeader[29] ^= 1;  // the header chunk's checksum
    // The header says 65536 x 65536.
    Bytes header(png.begin() + 16, png.begin() + 29);
    header[1] = header[5] = 1;
    header[2] = header[6] = 0;
    Bytes huge = Chunk("IHDR", header);
    huge.insert(huge.begin(), png.begin(), png.begin() + 8);
    huge.insert(huge.end(), png.begin() + 33, png.end());
    // 16384 x 16384 within the pixel limit, at 16 bits a channel with alpha: 2 GB of rows.
    Bytes deep = header;
    deep[0] = deep[4] = 0;
    deep[1] = deep[5] = 0;
    deep[2] = deep[6] = 0x40;
    deep[3] = deep[7] = 0;
    deep[8] = 16;
    deep[9] = 6;
    Bytes wide = Chunk("IHDR", deep);
    wide.insert(wide.begin(), png.begin(), png.begin() + 8);
    wide.insert(wide.end(), png.begin() + 33, png.end());
    const struct {
        const char* name;
        Bytes file;
        Status status;
    } rows[] = {
        {"a data chunk's checksum broken", DamagePng(png, PngDamage::kChunkChecksum), kUnreadable},
        {"the stream's checksum broken", DamagePng(png, PngDamage::kStreamChecksum), kUnreadable},
        {"a filter type that is not one", DamagePng(png, PngDamage::kFilterType), kUnreadable},
        {"a row missing", DamagePng(png, PngDamage::kRowMissing), kUnreadable},
        {"every row, but not the stream's end", DamagePng(png, PngDamage::kStreamUnended),
         kUnreadable},
        {"a row more than the header says", testing::Png(40, 30, 500, 1), kUnreadable},
        {"the header's checksum broken", badHeader, kUnreadable},
        {"over the pixel limit", huge, kTooLarge},
        {"more pixel data than any loader holds", wide, kTooLarge},
        {"a text chunk whose checksum does not fit, which decoders pass over",
         WithChunk(png, Chunk("tEXt", Text("a\0b"), false), true), kOk},
        {"a critical chunk that decoders do not know", WithChunk(png, Chunk("ABCD", {}), false),
         kUnreadable},
        {"a palette whose checksum does not fit",
         WithChunk(png, Chunk("PLTE", {1, 2, 3}, false), true), kUnreadable},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Check(row.file), row.status);
    }
}

// The PNG with its header saying the size, bit depth and colour type (the pixel data
// stays that of the PNG, so a picture within every bound is then refused as cut short).
Bytes WithHeader(const Bytes& png, std::uint32_t width, std::uint32_t height, int depth,
                 int colour) {
    Bytes header(png.begin() + 16, png.begin() + 29);
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        header[4 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    header[8] = static_cast<std::uint8_t>(depth);
    header[9] = static_cast<std::uint8_t>(colour);
    Bytes out(png.begin(), png.begin() + 8);
    const Bytes ihdr = Chunk("IHDR", header);
    out.insert(out.end(), ihdr.begin(), ihdr.end());
    out.insert(out.end(), png.begin() + 33, png.end());
    return out;
}

// An icon of one entry, a bitmap whose header says the size (its height counts the mask).
Bytes BitmapIcon(std::uint32_t width, std::uint32_t height) {
    Bytes b = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0, 40, 0, 0, 0, 22, 0, 0, 0};
    Append(b, {40, 0, 0, 0});
    for (std::uint32_t v : {width, 2 * height})
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    Append(b, {1, 0, 32, 0});
    b.resize(22 + 40, 0);
    return b;
}

// The JPEG's frame header made to say the size.
Bytes JpegOfSize(Bytes jpeg, std::uint32_t width, std::uint32_t height) {
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC2) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    }
    return jpeg;
}

// Each bound of the check just inside, at and just past its limit, for a picture of its
// own and for a PNG inside an icon alike. Within the bounds a header passes (a PNG then
// fails as cut short, its data being that of a small picture); past one it is too large
// (or, for scans, hostile: refused as damaged).
TEST(CompletenessCheck, EveryBoundIsExactAtItsLimit) {
    const Bytes png = testing::Png(40, 30, 500);
    constexpr std::uint32_t kSide = 16384;  // kSide × kSide is the pixel limit
    static_assert(std::uint64_t{kSide} * kSide == kMaxPixels);
    const Bytes jpeg = testing::ProgressiveJpeg({16, 16, 2});
    const std::uint32_t scansAtTheLimit = static_cast<std::uint32_t>(kMaxScanPixels >> 24);
    const struct {
        const char* name;
        Bytes file;
        Status status;
    } rows[] = {
        {"png pixels just inside", WithHeader(png, kSide, kSide - 1, 8, 0), kUnreadable},
        {"png pixels at the limit", WithHeader(png, kSide, kSide, 8, 0), kUnreadable},
        {"png pixels just past", WithHeader(png, kSide, kSide + 1, 8, 0), kTooLarge},
        // Four bytes a pixel at the pixel limit: at both limits, filter bytes not counted.
        {"8-bit rgba png at both limits", WithHeader(png, kSide, kSide, 8, 6), kUnreadable},
        {"16-bit rgba png data just inside", WithHeader(png, kSide, kSide / 2 - 1, 16, 6),
         kUnreadable},
        {"16-bit rgba png data at the limit", WithHeader(png, kSide, kSide / 2, 16, 6),
         kUnreadable},
        {"16-bit rgba png data just past", WithHeader(png, kSide, kSide / 2 + 1, 16, 6), kTooLarge},
        {"icon's png pixels at the limit",
         testing::IconOf(WithHeader(png, kSide, kSide, 8, 6), 0, 0), kUnreadable},
        {"icon's png pixels just past",
         testing::IconOf(WithHeader(png, kSide, kSide + 1, 8, 0), 0, 0), kTooLarge},
        {"icon's png data at the limit",
         testing::IconOf(WithHeader(png, kSide, kSide / 2, 16, 6), 0, 0), kUnreadable},
        {"icon's png data just past",
         testing::IconOf(WithHeader(png, kSide, kSide / 2 + 1, 16, 6), 0, 0), kTooLarge},
        {"icon's bitmap at the limit", BitmapIcon(kSide, kSide), kOk},
        {"icon's bitmap just past", BitmapIcon(kSide, kSide + 1), kTooLarge},
        {"jpeg frame at the limit", JpegOfSize(jpeg, kSide, kSide), kOk},
        {"jpeg frame just past", JpegOfSize(jpeg, kSide, kSide + 1), kTooLarge},
        {"jpeg scans just inside", testing::ProgressiveJpeg({4096, 4096, scansAtTheLimit - 1}),
         kOk},
        {"jpeg scans at the limit", testing::ProgressiveJpeg({4096, 4096, scansAtTheLimit}), kOk},
        {"jpeg scans just past", testing::ProgressiveJpeg({4096, 4096, scansAtTheLimit + 1}),
         kUnreadable},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Check(row.file), row.status);
    }
}

// The sample writer's coding and the decoder's agree (within the clipping of saturated
// colours that the coding cannot hold).
TEST(OwnDecoders, ThePhotoYccCodingGoesBackAndForth) {
    for (int r = 0; r <= 255; r += 51) {
        for (int g = 0; g <= 255; g += 51) {
            for (int b = 0; b <= 255; b += 51) {
                const Ycc8 ycc = RgbToYcc(r, g, b);
                const Rgb8 back = YccToRgb(ycc.y, ycc.c1, ycc.c2);
                EXPECT_NEAR(back.r, r, 8);
                EXPECT_NEAR(back.g, g, 8);
                EXPECT_NEAR(back.b, b, 8);
            }
        }
    }
}

}  // namespace
}  // namespace pt::codec
