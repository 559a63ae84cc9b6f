// The colour coding of Photo CD pictures (luma and two chroma bytes per pixel) and its
// inverse, shared by the decoder and the sample writer.
#pragma once

#include <algorithm>
#include <cstdint>

namespace pt::codec {

inline std::uint8_t ClampByte(double v) {
    return static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
}

struct Rgb8 {
    std::uint8_t r, g, b;
};

inline Rgb8 YccToRgb(std::uint8_t y, std::uint8_t c1, std::uint8_t c2) {
    const double l = 1.3584 * y;
    const double b = 2.2179 * (c1 - 156.0);
    const double r = 1.8215 * (c2 - 137.0);
    return {ClampByte(l + r), ClampByte(l - 0.194 * b - 0.509 * r), ClampByte(l + b)};
}

struct Ycc8 {
    std::uint8_t y, c1, c2;
};

inline Ycc8 RgbToYcc(double r, double g, double b) {
    const double l = 0.299 * r + 0.587 * g + 0.114 * b;
    return {ClampByte(l / 1.3584), ClampByte((b - l) / 2.2179 + 156.0),
            ClampByte((r - l) / 1.8215 + 137.0)};
}

// Where the parts of an image pac stand.
inline constexpr std::uint64_t kPcdSector = 0x800;
inline constexpr std::uint64_t kPcdMarkOffset = 0x800;             // "PCD_IPI"
inline constexpr std::uint64_t kPcdRotationOffset = 0x0E02;        // low two bits
inline constexpr std::uint64_t kPcdBase16Offset = 4 * kPcdSector;  // 192x128
inline constexpr std::uint64_t kPcdBase4Offset = 23 * kPcdSector;  // 384x256
inline constexpr std::uint64_t kPcdBaseOffset = 96 * kPcdSector;   // 768x512
inline constexpr std::uint32_t kPcdBaseWidth = 768;
inline constexpr std::uint32_t kPcdBaseHeight = 512;

// Bytes of one image of the pac: per pair of rows, two luma rows and one row of each
// chroma at half width.
inline constexpr std::uint64_t PcdImageBytes(std::uint32_t width, std::uint32_t height) {
    return std::uint64_t{height} / 2 * (2 * width + width);
}

}  // namespace pt::codec
