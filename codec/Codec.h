// The converters' own picture code, portable (standard C++ and zlib, so both builds use it):
// the statuses the two converter entries return, the pixel limit, and where decoded rows go.
#pragma once

#include <cstdint>

namespace pt::codec {

// What `fGif2Bmp` and `autoconv` return. 0 means the destination now holds the bitmap.
enum Status : std::int16_t {
    kOk = 0,
    kUnreadable = 1,   // the source cannot be opened or read, or it is damaged or truncated
    kUnsupported = 2,  // not a format, or a variant of one, that the converter reads
    kTooLarge = 3,     // more pixels than kMaxPixels, or not enough memory for the picture
    kCannotWrite = 4,  // the destination cannot be written or put in place
    kDamaged = 5,      // whole in its structure, but its pixel data is cut or corrupt (as the
                       // decoder found it): no other loader may take the picture instead
};

// The largest picture the converters take: 256 megapixels. Checked from the header,
// before anything of the picture's size is allocated or written.
inline constexpr std::uint64_t kMaxPixels = std::uint64_t{256} << 20;

// The most scans × pixels of a JPEG that the converters decode. A progressive decoder
// goes over every block of the picture once per scan, so its time grows with this
// product, not with the file's size: a thousand nearly empty scans at the pixel limit make
// a file of a few hundred kilobytes that takes half a minute to decode. Encoders write
// about ten scans, and no camera or editor more than a few dozen; this allows 32 at the
// pixel limit, and more on smaller pictures. Checked from the markers, before decoding.
inline constexpr std::uint64_t kMaxScanPixels = 32 * kMaxPixels;

// The most pixel data a PNG may hold: a picture at the pixel limit at four bytes a pixel
// (the rows' pixel bytes; the filter byte before each row is not counted).
// More (16-bit colour and alpha over 128 megapixels) no loader of the chain holds in memory,
// and inflating it only to find that out takes longer than a run may.
inline constexpr std::uint64_t kMaxPngDataBytes = 4 * kMaxPixels;

// kOk for a picture of at least one pixel and at most kMaxPixels; kTooLarge above the
// limit; kUnreadable for an empty one.
inline Status CheckDimensions(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0) return kUnreadable;
    if (width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels) return kTooLarge;
    return kOk;
}

// Where a decoder puts its rows: 24-bit, blue-green-red order, rows in any order.
class ImageSink {
public:
    ImageSink() = default;
    ImageSink(const ImageSink&) = delete;
    ImageSink& operator=(const ImageSink&) = delete;
    virtual ~ImageSink() = default;

    // Called once, before any row, with a size that passed CheckDimensions. Returns kOk,
    // or the status that ends the decoding (kCannotWrite, kTooLarge).
    virtual Status Begin(std::uint32_t width, std::uint32_t height) = 0;
    // A buffer for one row: width * 3 bytes, valid until the next PutRow.
    virtual std::uint8_t* Row() = 0;
    // Stores the row now in Row() as row y (0 is the top; y < height). Every row is put
    // exactly once. Returns kOk or the status that ends the decoding.
    virtual Status PutRow(std::uint32_t y) = 0;
};

}  // namespace pt::codec
