// The monitors and the composed bitmap under Wine: the monitor list, and a bitmap composed
// over a monitor list the test gives (a virtual screen with a monitor left of the
// primary), read back pixel by pixel.
#include <gtest/gtest.h>

#include "changer/EachMonitor.h"
#include "platform/win32/Win32LibraryLoader.h"
#include "platform/win32/Win32Monitors.h"
#include "tests/support/Bitmap.h"
#include "tests/win32/Win32Testing.h"

namespace pt::win32 {
namespace {

using namespace pt::win32::testing;

// A bottom-up 24-bit bitmap of one colour (blue, green, red).
std::string SolidBitmap(int width, int height, std::uint32_t bgr) {
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::string pixels(stride * height, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) pixels[y * stride + x * 3 + c] = char(bgr >> (8 * c));
        }
    }
    return pt::testing::BitmapFile({width, height}, pixels);
}

// The colour (0xBBGGRR) of the pixel at (x, y) of a bottom-up 24-bit bitmap file.
std::uint32_t PixelOf(const std::string& bmp, int x, int y) {
    const auto at = [&](std::size_t i) { return std::uint32_t(std::uint8_t(bmp[i])); };
    const int width = int(at(18) | at(19) << 8), height = int(at(22) | at(23) << 8);
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    const std::size_t p = 54 + (height - 1 - y) * stride + x * 3;
    return at(p) | at(p + 1) << 8 | at(p + 2) << 16;
}

TEST(Win32Monitors, TheDesktopHasAPrimaryMonitorAtTheOrigin) {
    Win32LibraryLoader loader;
    Win32Api api(loader);
    const std::vector<MonitorArea> monitors = Win32Monitors(api).List();
    ASSERT_FALSE(monitors.empty());
    const MonitorArea primary = ServingOrder(monitors).front();
    EXPECT_TRUE(primary.primary);
    EXPECT_EQ(primary.rect.left, 0);
    EXPECT_EQ(primary.rect.top, 0);
    EXPECT_GT(primary.rect.width, 0);
}

TEST(Win32Monitors, TheComposedBitmapPutsEachPictureWhereTilingFromTheOriginShowsIt) {
    TempFolder folder;
    const std::string red = folder.At("red.bmp"), blue = folder.At("blue.bmp");
    MakeFile(red, SolidBitmap(8, 4, 0x0000FF));
    MakeFile(blue, SolidBitmap(4, 8, 0xFF0000));
    Win32LibraryLoader loader;
    Win32Api api(loader);
    Win32MonitorPictures canvas(api);
    // The primary (40 x 20) at the origin, a tall monitor (30 x 40) left of it: the box is
    // (-30, 0, 70, 40), and the screen's x = -30 shows the canvas's x = 40.
    const std::string out = folder.At("Paneltrove.bmp");
    ComposeMonitors(canvas, {{{0, 0, 40, 20}, true, ""}, {{-30, 0, 30, 40}, false, ""}},
                    {red, blue}, "2", out);
    const std::string bmp = ContentOf(out);
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(PixelOf(bmp, 0, 0), 0x0000FFu);  // the primary, stretched
    EXPECT_EQ(PixelOf(bmp, 39, 19), 0x0000FFu);
    EXPECT_EQ(PixelOf(bmp, 0, 30), 0x000000u);  // below the primary: no monitor
    EXPECT_EQ(PixelOf(bmp, 40, 0), 0xFF0000u);  // the tall monitor
    EXPECT_EQ(PixelOf(bmp, 69, 39), 0xFF0000u);
}

}  // namespace
}  // namespace pt::win32
