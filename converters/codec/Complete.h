// Whether a file of a format that a library would read in part holds the whole picture:
// libraries fill in a truncated JPEG or an uncompressed BMP silently, and a converter must
// refuse a truncated file rather than write a picture grey or black at the bottom.
#pragma once

#include "ByteReader.h"
#include "Sniff.h"

namespace pt::codec {

// JPEG: an end marker follows the first scan. BMP (uncompressed): the file holds every
// row. True for other formats and for BMP compressions that cannot be measured. Leaves
// the reader at an unspecified offset.
bool LooksComplete(PictureFormat format, ByteReader& in);

}  // namespace pt::codec
