// TGA: an 18-byte header, an identification field, an optional colour map, then the
// pixels (little-endian, blue first), plain or as run-length packets that may run on
// from one row into the next.
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "codec/Decoders.h"

namespace pt::codec {

namespace {

using Bgr = std::array<std::uint8_t, 3>;

std::uint8_t Over(std::uint8_t c, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((c * alpha + 127) / 255);
}

std::uint8_t Expand5(unsigned v) {
    return static_cast<std::uint8_t>((v << 3) | (v >> 2));
}

// One colour of `bytes` bytes (2: 5-5-5 with an unused top bit, 3: BGR, 4: BGRA).
Bgr Colour(const std::uint8_t* p, unsigned bytes, bool alpha) {
    switch (bytes) {
        case 2: {
            const unsigned v = U16LE(p);
            return {Expand5(v & 31), Expand5((v >> 5) & 31), Expand5((v >> 10) & 31)};
        }
        case 3:
            return {p[0], p[1], p[2]};
        default:
            if (alpha) return {Over(p[0], p[3]), Over(p[1], p[3]), Over(p[2], p[3])};
            return {p[0], p[1], p[2]};
    }
}

class PixelStream {
public:
    PixelStream(ByteReader& in, unsigned bytes, bool coded)
        : in_(in), bytes_(bytes), coded_(coded) {}

    // The next pixel's bytes, or nullptr when the data ends.
    const std::uint8_t* Next() {
        if (!coded_) return in_.Read(pixel_, bytes_) ? pixel_ : nullptr;
        if (left_ == 0) {
            const int c = in_.Get();
            if (c < 0) return nullptr;
            left_ = (static_cast<unsigned>(c) & 0x7F) + 1;
            run_ = (c & 0x80) != 0;
            if (run_ && !in_.Read(pixel_, bytes_)) return nullptr;
        }
        --left_;
        if (!run_ && !in_.Read(pixel_, bytes_)) return nullptr;
        return pixel_;
    }

private:
    ByteReader& in_;
    unsigned bytes_;
    bool coded_;
    unsigned left_ = 0;
    bool run_ = false;
    std::uint8_t pixel_[4] = {};
};

}  // namespace

Status DecodeTga(ByteReader& in, ImageSink& out) {
    std::uint8_t h[18];
    if (!in.Seek(0) || !in.Read(h, sizeof h)) return kUnreadable;
    const unsigned idLength = h[0], mapType = h[1], type = h[2];
    const unsigned mapFirst = U16LE(h + 3), mapLength = U16LE(h + 5), mapBits = h[7];
    const std::uint32_t width = U16LE(h + 12), height = U16LE(h + 14);
    const unsigned depth = h[16], descriptor = h[17];
    if (mapType > 1) return kUnreadable;
    if (Status s = CheckDimensions(width, height); s != kOk) return s;

    const bool coded = type >= 9;
    const unsigned kind = coded ? type - 8 : type;
    const bool mapBitsOk = mapBits == 15 || mapBits == 16 || mapBits == 24 || mapBits == 32;
    const bool alpha = (descriptor & 0x0F) == 8;
    switch (kind) {
        case 1:
            if (mapType != 1 || !mapBitsOk || (depth != 8 && depth != 16)) return kUnsupported;
            break;
        case 2:
            if (depth != 15 && depth != 16 && depth != 24 && depth != 32) return kUnsupported;
            break;
        case 3:
            if (depth != 8 && depth != 16) return kUnsupported;
            break;
        default:
            return kUnsupported;
    }
    if (mapType == 1 && !mapBitsOk) return kUnreadable;

    const unsigned pixelBytes = (depth + 7) / 8;
    const unsigned mapBytes = mapType == 1 ? (mapBits + 7) / 8 : 0;
    if (!in.Skip(idLength)) return kUnreadable;
    std::vector<Bgr> palette;
    if (mapType == 1) {
        std::vector<std::uint8_t> raw(std::size_t{mapLength} * mapBytes);
        if (!in.Read(raw.data(), raw.size())) return kUnreadable;
        if (kind == 1) {
            palette.resize(mapLength);
            for (unsigned i = 0; i < mapLength; ++i)
                palette[i] = Colour(raw.data() + i * mapBytes, mapBytes, alpha);
        }
    }

    const std::uint64_t pixels = std::uint64_t{width} * height;
    const std::uint64_t least =
        coded ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    if (in.Remaining() < least) return kUnreadable;

    if (Status s = out.Begin(width, height); s != kOk) return s;
    const bool topDown = (descriptor & 0x20) != 0;
    const bool rightToLeft = (descriptor & 0x10) != 0;
    PixelStream stream(in, pixelBytes, coded);
    for (std::uint32_t r = 0; r < height; ++r) {
        std::uint8_t* row = out.Row();
        for (std::uint32_t i = 0; i < width; ++i) {
            const std::uint8_t* p = stream.Next();
            if (!p) return kUnreadable;
            Bgr c{};
            if (kind == 1) {
                const unsigned index = pixelBytes == 2 ? U16LE(p) : p[0];
                if (index >= mapFirst && index - mapFirst < mapLength)
                    c = palette[index - mapFirst];
            } else if (kind == 3) {
                const std::uint8_t g = pixelBytes == 2 && alpha ? Over(p[0], p[1]) : p[0];
                c = {g, g, g};
            } else {
                c = Colour(p, pixelBytes, alpha);
            }
            const std::uint32_t x = rightToLeft ? width - 1 - i : i;
            std::memcpy(row + 3 * std::size_t{x}, c.data(), 3);
        }
        if (Status s = out.PutRow(topDown ? r : height - 1 - r); s != kOk) return s;
    }
    return kOk;
}

}  // namespace pt::codec
