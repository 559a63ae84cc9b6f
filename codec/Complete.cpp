#include "Complete.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#include "PhotoYcc.h"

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

// Passes over data sub-blocks up to and including their terminator.
bool SkipSubBlocks(ByteReader& in) {
    for (;;) {
        const int n = in.Get();
        if (n < 0) return false;
        if (n == 0) return true;
        if (!in.Skip(static_cast<unsigned>(n))) return false;
    }
}

bool GifComplete(ByteReader& in) {
    std::uint8_t h[13];
    if (!in.Seek(0) || !in.Read(h, sizeof h)) return false;
    auto tableBytes = [](std::uint8_t flags) {
        return (flags & 0x80) ? 3u << ((flags & 7) + 1) : 0u;
    };
    if (!in.Skip(tableBytes(h[10]))) return false;
    for (;;) {
        switch (in.Get()) {
            case 0x21:  // an extension: its label, then its sub-blocks
                if (in.Get() < 0 || !SkipSubBlocks(in)) return false;
                break;
            case 0x2C: {  // the first image: its descriptor, colours, code size and data
                std::uint8_t d[9];
                if (!in.Read(d, sizeof d) || !in.Skip(tableBytes(d[8])) || in.Get() < 0)
                    return false;
                return SkipSubBlocks(in);
            }
            default:  // the trailer before any image, or not a block at all
                return false;
        }
    }
}

// The filtered rows that a PNG's header implies: for each pass (one, or the seven of
// Adam7 interlacing), how many rows it has and how many bytes each row holds after its
// filter byte.
struct PngPass {
    std::uint64_t rows = 0;
    std::uint64_t rowBytes = 0;
};

struct PngLayout {
    PngPass passes[7];
    int count = 0;
    std::uint64_t bytes = 0;  // of the whole inflated data, filter bytes included
};

// The layout from the 13 bytes of the header chunk; kUnreadable for a header that no
// decoder takes, kTooLarge over the pixel limit or over kMaxPngDataBytes of pixel data.
Status PngLayoutOf(const std::uint8_t* ihdr, PngLayout& layout) {
    const std::uint32_t width = U32BE(ihdr), height = U32BE(ihdr + 4);
    const unsigned depth = ihdr[8], colour = ihdr[9];
    if (ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] > 1) return kUnreadable;
    unsigned channels = 0;
    bool depthFits = depth == 8 || depth == 16;
    switch (colour) {
        case 0:  // grey
            channels = 1;
            depthFits = depthFits || depth == 1 || depth == 2 || depth == 4;
            break;
        case 2:  // red, green, blue
            channels = 3;
            break;
        case 3:  // palette
            channels = 1;
            depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8;
            break;
        case 4:  // grey and alpha
            channels = 2;
            break;
        case 6:  // red, green, blue and alpha
            channels = 4;
            break;
        default:
            return kUnreadable;
    }
    if (!depthFits) return kUnreadable;
    if (Status s = CheckDimensions(width, height); s != kOk) return s;
    const unsigned bits = channels * depth;
    auto add = [&](std::uint64_t passWidth, std::uint64_t passHeight) {
        if (passWidth == 0 || passHeight == 0) return;  // an empty pass has no rows at all
        PngPass& p = layout.passes[layout.count++];
        p.rows = passHeight;
        p.rowBytes = (passWidth * bits + 7) / 8;
        layout.bytes += p.rows * (1 + p.rowBytes);
    };
    if (ihdr[12] == 0) {
        add(width, height);
        return layout.bytes > kMaxPngDataBytes ? kTooLarge : kOk;
    }
    // Adam7: where each pass starts and how far apart its pixels are, across and down.
    static constexpr unsigned kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8},
                                              {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
                                              {0, 1, 1, 2}};
    auto span = [](std::uint64_t size, unsigned start, unsigned step) -> std::uint64_t {
        return size > start ? (size - start + step - 1) / step : 0;
    };
    for (const auto& a : kAdam7) add(span(width, a[0], a[2]), span(height, a[1], a[3]));
    return layout.bytes > kMaxPngDataBytes ? kTooLarge : kOk;
}

// The pixel data of a PNG inflated as its chunks come, into a small buffer that is used
// over and over and never kept: the stream is whole and its checksum fits, it holds
// exactly the rows the header implies, and every row begins with a filter type (0 to 4).
// A picture damaged in its data is so refused before a decoder goes through it.
class PngData {
public:
    explicit PngData(const PngLayout& layout) : layout_(layout), out_(64 * 1024) {
        ready_ = inflateInit(&z_) == Z_OK;
    }
    ~PngData() {
        if (ready_) inflateEnd(&z_);
    }
    PngData(const PngData&) = delete;
    PngData& operator=(const PngData&) = delete;

    // Takes the next bytes of the data chunks; false once the data is found damaged.
    bool Take(const std::uint8_t* data, std::size_t n) {
        if (!ready_) return false;
        if (ended_) return true;  // what follows the stream is passed over, as decoders do
        z_.next_in = const_cast<Bytef*>(data);
        z_.avail_in = static_cast<uInt>(n);
        for (;;) {
            z_.next_out = out_.data();
            z_.avail_out = static_cast<uInt>(out_.size());
            const int r = inflate(&z_, Z_NO_FLUSH);
            if (!Rows(out_.size() - z_.avail_out)) return false;
            if (r == Z_STREAM_END) {
                ended_ = true;
                return true;
            }
            if (r == Z_BUF_ERROR) return true;  // all taken: the next chunk goes on
            if (r != Z_OK) return false;        // damaged data, a wrong checksum
            if (z_.avail_in == 0 && z_.avail_out != 0) return true;
        }
    }

    // After the last data chunk: whether the stream ended, every row there. (Decoders
    // refuse a stream that stops after the last row, but only once they have been through
    // it all.)
    bool Whole() const { return ready_ && ended_ && inflated_ == layout_.bytes; }

private:
    // Goes over the next inflated bytes, row by row.
    bool Rows(std::size_t n) {
        inflated_ += n;
        if (inflated_ > layout_.bytes) return false;  // more than the header implies
        for (std::size_t i = 0; i < n;) {
            if (rowLeft_ == 0) {  // a filter byte
                if (out_[i++] > 4) return false;
                while (rowsLeft_ == 0) rowsLeft_ = layout_.passes[pass_++].rows;
                --rowsLeft_;
                rowLeft_ = layout_.passes[pass_ - 1].rowBytes;
            }
            const std::uint64_t skip = std::min<std::uint64_t>(rowLeft_, n - i);
            i += static_cast<std::size_t>(skip);
            rowLeft_ -= skip;
        }
        return true;
    }

    const PngLayout& layout_;
    z_stream z_{};
    bool ready_ = false;
    bool ended_ = false;
    std::vector<std::uint8_t> out_;
    std::uint64_t inflated_ = 0;
    int pass_ = 0;                // the pass after the one the current row is of
    std::uint64_t rowsLeft_ = 0;  // rows of that pass after the current one
    std::uint64_t rowLeft_ = 0;   // bytes of the current row still to come
};

// A chunk's length and type, as its first eight bytes give them.
struct PngChunk {
    std::uint32_t length = 0;
    std::uint8_t type[4] = {};
    bool Is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
    // The first letter of the type is upper case.
    bool critical() const { return (type[0] & 0x20) == 0; }
};

bool ReadChunk(ByteReader& in, PngChunk& chunk) {
    std::uint8_t h[8];
    if (!in.Read(h, sizeof h)) return false;
    chunk.length = U32BE(h);
    std::memcpy(chunk.type, h + 4, 4);
    return chunk.length <= 0x7FFFFFFFu;
}

// The outcome of the last few inflations in this process, each by the picture's header
// and the lengths and checksums of its data chunks. Inflating a large picture's data costs
// about as much as decoding it, and a conversion checks the same file before every loader
// and tries up to three times; a checksum that fits ties the key to the data it covers.
class PngResults {
public:
    bool Find(std::uint64_t key, Status& status) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Entry& e : entries_) {
            if (e.used && e.key == key) {
                status = e.status;
                return true;
            }
        }
        return false;
    }
    void Keep(std::uint64_t key, Status status) {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_[next_] = {key, status, true};
        next_ = (next_ + 1) % std::size(entries_);
    }

private:
    struct Entry {
        std::uint64_t key = 0;
        Status status = kOk;
        bool used = false;
    };
    std::mutex mutex_;
    Entry entries_[8];
    std::size_t next_ = 0;
};

PngResults& InflatedPngs() {
    static PngResults results;
    return results;
}

// FNV-1a over the bytes, from `hash` on.
std::uint64_t Mix(std::uint64_t hash, const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) hash = (hash ^ p[i]) * 0x100000001B3ull;
    return hash;
}

// A whole PNG: the header chunk first; every chunk, up to the end chunk, in the file; the
// checksum of every critical chunk fits (decoders pass over an ancillary one whose
// checksum does not); no critical chunk that decoders do not know; and pixel data that
// inflates to exactly the rows of the header, each with a filter type decoders know.
Status PngComplete(ByteReader& in) {
    std::vector<std::uint8_t> buffer(64 * 1024);
    PngLayout layout;
    std::uint64_t key = 0xCBF29CE484222325ull;
    // First the structure and the checksums, reading the file once.
    if (!in.Seek(8)) return kUnreadable;
    for (bool first = true;; first = false) {
        PngChunk chunk;
        if (!ReadChunk(in, chunk)) return kUnreadable;
        if (first != chunk.Is("IHDR") || (first && chunk.length != 13)) return kUnreadable;
        if (!chunk.critical()) {
            if (!in.Skip(std::uint64_t{chunk.length} + 4)) return kUnreadable;
            continue;
        }
        if (!chunk.Is("IHDR") && !chunk.Is("PLTE") && !chunk.Is("IDAT") && !chunk.Is("IEND"))
            return kUnreadable;
        uLong crc = crc32(crc32(0, nullptr, 0), chunk.type, 4);
        for (std::uint32_t left = chunk.length; left > 0;) {
            const std::size_t n = std::min<std::size_t>(left, buffer.size());
            if (!in.Read(buffer.data(), n)) return kUnreadable;
            crc = crc32(crc, buffer.data(), static_cast<uInt>(n));
            left -= static_cast<std::uint32_t>(n);
        }
        std::uint8_t stored[4];
        if (!in.Read(stored, 4) || U32BE(stored) != crc) return kUnreadable;
        if (chunk.Is("IHDR")) {
            if (Status s = PngLayoutOf(buffer.data(), layout); s != kOk) return s;
            key = Mix(key, buffer.data(), 13);
        } else if (chunk.Is("IDAT")) {
            std::uint8_t h[8];
            std::memcpy(h, &chunk.length, 4);
            std::memcpy(h + 4, stored, 4);
            key = Mix(key, h, sizeof h);
        } else if (chunk.Is("IEND")) {
            break;
        }
    }
    Status status = kOk;
    if (InflatedPngs().Find(key, status)) return status;
    // Then the pixel data, inflated.
    PngData data(layout);
    if (!in.Seek(8)) return kUnreadable;
    for (;;) {
        PngChunk chunk;
        if (!ReadChunk(in, chunk)) return kUnreadable;
        if (chunk.Is("IEND")) {
            status = data.Whole() ? kOk : kUnreadable;
            break;
        }
        if (!chunk.Is("IDAT")) {
            if (!in.Skip(std::uint64_t{chunk.length} + 4)) return kUnreadable;
            continue;
        }
        bool fits = true;
        for (std::uint32_t left = chunk.length; fits && left > 0;) {
            const std::size_t n = std::min<std::size_t>(left, buffer.size());
            if (!in.Read(buffer.data(), n)) return kUnreadable;
            fits = data.Take(buffer.data(), n);
            left -= static_cast<std::uint32_t>(n);
        }
        if (!fits) {
            status = kUnreadable;
            break;
        }
        if (!in.Skip(4)) return kUnreadable;
    }
    InflatedPngs().Keep(key, status);
    return status;
}

bool IcoComplete(ByteReader& in) {
    std::uint8_t h[6];
    if (!in.Seek(0) || !in.Read(h, sizeof h)) return false;
    const unsigned count = U16LE(h + 4);
    for (unsigned i = 0; i < count; ++i) {
        std::uint8_t e[16];
        if (!in.Read(e, sizeof e)) return false;
        if (std::uint64_t{U32LE(e + 12)} + U32LE(e + 8) > in.Size()) return false;
    }
    return true;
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

Status CheckPicture(PictureFormat format, ByteReader& in) {
    switch (format) {
        case PictureFormat::kJpeg:
            return CheckJpeg(in);
        case PictureFormat::kBmp:
            return BmpComplete(in) ? kOk : kUnreadable;
        case PictureFormat::kGif:
            return GifComplete(in) ? kOk : kUnreadable;
        case PictureFormat::kPng:
            return PngComplete(in);
        case PictureFormat::kIco:
            return IcoComplete(in) ? kOk : kUnreadable;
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

}  // namespace pt::codec
