// PNG pictures decoded by libpng straight into a sink's rows (blue, green, red), the
// pixels as the Linux build's other reader of PNG gives them: no gamma or colour
// conversion, palette and grey expanded, transparency (alpha, or the transparent colour)
// laid over black. Rows are streamed; an interlaced picture is decoded whole first, at
// three or four bytes a pixel (six or eight at 16 bits a sample), as its passes each fill
// every row. Samples of 16 bits are rounded to bytes as that other reader rounds them.
#pragma once

#include <cstdio>

#include "codec/Codec.h"

namespace pt::codec {

// Decodes the PNG read from `file` (at its start) into `out`. libpng's own checks fail the
// decoding: a critical chunk's checksum, the compressed data (its checksum, too few or
// too many rows, a stream not ended, a filter type it does not know), a chunk it does not
// know that it must, the file cut short; the end chunk is read before kOk. Bytes after the
// end of the compressed stream are passed over, as the completeness check does. Run the
// completeness check (Complete.h) first, for the bounds, which libpng does not keep. kOk;
// kUnreadable (damaged); kTooLarge (over the pixel limit, or out of memory); or what the sink
// returned.
Status DecodePng(std::FILE* file, ImageSink& out);

}  // namespace pt::codec
