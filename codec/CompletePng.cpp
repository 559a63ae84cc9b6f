#include "codec/CompletePng.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

namespace pt::codec {

namespace {

std::uint32_t U32BE(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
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
    std::uint64_t bytes = 0;       // of the whole inflated data, filter bytes included
    std::uint64_t pixelBytes = 0;  // of the rows' pixels alone, which kMaxPngDataBytes bounds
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
        layout.pixelBytes += p.rows * p.rowBytes;
    };
    if (ihdr[12] == 0) {
        add(width, height);
        return layout.pixelBytes > kMaxPngDataBytes ? kTooLarge : kOk;
    }
    // Adam7: where each pass starts and how far apart its pixels are, across and down.
    static constexpr unsigned kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8},
                                              {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
                                              {0, 1, 1, 2}};
    auto span = [](std::uint64_t size, unsigned start, unsigned step) -> std::uint64_t {
        return size > start ? (size - start + step - 1) / step : 0;
    };
    for (const auto& a : kAdam7) add(span(width, a[0], a[2]), span(height, a[1], a[3]));
    return layout.pixelBytes > kMaxPngDataBytes ? kTooLarge : kOk;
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

}  // namespace

Status PngComplete(ByteReader& in, PngCheck check) {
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
        std::uint8_t stored[4];
        if (check != PngCheck::kWhole && chunk.Is("IDAT")) {
            // The decoder that proves the data checks its chunks' checksums as it reads
            // them: the data is not read twice.
            if (!in.Skip(chunk.length) || !in.Read(stored, 4)) return kUnreadable;
            std::uint8_t h[8];
            std::memcpy(h, &chunk.length, 4);
            std::memcpy(h + 4, stored, 4);
            key = Mix(key, h, sizeof h);
            continue;
        }
        uLong crc = crc32(crc32(0, nullptr, 0), chunk.type, 4);
        for (std::uint32_t left = chunk.length; left > 0;) {
            const std::size_t n = std::min<std::size_t>(left, buffer.size());
            if (!in.Read(buffer.data(), n)) return kUnreadable;
            crc = crc32(crc, buffer.data(), static_cast<uInt>(n));
            left -= static_cast<std::uint32_t>(n);
        }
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
    if (check == PngCheck::kDamagedByItsDecoder) {
        InflatedPngs().Keep(key, kDamaged);
        return kDamaged;
    }
    if (InflatedPngs().Find(key, status)) return status;
    if (check == PngCheck::kStructure) return kOk;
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

}  // namespace pt::codec
