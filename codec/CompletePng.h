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
// kTooLarge over the pixel limit or over kMaxPngDataBytes of pixel data.
// The outcome of an inflation is kept for the process, as is a decoder's verdict of damage.
enum class PngCheck {
    kWhole,                // all of the above
    kStructure,            // all but the inflation and the data chunks' checksums, for a
                           // decoder that proves the data and checks those itself
                           // (PngDecoder.h); a verdict kept for the same picture still counts
    kDamagedByItsDecoder,  // the structure read (as kStructure), and the decoder's verdict of
                           // damaged data kept for the same picture, which is then kDamaged
};
Status PngComplete(ByteReader& in, PngCheck check = PngCheck::kWhole);

}  // namespace pt::codec
