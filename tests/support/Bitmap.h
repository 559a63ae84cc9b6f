// Bitmap files built byte by byte, for the tests of both builds.
#pragma once

#include <cstdint>
#include <string>

namespace pt::testing {

struct BitmapHeader {
    std::int32_t width = 1;
    std::int32_t height = 1;  // negative: the rows go top-down
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;  // 0 none, 1 RLE8, 2 RLE4
};

// A bitmap file: the file header (14 bytes, the file's size in it), the information header
// (40 bytes, one plane, no colour table, the image size left 0) and the pixel data as
// given, which thus begins at byte 54.
inline std::string BitmapFile(const BitmapHeader& h, const std::string& pixels) {
    std::string bmp = "BM";
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) bmp.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(static_cast<std::uint32_t>(54 + pixels.size()), 4);
    put(0, 4);   // reserved
    put(54, 4);  // where the pixels begin
    put(40, 4);
    put(static_cast<std::uint32_t>(h.width), 4);
    put(static_cast<std::uint32_t>(h.height), 4);
    put(1, 2);
    put(h.bitCount, 2);
    put(h.compression, 4);
    put(0, 4);  // the image size: 0 is allowed for uncompressed pixels
    put(0, 4);  // pixels per metre, across and down
    put(0, 4);
    put(0, 4);  // colours used and important
    put(0, 4);
    return bmp + pixels;
}

// A bottom-up 24-bit bitmap of the size, every pixel black, each row padded to four bytes.
inline std::string BlackBitmap(std::int32_t width, std::int32_t height) {
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    return BitmapFile({width, height},
                      std::string(stride * static_cast<std::size_t>(height), '\0'));
}

}  // namespace pt::testing
