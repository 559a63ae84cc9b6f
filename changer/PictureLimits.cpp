#include "changer/PictureLimits.h"

#include <algorithm>
#include <array>
#include <string>

#include "shared/Text.h"

namespace pt {

namespace {

struct FormatBound {
    std::string_view extension;
    std::uint64_t bytesPerPixel;  // at most, in the format's most wasteful coding
};

// Bytes a pixel, generously rounded up.
constexpr std::array<FormatBound, 10> kBounds = {{
    // Uncompressed 32 bits a pixel; rows are padded to 4 bytes, so a row one pixel wide
    // takes 4 bytes at any depth. Run-length coding takes at most 2 bytes a pixel.
    {".BMP", 4},
    // 32-bit pixels; run-length coding at worst adds a packet byte to every pixel.
    {".TGA", 5},
    // Four 8-bit planes; run-length coding at worst doubles every byte.
    {".PCX", 8},
    // Plain (text) samples of up to 16 bits: "65535 " three times, with room for more
    // white space and comments.
    {".PNM", 24},
    // Fixed Photo CD resolutions in luma and half-resolution chroma: 1.5 bytes a pixel.
    {".PCD", 2},
    // 12-bit codes, at worst one a pixel (1.5 bytes), and room for further frames.
    {".GIF", 4},
    // 16-bit RGBA stored without compression is 8 bytes a pixel; twice that leaves room
    // for animation frames and chunks.
    {".PNG", 16},
    // Entries hold PNG pictures or 32-bit bitmaps with their masks: as PNG.
    {".ICO", 16},
    // Noise coded at the highest quality takes about 1.2 bytes a pixel for each component
    // at full resolution, 5 for four; progressive scans and markers have room.
    {".JPG", 16},
    // Uncompressed 16-bit RGBA is 8 bytes a pixel; twice that for further pages and tags.
    {".TIF", 16},
}};

constexpr std::uint64_t Bound(std::uint64_t bytesPerPixel) {
    return bytesPerPixel * kMaxPicturePixels + kPictureFileOverhead;
}

}  // namespace

std::uint64_t MaxPictureBytes(std::string_view extension) {
    const std::string key = UpperCase(extension);
    std::uint64_t largest = 0;
    for (const FormatBound& b : kBounds) {
        if (key == b.extension) return Bound(b.bytesPerPixel);
        largest = std::max(largest, Bound(b.bytesPerPixel));
    }
    return largest;
}

}  // namespace pt
