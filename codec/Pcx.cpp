// PCX: a 128-byte header, then each scan line as its planes one after the other
// (bytes-per-line bytes each), run-length coded as a whole stream.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "codec/Decoders.h"

namespace pt::codec {

namespace {

using Palette = std::array<std::array<std::uint8_t, 3>, 256>;  // red, green, blue

// The standard 16-colour EGA palette, for files that say they carry none (version 3).
constexpr std::uint8_t kEgaPalette[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

// The scan-line stream; runs may cross from one line into the next.
class LineReader {
public:
    LineReader(ByteReader& in, bool coded) : in_(in), coded_(coded) {}

    bool Fill(std::uint8_t* dst, std::size_t n) {
        if (!coded_) return in_.Read(dst, n);
        while (n > 0) {
            if (left_ == 0) {
                const int c = in_.Get();
                if (c < 0) return false;
                if ((c & 0xC0) != 0xC0) {
                    *dst++ = static_cast<std::uint8_t>(c);
                    --n;
                    continue;
                }
                const int v = in_.Get();
                if (v < 0) return false;
                left_ = static_cast<unsigned>(c & 0x3F);
                value_ = static_cast<std::uint8_t>(v);
                continue;
            }
            const std::size_t k = std::min<std::size_t>(left_, n);
            std::memset(dst, value_, k);
            dst += k;
            n -= k;
            left_ -= static_cast<unsigned>(k);
        }
        return true;
    }

private:
    ByteReader& in_;
    bool coded_;
    unsigned left_ = 0;
    std::uint8_t value_ = 0;
};

enum class Layout { kIndexed8, kTrueColour, kPacked, kPlanar };

}  // namespace

Status DecodePcx(ByteReader& in, ImageSink& out) {
    std::uint8_t h[128];
    if (!in.Seek(0) || !in.Read(h, sizeof h) || h[0] != 0x0A) return kUnreadable;
    const unsigned version = h[1], encoding = h[2], bits = h[3], planes = h[65];
    const unsigned xMin = U16LE(h + 4), yMin = U16LE(h + 6), xMax = U16LE(h + 8),
                   yMax = U16LE(h + 10), bytesPerLine = U16LE(h + 66);
    if (xMax < xMin || yMax < yMin) return kUnreadable;
    const std::uint32_t width = xMax - xMin + 1, height = yMax - yMin + 1;
    if (Status s = CheckDimensions(width, height); s != kOk) return s;
    if (encoding > 1) return kUnsupported;

    Layout layout;
    if (bits == 8 && planes == 1) {
        layout = Layout::kIndexed8;
    } else if (bits == 8 && (planes == 3 || planes == 4)) {
        layout = Layout::kTrueColour;
    } else if ((bits == 2 || bits == 4) && planes == 1) {
        layout = Layout::kPacked;
    } else if (bits == 1 && planes >= 1 && planes <= 4) {
        layout = Layout::kPlanar;
    } else {
        return kUnsupported;
    }
    if (bytesPerLine < (std::uint64_t{width} * bits + 7) / 8) return kUnreadable;

    // The data must be able to hold every line: a run of two bytes gives at most 63.
    const std::uint64_t lineBytes = std::uint64_t{bytesPerLine} * planes;
    const std::uint64_t total = lineBytes * height;
    const std::uint64_t least = encoding == 1 ? (total + 62) / 63 * 2 : total;
    if (in.Remaining() < least) return kUnreadable;

    Palette palette{};
    if (layout == Layout::kIndexed8) {
        // The 256-colour palette: a 12 byte and 768 bytes at the very end; grey without.
        bool found = false;
        if (version >= 5 && in.Size() >= 128 + 769 && in.Seek(in.Size() - 769)) {
            std::uint8_t tail[769];
            if (in.Read(tail, sizeof tail) && tail[0] == 0x0C) {
                for (int i = 0; i < 256; ++i) std::memcpy(palette[i].data(), tail + 1 + 3 * i, 3);
                found = true;
            }
        }
        if (!found) {
            for (int i = 0; i < 256; ++i)
                palette[i] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
        }
        if (!in.Seek(128)) return kUnreadable;
    } else if (layout != Layout::kTrueColour) {
        for (int i = 0; i < 16; ++i) {
            const std::uint8_t* c = version == 3 ? kEgaPalette[i] : h + 16 + 3 * i;
            palette[i] = {c[0], c[1], c[2]};
        }
        // Two-colour files whose header gives the same colour twice mean black and white.
        if (bits == 1 && planes == 1 && palette[0] == palette[1]) {
            palette[0] = {0, 0, 0};
            palette[1] = {255, 255, 255};
        }
    }

    std::vector<std::uint8_t> line;
    try {
        line.resize(static_cast<std::size_t>(lineBytes));
    } catch (const std::bad_alloc&) {
        return kTooLarge;
    }
    if (Status s = out.Begin(width, height); s != kOk) return s;
    LineReader reader(in, encoding == 1);
    const std::uint8_t* p = line.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        if (!reader.Fill(line.data(), line.size())) return kUnreadable;
        std::uint8_t* row = out.Row();
        for (std::uint32_t x = 0; x < width; ++x, row += 3) {
            unsigned index = 0;
            switch (layout) {
                case Layout::kTrueColour:
                    row[0] = p[2 * bytesPerLine + x];
                    row[1] = p[bytesPerLine + x];
                    row[2] = p[x];
                    continue;
                case Layout::kIndexed8:
                    index = p[x];
                    break;
                case Layout::kPacked: {
                    const unsigned perByte = 8 / bits;
                    const unsigned shift = 8 - bits * (x % perByte + 1);
                    index = (p[x / perByte] >> shift) & ((1u << bits) - 1);
                    break;
                }
                case Layout::kPlanar:
                    for (unsigned plane = 0; plane < planes; ++plane) {
                        const unsigned bit = (p[plane * bytesPerLine + x / 8] >> (7 - x % 8)) & 1u;
                        index |= bit << plane;
                    }
                    break;
            }
            row[0] = palette[index][2];
            row[1] = palette[index][1];
            row[2] = palette[index][0];
        }
        if (Status s = out.PutRow(y); s != kOk) return s;
    }
    return kOk;
}

}  // namespace pt::codec
