// Whether a JPEG's coded scan data holds every block of the picture, for the loaders that
// fill in what a damaged scan lacks without saying so (the system's own on Windows); the
// decoder of the Linux build finds the same damage itself (JpegDecoder.h).
#pragma once

#include "codec/ByteReader.h"
#include "codec/Codec.h"

namespace pt::codec {

// Goes through the Huffman codes of every scan of a sequential JPEG (start of frame 0xC0
// or 0xC1), block by block, without decoding any pixel: kDamaged when a scan ends before
// its last block (a marker inside it, the file's end), holds a code that no table has, a
// block of more than 64 coefficients, or a restart marker missing or out of order, as
// the decoder would warn of each and fill in the rest. kOk for a whole one, and for what
// it does not measure (progressive, arithmetic-coded or lossless frames), which is left to
// the decoders; kUnreadable for tables or headers so broken that no decoder starts. Run
// the completeness check (Complete.h) first. Leaves the reader at an unspecified offset.
Status CheckJpegScans(ByteReader& in);

}  // namespace pt::codec
