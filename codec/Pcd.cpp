// Photo CD image pac: the base image (768x512) in luma/chroma 4:2:0, landscape; the
// pac's rotation says how to turn it for showing.
#include <cstring>
#include <new>
#include <vector>

#include "codec/Decoders.h"
#include "codec/PhotoYcc.h"

namespace pt::codec {

Status DecodePcd(ByteReader& in, ImageSink& out) {
    constexpr std::uint32_t w = kPcdBaseWidth, h = kPcdBaseHeight;
    std::uint8_t mark[7];
    if (!in.Seek(kPcdMarkOffset) || !in.Read(mark, sizeof mark) ||
        std::memcmp(mark, "PCD_IPI", 7) != 0)
        return kUnreadable;
    if (in.Size() < kPcdBaseOffset + PcdImageBytes(w, h) || !in.Seek(kPcdRotationOffset))
        return kUnreadable;
    // 0: as stored; 1: a quarter turn to the left; 2: a half turn; 3: a quarter turn right.
    const int rotation = in.Get() & 3;

    std::vector<std::uint8_t> picture;  // the whole base image, BGR, as stored
    std::vector<std::uint8_t> pair(3 * w);
    try {
        picture.resize(std::size_t{w} * h * 3);
    } catch (const std::bad_alloc&) {
        return kTooLarge;
    }
    if (!in.Seek(kPcdBaseOffset)) return kUnreadable;
    for (std::uint32_t y = 0; y < h; y += 2) {
        if (!in.Read(pair.data(), pair.size())) return kUnreadable;
        const std::uint8_t* c1 = pair.data() + 2 * w;
        const std::uint8_t* c2 = c1 + w / 2;
        for (std::uint32_t dy = 0; dy < 2; ++dy) {
            const std::uint8_t* luma = pair.data() + dy * w;
            std::uint8_t* dst = picture.data() + (std::size_t{y + dy} * w) * 3;
            for (std::uint32_t x = 0; x < w; ++x, dst += 3) {
                const Rgb8 c = YccToRgb(luma[x], c1[x / 2], c2[x / 2]);
                dst[0] = c.b;
                dst[1] = c.g;
                dst[2] = c.r;
            }
        }
    }

    const bool quarter = rotation == 1 || rotation == 3;
    const std::uint32_t outW = quarter ? h : w, outH = quarter ? w : h;
    if (Status s = out.Begin(outW, outH); s != kOk) return s;
    for (std::uint32_t y = 0; y < outH; ++y) {
        std::uint8_t* row = out.Row();
        for (std::uint32_t x = 0; x < outW; ++x) {
            std::uint32_t sx = x, sy = y;  // the stored pixel shown at (x, y)
            switch (rotation) {
                case 1:
                    sx = w - 1 - y;
                    sy = x;
                    break;
                case 2:
                    sx = w - 1 - x;
                    sy = h - 1 - y;
                    break;
                case 3:
                    sx = y;
                    sy = h - 1 - x;
                    break;
                default:
                    break;
            }
            std::memcpy(row + 3 * std::size_t{x}, picture.data() + (std::size_t{sy} * w + sx) * 3,
                        3);
        }
        if (Status s = out.PutRow(y); s != kOk) return s;
    }
    return kOk;
}

}  // namespace pt::codec
