// The sample arithmetic the decoders share, rounded as Qt's readers round it, so that a
// picture gives the same bitmap through our decoders and through Qt's.
#pragma once

#include <cstdint>

namespace pt::codec {

// A sample of 8 bits laid over black at its alpha of 8 bits, to the nearest.
inline std::uint8_t Over(unsigned c, unsigned alpha) {
    return static_cast<std::uint8_t>((c * alpha + 127) / 255);
}

// A sample of 16 bits as one of 8, to the nearest.
inline std::uint8_t To8(unsigned c) {
    return static_cast<std::uint8_t>((c + 128) / 257);
}

// A sample of 16 bits laid over black at its alpha of 16 bits, still of 16 bits (To8
// makes it a byte, after this, as Qt premultiplies before it narrows).
inline unsigned Over16(unsigned c, unsigned alpha) {
    const std::uint32_t t = c * alpha;
    return static_cast<unsigned>((t + (t >> 16) + 0x8000u) >> 16);
}

}  // namespace pt::codec
