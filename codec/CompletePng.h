// The completeness check of a PNG, apart from the other formats' for its size: the
// structure, the checksums of its critical chunks and its pixel data inflated.
#pragma once

#include "codec/ByteReader.h"
#include "codec/Codec.h"

namespace pt::codec {

// A whole PNG: the header chunk first; every chunk, up to the end chunk, in the file; the
// checksum of every critical chunk fits (decoders pass over an ancillary one whose
// checksum does not); no critical chunk that decoders do not know; and pixel data that
// inflates to exactly the rows of the header, each with a filter type decoders know.
// kTooLarge over the pixel limit or over kMaxPngDataBytes of pixel data. Without `inflate`
// the pixel data is left to a decoder that proves it itself (PngDecoder.h).
Status PngComplete(ByteReader& in, bool inflate = true);

}  // namespace pt::codec
