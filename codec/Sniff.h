// A picture file's format, told from its own bytes (never from its name).
#pragma once

#include <cstddef>
#include <cstdint>

#include "codec/ByteReader.h"

namespace pt::codec {

enum class PictureFormat {
    kUnknown,
    kBmp,
    kGif,
    kJpeg,
    kPng,
    kIco,
    kTiff,
    kPcx,
    kTga,
    kPnm,
    kPcd,
};

// How many leading bytes SniffFormat looks at (the Photo CD mark stands at 2048).
inline constexpr std::size_t kSniffBytes = 0x800 + 8;

// The format whose mark the first bytes of the file carry. `head` holds the first
// min(kSniffBytes, file size) bytes. TGA, which has no mark, is recognised last, from a
// header whose fields all make sense.
PictureFormat SniffFormat(const std::uint8_t* head, std::size_t size);

// Reads the first bytes through the reader (leaving it at offset 0) and sniffs them.
PictureFormat SniffFormat(ByteReader& in);

// Lower-case name of a format, for messages and tests ("png", "pcx", ...).
const char* FormatName(PictureFormat format);

}  // namespace pt::codec
