#include "Complete.h"

#include <cstdlib>

namespace pt::codec {

namespace {

bool JpegComplete(ByteReader& in) {
    if (!in.Seek(2)) return false;
    for (;;) {
        // Stray bytes before a marker are passed over, as the JPEG decoder does.
        if (!in.SkipPast(0xFF)) return false;
        int c;
        do c = in.Get();
        while (c == 0xFF);
        if (c < 0) return false;
        if (c == 0x01 || (c >= 0xD0 && c <= 0xD8)) continue;  // markers without a length
        if (c == 0xD9) return false;                          // the end before any scan
        const int hi = in.Get(), lo = in.Get();
        if (lo < 0 || ((hi << 8) | lo) < 2) return false;
        if (!in.Skip(static_cast<unsigned>((hi << 8) | lo) - 2)) return false;
        if (c != 0xDA) continue;
        // Coded data: a 0xFF is followed by a stuffed zero, a restart marker, or the next
        // marker (of a later scan); the end marker closes the picture.
        for (;;) {
            if (!in.SkipPast(0xFF)) return false;
            do c = in.Get();
            while (c == 0xFF);
            if (c == 0xD9) return true;
            if (c < 0) return false;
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
        const std::uint32_t compression = U32LE(h + 30);
        if (compression != 0 && compression != 3) return true;  // coded rows: not measured
        width = static_cast<std::uint64_t>(std::llabs(static_cast<std::int32_t>(U32LE(h + 18))));
        height = static_cast<std::uint64_t>(std::llabs(static_cast<std::int32_t>(U32LE(h + 22))));
        bits = U16LE(h + 28);
    } else {
        return true;
    }
    const std::uint64_t stride = (width * bits + 31) / 32 * 4;
    return offset + stride * height <= in.Size();
}

}  // namespace

bool LooksComplete(PictureFormat format, ByteReader& in) {
    switch (format) {
        case PictureFormat::kJpeg:
            return JpegComplete(in);
        case PictureFormat::kBmp:
            return BmpComplete(in);
        default:
            return true;
    }
}

}  // namespace pt::codec
