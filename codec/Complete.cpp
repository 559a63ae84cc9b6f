#include "codec/Complete.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#include "codec/CompletePng.h"
#include "codec/PhotoYcc.h"

namespace pt::codec {

namespace {

std::uint32_t U32BE(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Start of frame: every 0xCn but the tables (C4, C8 and CC).
bool IsStartOfFrame(int c) {
    return c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC;
}

Status CheckJpeg(ByteReader& in) {
    if (!in.Seek(2)) return kUnreadable;
    std::uint64_t pixels = 0, scans = 0;
    for (;;) {
        // Stray bytes before a marker are passed over, as the JPEG decoder does; so is the
        // coded data of a scan, where a 0xFF is followed by a stuffed zero or a restart
        // marker.
        if (!in.SkipPast(0xFF)) return kUnreadable;
        int c;
        do c = in.Get();
        while (c == 0xFF);
        if (c < 0) return kUnreadable;
        if (c == 0x00 || c == 0x01 || (c >= 0xD0 && c <= 0xD8)) continue;  // no length
        if (c == 0xD9) return scans > 0 ? kOk : kUnreadable;               // the end
        std::uint8_t h[7];
        if (!in.Read(h, 2)) return kUnreadable;
        const unsigned length = unsigned{h[0]} << 8 | h[1];
        if (length < 2) return kUnreadable;
        unsigned read = 2;
        if (IsStartOfFrame(c) && pixels == 0) {
            if (length < 8 || !in.Read(h + 2, 5)) return kUnreadable;
            read += 5;
            const unsigned height = unsigned{h[3]} << 8 | h[4], width = unsigned{h[5]} << 8 | h[6];
            if (Status s = CheckDimensions(width, height); s != kOk) return s;
            pixels = std::uint64_t{width} * height;
        } else if (c == 0xDA) {
            // A decoder goes over the whole picture once per scan.
            if (pixels == 0) return kUnreadable;  // a scan before the frame
            if (++scans * pixels > kMaxScanPixels) return kUnreadable;
        }
        if (!in.Skip(length - read)) return kUnreadable;
    }
}

bool BmpRunsComplete(ByteReader& in, bool fourBits, std::uint64_t height) {
    std::uint64_t rows = 0;
    for (;;) {
        const int count = in.Get(), code = in.Get();
        if (code < 0) return false;
        if (count > 0) continue;  // a run of one value
        switch (code) {
            case 0:  // end of a row
                if (++rows >= height) return true;
                break;
            case 1:  // end of the bitmap
                return true;
            case 2: {  // a move right and down
                in.Get();
                const int down = in.Get();
                if (down < 0) return false;
                rows += static_cast<unsigned>(down);
                if (rows >= height) return true;
                break;
            }
            default: {  // that many pixels as they are, padded to a 16-bit boundary
                const unsigned bytes =
                    fourBits ? (static_cast<unsigned>(code) + 1) / 2 : static_cast<unsigned>(code);
                if (!in.Skip((bytes + 1) & ~1u)) return false;
                break;
            }
        }
    }
}

bool BmpComplete(ByteReader& in) {
    std::uint8_t h[34];
    if (!in.Seek(0) || !in.Read(h, sizeof h)) return false;
    const std::uint32_t offset = U32LE(h + 10), infoSize = U32LE(h + 14);
    std::uint64_t width = 0, height = 0, bits = 0;
    if (infoSize == 12) {
        width = U16LE(h + 18);
        height = U16LE(h + 20);
        bits = U16LE(h + 24);
    } else if (infoSize >= 40) {
        width = static_cast<std::uint64_t>(std::llabs(static_cast<std::int32_t>(U32LE(h + 18))));
        height = static_cast<std::uint64_t>(std::llabs(static_cast<std::int32_t>(U32LE(h + 22))));
        bits = U16LE(h + 28);
        const std::uint32_t compression = U32LE(h + 30);
        if (compression == 1 || compression == 2)
            return in.Seek(offset) && BmpRunsComplete(in, compression == 2, height);
        if (compression != 0 && compression != 3) return true;  // JPEG or PNG inside
    } else {
        return true;
    }
    const std::uint64_t stride = (width * bits + 31) / 32 * 4;
    return offset + stride * height <= in.Size();
}

// The LZW codes of an image's data sub-blocks, one at a time.
class GifCodes {
public:
    explicit GifCodes(ByteReader& in) : in_(in) {}
    // The next code of `bits` bits, or -1 at the blocks' terminator (or the file's end).
    int Next(unsigned bits) {
        while (count_ < bits) {
            if (left_ == 0) {
                const int n = in_.Get();
                if (n <= 0) {
                    ended_ = n == 0;
                    return -1;
                }
                left_ = static_cast<unsigned>(n);
            }
            const int c = in_.Get();
            if (c < 0) return -1;
            --left_;
            buffer_ |= std::uint32_t(c) << count_;
            count_ += 8;
        }
        const int code = static_cast<int>(buffer_ & ((1u << bits) - 1));
        buffer_ >>= bits;
        count_ -= bits;
        return code;
    }
    // Passes over what is left of the blocks, up to and including the terminator.
    bool Finish() {
        if (ended_) return true;
        if (!in_.Skip(left_)) return false;
        left_ = 0;
        return SkipGifSubBlocks(in_);
    }

private:
    ByteReader& in_;
    unsigned left_ = 0;  // bytes left in the sub-block
    std::uint32_t buffer_ = 0;
    unsigned count_ = 0;  // bits in the buffer
    bool ended_ = false;  // the terminator was read
};

// Whether the LZW data of an image, its minimum code size read, yields at least `pixels`
// pixels before its end code and its terminator, with no code that is not yet defined,
// and whether its sub-blocks are whole up to the terminator. Only the length of each
// code's string is kept, not the string.
bool GifPixelsComplete(ByteReader& in, unsigned minimumCodeSize, std::uint64_t pixels) {
    if (minimumCodeSize < 1 || minimumCodeSize > 11) return SkipGifSubBlocks(in);  // not measured
    constexpr unsigned kMaxCodes = 4096;
    static thread_local std::uint32_t length[kMaxCodes];
    const unsigned clear = 1u << minimumCodeSize, end = clear + 1;
    for (unsigned i = 0; i < clear; ++i) length[i] = 1;
    GifCodes codes(in);
    unsigned bits = minimumCodeSize + 1, next = clear + 2;
    int previous = -1;
    std::uint64_t decoded = 0;
    while (decoded < pixels) {
        const int c = codes.Next(bits);
        if (c < 0 || static_cast<unsigned>(c) == end) return false;  // the data stops short
        const unsigned code = static_cast<unsigned>(c);
        if (code == clear) {
            bits = minimumCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            if (code >= clear) return false;  // no string yet that it could name
            decoded += 1;
        } else {
            if (code > next || (code == next && next >= kMaxCodes)) return false;
            const std::uint32_t made = length[previous] + 1;
            decoded += code == next ? made : length[code];
            if (next < kMaxCodes) {
                length[next++] = made;
                if (next == (1u << bits) && bits < 12) ++bits;
            }
        }
        previous = static_cast<int>(code);
    }
    return codes.Finish();
}

bool GifComplete(ByteReader& in, GifData data) {
    std::uint8_t h[13];
    if (!in.Seek(0) || !in.Read(h, sizeof h)) return false;
    auto tableBytes = [](std::uint8_t flags) {
        return (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0u;
    };
    if (!in.Skip(tableBytes(h[10]))) return false;
    for (;;) {
        switch (in.Get()) {
            case 0x21:  // an extension: its label, then its sub-blocks
                if (in.Get() < 0 || !SkipGifSubBlocks(in)) return false;
                break;
            case 0x2C: {  // the first image: its descriptor, colours, code size and data
                std::uint8_t d[9];
                if (!in.Read(d, sizeof d) || !in.Skip(tableBytes(d[8]))) return false;
                const int codeSize = in.Get();
                if (codeSize < 0) return false;
                if (data == GifData::kLeftToTheDecoder) return SkipGifSubBlocks(in);
                const std::uint64_t pixels = std::uint64_t{U16LE(d + 4)} * U16LE(d + 6);
                return GifPixelsComplete(in, static_cast<unsigned>(codeSize), pixels);
            }
            default:  // the trailer before any image, or not a block at all
                return false;
        }
    }
}

// Bytes of a ByteReader's file from an offset on, as a file of their own.
class Slice : public ByteSource {
public:
    Slice(ByteReader& in, std::uint64_t offset, std::uint64_t size)
        : in_(in), offset_(offset), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* dst, std::size_t n) override {
        if (offset >= size_) return 0;
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
        return in_.Seek(offset_ + offset) && in_.Read(dst, n) ? n : 0;
    }

private:
    ByteReader& in_;
    std::uint64_t offset_, size_;
};

// Every entry's data in the file, and each entry's picture within the bounds: a PNG
// checked as a PNG file is, a bitmap's size (its height counts the mask too) within the
// pixel limit.
Status IcoComplete(ByteReader& in) {
    std::uint8_t h[6];
    if (!in.Seek(0) || !in.Read(h, sizeof h)) return kUnreadable;
    const unsigned count = U16LE(h + 4);
    for (unsigned i = 0; i < count; ++i) {
        std::uint8_t e[16];
        if (!in.Seek(6 + 16 * std::uint64_t{i}) || !in.Read(e, sizeof e)) return kUnreadable;
        const std::uint32_t size = U32LE(e + 8), offset = U32LE(e + 12);
        if (std::uint64_t{offset} + size > in.Size()) return kUnreadable;
        std::uint8_t head[40];
        if (size < sizeof head || !in.Seek(offset) || !in.Read(head, sizeof head)) continue;
        if (std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) {
            Slice slice(in, offset, size);
            ByteReader png(slice);
            if (Status s = PngComplete(png); s != kOk) return s;
        } else if (U32LE(head) >= 40) {
            const std::int32_t width = static_cast<std::int32_t>(U32LE(head + 4));
            const std::int32_t height = static_cast<std::int32_t>(U32LE(head + 8));
            if (width <= 0 || height <= 0) continue;  // left to the decoders
            if (Status s = CheckDimensions(static_cast<std::uint32_t>(width),
                                           static_cast<std::uint32_t>(height) / 2 +
                                               static_cast<std::uint32_t>(height) % 2);
                s != kOk)
                return s;
        }
    }
    return kOk;
}

// Where the values of a directory entry stand and how wide each is.
struct TiffArray {
    std::uint64_t at = 0;
    std::uint32_t count = 0;
    unsigned width = 0;  // 2 (SHORT) or 4 (LONG); 0 when the entry is not there
};

class TiffReader {
public:
    TiffReader(ByteReader& in, bool bigEndian) : in_(in), big_(bigEndian) {}
    std::uint32_t Value(const std::uint8_t* p, unsigned width) const {
        if (width == 2) return big_ ? (unsigned{p[0]} << 8 | p[1]) : U16LE(p);
        return big_ ? U32BE(p) : U32LE(p);
    }
    bool Read(std::uint64_t at, unsigned width, std::uint32_t& v) {
        std::uint8_t b[4];
        if (!in_.Seek(at) || !in_.Read(b, width)) return false;
        v = Value(b, width);
        return true;
    }
    // Values first .. first + n - 1 of the array (n <= kChunk).
    static constexpr std::uint32_t kChunk = 1024;
    bool Read(const TiffArray& a, std::uint32_t first, std::uint32_t n, std::uint32_t* out) {
        std::uint8_t b[4 * kChunk];
        if (!in_.Seek(a.at + std::uint64_t{first} * a.width) || !in_.Read(b, n * a.width))
            return false;
        for (std::uint32_t i = 0; i < n; ++i) out[i] = Value(b + i * a.width, a.width);
        return true;
    }

private:
    ByteReader& in_;
    bool big_;
};

bool TiffComplete(ByteReader& in) {
    std::uint8_t order[2];
    if (!in.Seek(0) || !in.Read(order, 2)) return false;
    TiffReader r(in, order[0] == 'M');
    std::uint32_t directory = 0, entries = 0;
    if (!r.Read(4, 4, directory) || !r.Read(directory, 2, entries)) return false;
    // The directory with the offset of the next one.
    if (std::uint64_t{directory} + 2 + 12 * std::uint64_t{entries} + 4 > in.Size()) return false;
    TiffArray offsets, counts;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint64_t at = directory + 2 + 12 * std::uint64_t{i};
        std::uint32_t tag = 0, type = 0, count = 0;
        if (!r.Read(at, 2, tag) || !r.Read(at + 2, 2, type) || !r.Read(at + 4, 4, count))
            return false;
        const bool isOffsets = tag == 273 || tag == 324, isCounts = tag == 279 || tag == 325;
        if (!isOffsets && !isCounts) continue;
        if (type != 3 && type != 4) return true;  // not measured
        TiffArray a{at + 8, count, type == 3 ? 2u : 4u};
        if (std::uint64_t{count} * a.width > 4) {
            std::uint32_t values = 0;
            if (!r.Read(at + 8, 4, values)) return false;
            a.at = values;
        }
        if (a.at + std::uint64_t{count} * a.width > in.Size()) return false;
        (isOffsets ? offsets : counts) = a;
    }
    if (offsets.width == 0 && counts.width == 0) return true;  // nothing to measure
    if (offsets.count != counts.count) return false;
    std::uint32_t at[TiffReader::kChunk], bytes[TiffReader::kChunk];
    for (std::uint32_t first = 0; first < offsets.count; first += TiffReader::kChunk) {
        const std::uint32_t n = std::min(TiffReader::kChunk, offsets.count - first);
        if (!r.Read(offsets, first, n, at) || !r.Read(counts, first, n, bytes)) return false;
        for (std::uint32_t i = 0; i < n; ++i) {
            if (std::uint64_t{at[i]} + bytes[i] > in.Size()) return false;
        }
    }
    return true;
}

Status PcxComplete(ByteReader& in) {
    std::uint8_t h[128];
    if (!in.Seek(0) || !in.Read(h, sizeof h)) return kUnreadable;
    const unsigned xMin = U16LE(h + 4), yMin = U16LE(h + 6), xMax = U16LE(h + 8),
                   yMax = U16LE(h + 10);
    if (xMax < xMin || yMax < yMin) return kUnreadable;
    // Over the limit, as the decoder says, before any data is looked at.
    if (Status s = CheckDimensions(xMax - xMin + 1, yMax - yMin + 1); s != kOk) return s;
    const std::uint64_t total = std::uint64_t{U16LE(h + 66)} * h[65] * (yMax - yMin + 1);
    if (h[2] == 0) return in.Skip(total) ? kOk : kUnreadable;
    // Runs may cross from one row into the next; the data ends with the last row's bytes.
    for (std::uint64_t done = 0; done < total;) {
        const int c = in.Get();
        if (c < 0) return kUnreadable;
        if ((c & 0xC0) != 0xC0) {
            ++done;
        } else {
            if (in.Get() < 0) return kUnreadable;
            done += static_cast<unsigned>(c & 0x3F);
        }
    }
    // The 256-colour palette of version 5 follows the rows: its mark, then 768 bytes.
    const bool palette = h[1] >= 5 && h[3] == 8 && h[65] == 1 && in.Get() == 0x0C;
    return !palette || in.Remaining() >= 768 ? kOk : kUnreadable;
}

}  // namespace

bool SkipGifSubBlocks(ByteReader& in) {
    for (;;) {
        const int n = in.Get();
        if (n < 0) return false;
        if (n == 0) return true;
        if (!in.Skip(static_cast<unsigned>(n))) return false;
    }
}

Status CheckPicture(PictureFormat format, ByteReader& in) {
    return CheckPicture(format, in, PngData::kInflated);
}

Status CheckPicture(PictureFormat format, ByteReader& in, PngData png, GifData gif) {
    switch (format) {
        case PictureFormat::kJpeg:
            return CheckJpeg(in);
        case PictureFormat::kBmp:
            return BmpComplete(in) ? kOk : kUnreadable;
        case PictureFormat::kGif:
            return GifComplete(in, gif) ? kOk : kUnreadable;
        case PictureFormat::kPng:
            return PngComplete(in,
                               png == PngData::kInflated ? PngCheck::kWhole : PngCheck::kStructure);
        case PictureFormat::kIco:
            return IcoComplete(in);
        case PictureFormat::kTiff:
            return TiffComplete(in) ? kOk : kUnreadable;
        case PictureFormat::kPcx:
            return PcxComplete(in);
        case PictureFormat::kPcd:
            return in.Size() >= kPcdBaseOffset + PcdImageBytes(kPcdBaseWidth, kPcdBaseHeight)
                       ? kOk
                       : kUnreadable;
        default:
            return kOk;
    }
}

void KeepPngDamaged(ByteReader& in) {
    PngComplete(in, PngCheck::kDamagedByItsDecoder);
}

}  // namespace pt::codec
