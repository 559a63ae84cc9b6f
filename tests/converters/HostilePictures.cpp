#include "tests/converters/HostilePictures.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace pt::testing {

namespace {

// Entropy-coded bits, most significant first, with a zero stuffed after every 0xFF.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    void Put(std::uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = static_cast<std::uint8_t>(byte_ << 1 | ((bits >> i) & 1));
            if (++filled_ == 8) Flush();
        }
    }
    // Pads the last byte with one bits, as the end of a scan is padded.
    void Finish() {
        while (filled_ != 0) Put(1, 1);
    }

private:
    void Flush() {
        out_.push_back(byte_);
        if (byte_ == 0xFF) out_.push_back(0);
        byte_ = 0;
        filled_ = 0;
    }
    Bytes& out_;
    std::uint8_t byte_ = 0;
    int filled_ = 0;
};

// Byte by byte: GCC 12 warns falsely about inserting a list into a vector this small.
void Put(Bytes& out, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) out.push_back(b);
}

void Marker(Bytes& out, std::uint8_t marker, std::initializer_list<std::uint8_t> body) {
    const std::size_t length = body.size() + 2;
    Put(out,
        {0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
    Put(out, body);
}

std::uint8_t Hi(std::uint32_t v) {
    return static_cast<std::uint8_t>(v >> 8);
}
std::uint8_t Lo(std::uint32_t v) {
    return static_cast<std::uint8_t>(v);
}

}  // namespace

Bytes ProgressiveJpeg(const ProgressiveJpegOptions& o) {
    Bytes out;
    Put(out, {0xFF, 0xD8});
    // Quantisation table 0: all ones.
    Put(out, {0xFF, 0xDB, 0, 67, 0});
    for (int i = 0; i < 64; ++i) out.push_back(1);
    Marker(out, 0xC2, {8, Hi(o.height), Lo(o.height), Hi(o.width), Lo(o.width), 1, 1, 0x11, 0});
    // DC table 0: one code, "0", for a difference of category 0 (no change).
    Marker(out, 0xC4, {0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // AC table 0: the end-of-band runs EOB0 to EOB14, fifteen codes of four bits.
    Marker(out, 0xC4, {0x10, 0,    0,    0,    15,   0,    0,    0,    0,    0,    0,
                       0,    0,    0,    0,    0,    0,    0x00, 0x10, 0x20, 0x30, 0x40,
                       0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0});
    const std::uint64_t blocks = std::uint64_t{(o.width + 7) / 8} * ((o.height + 7) / 8);

    // The DC scan: every block keeps the level it starts from.
    Marker(out, 0xDA, {1, 1, 0x00, 0, 0, 0x00});
    {
        BitWriter bits(out);
        for (std::uint64_t b = 0; b < blocks; ++b) bits.Put(0, 1);
        bits.Finish();
    }
    for (std::uint32_t scan = 1; scan < o.scans; ++scan) {
        const bool last = scan + 1 == o.scans;
        const std::uint8_t tables = o.failAtTheEnd && last ? 0x03 : 0x00;
        Marker(out, 0xDA, {1, 1, tables, 1, 63, 0x00});
        // Runs of empty blocks: EOBr covers 2^r blocks plus r extra bits' worth.
        BitWriter bits(out);
        for (std::uint64_t left = blocks; left > 0;) {
            const std::uint32_t run = static_cast<std::uint32_t>(left < 32767 ? left : 32767);
            int r = 0;
            while ((2u << r) <= run) ++r;
            bits.Put(static_cast<std::uint32_t>(r), 4);
            bits.Put(run - (1u << r), r);
            left -= run;
        }
        bits.Finish();
    }
    Put(out, {0xFF, 0xD9});
    return out;
}

namespace {

std::uint32_t Get32(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

void Put32(Bytes& out, std::uint32_t v) {
    Put(out, {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
              static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
}

void PutChunk(Bytes& out, const char* type, const std::uint8_t* data, std::size_t n) {
    Put32(out, static_cast<std::uint32_t>(n));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + n);
    Put32(out, ChunkCrc(&out[start], n + 4));
}

// The rows deflated; `end`: with the stream's end and checksum.
Bytes Deflate(const Bytes& raw, bool end = true) {
    z_stream z{};
    deflateInit(&z, 6);
    Bytes out(deflateBound(&z, static_cast<uLong>(raw.size())) + 16);
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int r = deflate(&z, end ? Z_FINISH : Z_SYNC_FLUSH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    if (r != (end ? Z_STREAM_END : Z_OK)) throw std::runtime_error("deflate");
    return out;
}

Bytes Inflate(const Bytes& data) {
    Bytes out;
    z_stream z{};
    inflateInit(&z);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    std::uint8_t buffer[1 << 14];
    int r = Z_OK;
    while (r == Z_OK) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        r = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    if (r != Z_STREAM_END) throw std::runtime_error("inflate");
    return out;
}

struct Chunk {
    std::size_t at;  // of its length
    std::uint32_t length;
    bool Is(const Bytes& b, const char* type) const {
        return std::memcmp(&b[at + 4], type, 4) == 0;
    }
};

std::vector<Chunk> Chunks(const Bytes& png) {
    std::vector<Chunk> chunks;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        chunks.push_back({at, Get32(png, at)});
        at += 12 + std::size_t{chunks.back().length};
    }
    return chunks;
}

}  // namespace

Bytes Png(std::uint32_t width, std::uint32_t height, std::size_t chunkBytes,
          std::uint32_t extraRows) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32(header, width);
    Put32(header, height);
    Put(header, {8, 2, 0, 0, 0});
    PutChunk(png, "IHDR", header.data(), header.size());
    Bytes raw;
    for (std::uint32_t y = 0; y < height + extraRows; ++y) {
        raw.push_back(static_cast<std::uint8_t>(y % 5));
        for (std::uint32_t x = 0; x < width * 3; ++x)
            raw.push_back(static_cast<std::uint8_t>(x * 7 + y * 13));
    }
    const Bytes data = Deflate(raw);
    for (std::size_t at = 0; at < data.size(); at += chunkBytes)
        PutChunk(png, "IDAT", data.data() + at, std::min(chunkBytes, data.size() - at));
    PutChunk(png, "IEND", nullptr, 0);
    return png;
}

Bytes DamagePng(const Bytes& png, PngDamage damage) {
    const std::vector<Chunk> chunks = Chunks(png);
    std::vector<Chunk> data;
    for (const Chunk& c : chunks)
        if (c.Is(png, "IDAT")) data.push_back(c);
    if (data.empty() || png[8 + 8 + 12] != 0) throw std::runtime_error("not a plain PNG");
    Bytes out = png;
    const Chunk& last = data.back();
    const std::size_t lastByte = last.at + 8 + last.length - 1;
    switch (damage) {
        case PngDamage::kChunkChecksum:
            out[lastByte] ^= 0x5A;
            return out;
        case PngDamage::kStreamChecksum: {
            out[lastByte] ^= 0x5A;
            const std::uint32_t crc = ChunkCrc(&out[last.at + 4], last.length + 4);
            for (int i = 0; i < 4; ++i)
                out[lastByte + 1 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
            return out;
        }
        case PngDamage::kFilterType:
        case PngDamage::kRowMissing:
        case PngDamage::kStreamUnended:
            break;
    }
    Bytes compressed;
    for (const Chunk& c : data) {
        const auto from = png.begin() + static_cast<std::ptrdiff_t>(c.at + 8);
        compressed.insert(compressed.end(), from, from + c.length);
    }
    Bytes raw = Inflate(compressed);
    const std::size_t row = raw.size() / Get32(png, 8 + 8 + 4);  // the height
    if (damage == PngDamage::kFilterType) raw[raw.size() - row] = 5;
    if (damage == PngDamage::kRowMissing) raw.resize(raw.size() - row);
    const Bytes again = Deflate(raw, damage != PngDamage::kStreamUnended);
    out.assign(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(data.front().at));
    PutChunk(out, "IDAT", again.data(), again.size());
    for (const Chunk& c : chunks) {
        if (c.at > data.front().at && !c.Is(png, "IDAT")) {
            const auto from = png.begin() + static_cast<std::ptrdiff_t>(c.at);
            out.insert(out.end(), from, from + 12 + c.length);
        }
    }
    return out;
}

std::uint32_t ChunkCrc(const std::uint8_t* typeAndData, std::size_t n) {
    return static_cast<std::uint32_t>(
        crc32(crc32(0, nullptr, 0), typeAndData, static_cast<uInt>(n)));
}

void HugeJpeg(Bytes& jpeg) {
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = jpeg[i + 7] = 0xFF;
            jpeg[i + 6] = jpeg[i + 8] = 0xDC;
            return;
        }
    }
}

Bytes CutGifData(const Bytes& gif, double share) {
    auto table = [](std::uint8_t flags) {
        return (flags & 0x80) ? std::size_t{3} << ((flags & 7) + 1) : std::size_t{0};
    };
    std::size_t at = 13 + table(gif.at(10));
    while (gif.at(at) == 0x21) {  // extensions: their label, then their sub-blocks
        at += 2;
        while (gif.at(at) != 0) at += 1 + std::size_t{gif[at]};
        ++at;
    }
    at += 10 + table(gif.at(at + 9)) + 1;  // the descriptor, colours and code size
    Bytes out(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(at));
    Bytes data;
    while (gif.at(at) != 0) {
        data.insert(data.end(), gif.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                    gif.begin() + static_cast<std::ptrdiff_t>(at) + 1 + gif[at]);
        at += 1 + std::size_t{gif[at]};
    }
    data.resize(static_cast<std::size_t>(data.size() * share));
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - i);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                   data.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    Put(out, {0, 0x3B});
    return out;
}

namespace {

// Where the segment after the one at `at` (its marker) begins.
std::size_t NextSegment(const Bytes& jpeg, std::size_t at) {
    return at + 2 + (std::size_t{jpeg.at(at + 2)} << 8 | jpeg.at(at + 3));
}

}  // namespace

Bytes CutJpegScan(const Bytes& jpeg, double share) {
    std::size_t at = 2;
    while (jpeg.at(at + 1) != 0xDA) at = NextSegment(jpeg, at);
    const std::size_t data = NextSegment(jpeg, at);
    std::size_t end = data;  // the first marker after the coded data
    while (!(jpeg.at(end) == 0xFF && jpeg.at(end + 1) != 0 &&
             (jpeg[end + 1] < 0xD0 || jpeg[end + 1] > 0xD7)))
        ++end;
    std::size_t kept = data + static_cast<std::size_t>((end - data) * share);
    if (jpeg[kept - 1] == 0xFF) --kept;  // not in the middle of a stuffed byte
    Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(kept));
    Put(out, {0xFF, 0xD9});
    return out;
}

Bytes WithExtraneousBytes(const Bytes& jpeg) {
    Bytes out = jpeg;
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(NextSegment(jpeg, 2)), {0x00, 0x00});
    return out;
}

Bytes IconOf(const Bytes& png, std::uint32_t width, std::uint32_t height) {
    const auto size = static_cast<std::uint32_t>(png.size());
    Bytes out = {0, 0, 1, 0, 1, 0};  // an icon file of one entry
    Put(out, {static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(height), 0, 0, 1, 0, 32,
              0, static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
              static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24), 22, 0,
              0, 0});
    out.insert(out.end(), png.begin(), png.end());
    return out;
}

}  // namespace pt::testing
