// JPEG pictures through autoconv for real, against libjpeg-turbo's own programs: the
// bitmap holds exactly the pixels djpeg decodes (pictures made with cjpeg in the usual
// variants), turned as the EXIF orientation says (the same pixels turned by pamflip), and a
// CMYK picture, which the fast path leaves alone, still converts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "changer/Converters.h"
#include "codec/ByteReader.h"
#include "codec/CompleteJpeg.h"
#include "platform/qt/services/DlLibraryLoader.h"
#include "tests/converters/HostilePictures.h"
#include "tests/converters/TestPictures.h"
#include "tests/support/TempFolder.h"

namespace pt {
namespace {

using namespace pt::testing;

class Jpeg : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempFolder("pt-jpeg-");
        // Odd sides, so that the blocks at the edges are partial and the rows padded.
        ASSERT_TRUE(Shell(dir->path(),
                          "gm convert -size 61x37 gradient:red-blue +noise Uniform"
                          " -fill yellow -draw 'rectangle 3,3 20,12' -depth 8 PPM:ref.ppm"
                          " && cjpeg -quality 85 ref.ppm > ref.jpg"));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }

    std::int16_t Convert(const std::string& source, const std::string& destination) {
        std::string s = dir->At(source), d = dir->At(destination);
        return CallConverter(converters.autoconv, s, d);
    }

    // The bitmap autoconv makes of the file, read back.
    std::optional<Rgb> Converted(const std::string& file) {
        EXPECT_EQ(Convert(file, file + ".bmp"), 0);
        std::string problem;
        auto got = ReadBmp24(dir->At(file + ".bmp"), &problem);
        EXPECT_TRUE(got) << problem;
        return got;
    }

    // What djpeg decodes, through the command `then` (none when empty).
    static std::optional<Rgb> Djpeg(const std::string& file, const std::string& then = "") {
        const std::string out = file + ".djpeg.pnm";
        const std::string line =
            "djpeg -pnm " + file + (then.empty() ? "" : " | " + then) + " > " + out;
        if (!Shell(dir->path(), line)) return std::nullopt;
        return ReadPnm(dir->At(out));
    }

    static inline TempFolder* dir = nullptr;
    qt::DlLibraryLoader loader;
    Converters converters{loader};
};

TEST_F(Jpeg, TheBitmapHoldsExactlyThePixelsDjpegDecodes) {
    struct Case {
        const char* name;
        const char* cjpeg;
    };
    const Case cases[] = {
        {"baseline 4:2:0", "-quality 85"},
        {"baseline 4:4:4", "-quality 95 -sample 1x1"},
        {"baseline 4:2:2", "-sample 2x1"},
        {"baseline, restart markers, optimised tables", "-restart 1 -optimize"},
        {"grey", "-grayscale"},
        {"progressive", "-progressive"},
        {"arithmetic coding", "-arithmetic"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = "v" + std::to_string(n++) + ".jpg";
        ASSERT_TRUE(Shell(dir->path(), std::string("cjpeg ") + c.cjpeg + " ref.ppm > " + file));
        const auto got = Converted(file);
        const auto expected = Djpeg(file);
        ASSERT_TRUE(got && expected);
        ASSERT_EQ(got->width, expected->width);
        ASSERT_EQ(got->height, expected->height);
        EXPECT_EQ(got->px, expected->px);
    }
}

// The JPEG without its first restart marker.
Bytes WithoutARestart(Bytes jpeg) {
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xD0) {
            jpeg.erase(jpeg.begin() + static_cast<std::ptrdiff_t>(i),
                       jpeg.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            break;
        }
    }
    return jpeg;
}

// Scan data cut or corrupt, the structure whole: the decoder refuses it as damage (it would
// fill in the rest), and the scan check that the system's loaders on Windows rely on finds
// the same in every sequential Huffman-coded variant. Stray bytes before a marker, as many
// cameras write, are only a warning: such a file converts.
TEST_F(Jpeg, DamagedScanDataIsFoundByTheDecoderAndTheScanCheckAlike) {
    struct Variant {
        const char* name;
        const char* cjpeg;
        bool measured;  // by the scan check
    };
    const Variant variants[] = {
        {"baseline 4:2:0", "-quality 85", true},
        {"baseline 4:4:4", "-quality 95 -sample 1x1", true},
        {"baseline 4:2:2", "-sample 2x1", true},
        {"baseline, restart markers, optimised tables", "-restart 1 -optimize", true},
        {"grey", "-grayscale", true},
        {"progressive", "-progressive", false},
        // Not arithmetic coding: its decoder fills a cut scan with zeros without a warning.
    };
    struct Damage {
        const char* name;
        Bytes (*make)(const Bytes&);
        bool damaged;
    };
    const Damage damages[] = {
        {"whole", [](const Bytes& b) { return b; }, false},
        {"stray bytes before a marker", WithExtraneousBytes, false},
        {"scan cut at 30%, an end marker after it",
         [](const Bytes& b) { return CutJpegScan(b, 0.3); }, true},
        {"scan cut at 97%, an end marker after it",
         [](const Bytes& b) { return CutJpegScan(b, 0.97); }, true},
    };
    int n = 0;
    for (const Variant& v : variants) {
        const std::string made = "d" + std::to_string(n++) + ".jpg";
        ASSERT_TRUE(Shell(dir->path(), std::string("cjpeg ") + v.cjpeg + " ref.ppm > " + made));
        const Bytes whole = ReadBytes(dir->At(made));
        std::vector<std::pair<std::string, std::pair<Bytes, bool>>> files;
        for (const Damage& d : damages) files.push_back({d.name, {d.make(whole), d.damaged}});
        if (std::string(v.cjpeg).find("-restart") != std::string::npos)
            files.push_back({"a restart marker taken out", {WithoutARestart(whole), true}});
        for (const auto& [name, file] : files) {
            SCOPED_TRACE(std::string(v.name) + ", " + name);
            WriteBytes(dir->At("case.jpg"), file.first);
            EXPECT_EQ(Convert("case.jpg", "case.bmp"), file.second ? codec::kDamaged : 0);
            codec::MemorySource source(file.first.data(), file.first.size());
            codec::ByteReader in(source);
            EXPECT_EQ(codec::CheckJpegScans(in),
                      file.second && v.measured ? codec::kDamaged : codec::kOk);
        }
    }
}

// The JPEG with an EXIF block of one entry, the orientation, inserted after its start.
std::string WithOrientation(const std::string& dir, int orientation, bool bigEndian,
                            const std::string& name) {
    Bytes b = ReadBytes(dir + "/ref.jpg");
    const auto o = static_cast<std::uint8_t>(orientation);
    // The segment's length (34) counts itself and the 32 bytes that follow.
    const Bytes big = {0xFF, 0xE1, 0,   34,                           // APP1
                       'E',  'x',  'i', 'f', 0, 0,                    // "Exif\0\0"
                       'M',  'M',  0,   42,  0, 0, 0, 8,              // TIFF header, IFD at 8
                       0,    1,                                       // one entry
                       0x01, 0x12, 0,   3,   0, 0, 0, 1, 0, o, 0, 0,  // orientation
                       0,    0,    0,   0};                           // no next IFD
    const Bytes little = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0,    0,    'I', 'I',
                          42,   0,    8, 0,  0,   0,   1,   0,   0x12, 0x01, 3,   0,
                          1,    0,    0, 0,  o,   0,   0,   0,   0,    0,    0,   0};
    const Bytes& exif = bigEndian ? big : little;
    b.insert(b.begin() + 2, exif.begin(), exif.end());
    WriteBytes(dir + "/" + name, b);
    return name;
}

TEST_F(Jpeg, TheExifOrientationTurnsDjpegsPixels) {
    struct Case {
        int orientation;
        bool bigEndian;
        const char* turn;  // what turns the stored picture upright
    };
    const Case cases[] = {
        {1, true, ""},
        {2, true, "pamflip -lr"},
        {3, true, "pamflip -r180"},
        {4, false, "pamflip -tb"},
        {5, true, "pamflip -xy"},
        {6, true, "pamflip -cw"},
        {7, false, "pamflip -xy | pamflip -r180"},
        {8, true, "pamflip -ccw"},
        {9, true, ""},  // no orientation: as stored
        {0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        const std::string file = WithOrientation(dir->path(), c.orientation, c.bigEndian,
                                                 "o" + std::to_string(c.orientation) + ".jpg");
        const auto got = Converted(file);
        const auto expected = Djpeg("ref.jpg", c.turn);
        ASSERT_TRUE(got && expected);
        ASSERT_EQ(got->width, expected->width);
        ASSERT_EQ(got->height, expected->height);
        EXPECT_EQ(got->px, expected->px);
    }
}

TEST_F(Jpeg, ACmykPictureStillConverts) {
    ASSERT_TRUE(Shell(dir->path(), "gm convert ref.ppm -colorspace CMYK -quality 95 cmyk.jpg"));
    const auto got = Converted("cmyk.jpg");
    const auto expected = ReadPnm(dir->At("ref.ppm"));
    ASSERT_TRUE(got && expected);
    // Near the picture it was made from, as near as a plain CMYK to RGB conversion comes
    // (not inverted, as a reader that takes the ink for light would give).
    const Difference d = Compare(*got, *expected);
    EXPECT_LE(d.mean, 32) << "max " << d.max;
}

}  // namespace
}  // namespace pt
