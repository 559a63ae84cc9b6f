// The two converter libraries for Windows, loaded by name under Wine as the changer loads
// them: the formats through WIC, the decoders of our own, and the statuses.
#include <gtest/gtest.h>

#include <cstring>

#include "Codec.h"
#include "Converters.h"
#include "Win32LibraryLoader.h"
#include "Win32Testing.h"

namespace pt::win32 {
namespace {

using namespace pt::win32::testing;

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
    const std::string folder = [] {
        std::string p = PT_CONVERTERS_DIR;
        for (char& c : p) c = c == '/' ? '\\' : c;
        return "Z:" + p + "\\";
    }();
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

}  // namespace
}  // namespace pt::win32
