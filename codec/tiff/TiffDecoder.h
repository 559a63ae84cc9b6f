// TIFF pictures decoded by libtiff straight into a sink's rows (blue, green, red), a strip
// or a band of tiles at a time, the pixels as the Linux build's other reader of TIFF gives
// them. Taken: the first picture of the file, upright as stored (no orientation, or top
// left), unsigned samples of 8 or 16 bits, in strips or tiles, every compression libtiff
// decodes: grey (black is zero, and 8-bit white is zero), 8-bit palette (the colour map's
// high bytes), RGB, and 8-bit RGB with an alpha sample laid over black. 16-bit samples
// are rounded to the nearest 8-bit value (v * 255 / 65535).
#pragma once

#include <cstdio>

#include "codec/Codec.h"

namespace pt::codec {

// Decodes the TIFF read from `file` (at its start; the file is not closed) into `out`. Run
// the completeness check (Complete.h) first: libtiff gives no bound to what it reads.
// libtiff's warnings and errors go nowhere; an error while the pixel data is read fails
// the decoding. kOk; kUnreadable (libtiff cannot read its first directory); kDamaged
// (the pixel data is cut or corrupt); kUnsupported for every other layout (separate
// planes, other orientations, CMYK, YCbCr, alpha of 16 bits, other sample sizes and
// formats, tiles that are no multiple of 16, a row of tiles over 64 MB), before Begin, so
// that another reader may take it; kTooLarge (over the pixel limit, or out of memory); or what the
// sink returned.
Status DecodeTiff(std::FILE* file, ImageSink& out);

}  // namespace pt::codec
