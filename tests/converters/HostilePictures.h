// Hostile pictures for the converter tests of both builds and the benchmarks: files that
// decoders take as valid but that cost far more to decode than their size suggests, and
// pictures cut at a given length.
#pragma once

#include <cstdint>

#include "tests/converters/PictureFiles.h"

namespace pt::testing {

struct ProgressiveJpegOptions {
    std::uint32_t width = 16;
    std::uint32_t height = 16;
    // Scans in all: one DC scan, then AC scans that are nothing but runs of empty blocks.
    // Every scan costs a decoder a pass over all the blocks of the picture.
    std::uint32_t scans = 2;
    // The last scan names a Huffman table that is not there: a decoder fails only after
    // it has gone through every other scan.
    bool failAtTheEnd = false;
};

// A grey progressive JPEG (start of frame 0xC2) of a flat mid-grey, small on disk (about
// one bit per 8x8 block for the DC scan, a few bytes per AC scan) whatever its size. A
// decoder reads it without a warning: every AC scan repeats the first one, which
// successive approximation allows.
Bytes ProgressiveJpeg(const ProgressiveJpegOptions& options);

// A PNG of 8-bit red, green and blue, not interlaced, its rows filtered with each of the
// five filter types in turn, its data in chunks of at most `chunkBytes`; every checksum
// fits. `extraRows` rows more than the header says follow in the compressed data.
Bytes Png(std::uint32_t width, std::uint32_t height, std::size_t chunkBytes = 1 << 16,
          std::uint32_t extraRows = 0);

// Damage to a PNG's pixel data that leaves its structure whole: every chunk there, up to
// the end chunk.
enum class PngDamage {
    kChunkChecksum,   // a byte of the last data chunk changed, its checksum as it was
    kStreamChecksum,  // the last byte of the compressed data (its checksum) changed, the
                      // chunk's checksum made to fit
    kFilterType,      // the last row's filter type 5, which no decoder knows
    kRowMissing,      // the last row left out of the compressed data
    kStreamUnended,   // the compressed data stops after the last row, without its end
};

// The PNG (not interlaced) damaged so. For the last three, its data is inflated, changed
// and deflated again into one data chunk, which stands where the first one stood.
Bytes DamagePng(const Bytes& png, PngDamage damage);

// Damage to pixel data that leaves the structure whole, as a file cut in transfer and
// mended by a tool would have it:
// the GIF with its first image's LZW data cut to `share` of its bytes, re-blocked into
// whole sub-blocks with their terminator and the trailer;
Bytes CutGifData(const Bytes& gif, double share);
// the JPEG with its first scan's coded data cut to `share` of its bytes and an end marker
// put after it.
Bytes CutJpegScan(const Bytes& jpeg, double share);

// The JPEG with two stray bytes before the marker that follows its first segment, as many
// cameras write: harmless, the decoder only warns of them.
Bytes WithExtraneousBytes(const Bytes& jpeg);

// An icon file of one entry that holds the picture (a PNG) of that size as it is.
Bytes IconOf(const Bytes& png, std::uint32_t width, std::uint32_t height);

// The checksum (CRC-32, zlib's) of a PNG chunk's type and data, the n bytes from its type on.
std::uint32_t ChunkCrc(const std::uint8_t* typeAndData, std::size_t n);

// The JPEG's frame header made to say 65500 x 65500.
void HugeJpeg(Bytes& jpeg);

// The first `length` bytes of the picture.
inline Bytes CutAt(Bytes picture, std::size_t length) {
    if (length < picture.size()) picture.resize(length);
    return picture;
}

}  // namespace pt::testing
