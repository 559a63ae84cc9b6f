// JPEG pictures decoded by libjpeg-turbo straight into a sink's rows (blue, green, red),
// with the decoder's standard settings (accurate integer transform, smooth chroma
// upsampling), so that the pixels are those `djpeg` gives, and the EXIF orientation
// applied. Rows are streamed: a picture upright as stored, mirrored or turned half round
// never stands whole in memory (a progressive file needs the decoder's own coefficient
// buffer); one turned a quarter (orientations 5 to 8) is decoded whole first, at three
// bytes a pixel, because each of its rows is a column of the stored picture.
#pragma once

#include <cstdio>

#include "codec/Codec.h"

namespace pt::codec {

// Decodes the JPEG read from `file` (at its start) into `out`. Run the completeness check
// (Complete.h) first: the decoder fills in what a file cut short lacks, and takes as long
// as its scans ask. kOk; kUnreadable (damaged in its structure); kDamaged when the
// decoder warns that scan data is missing or corrupt (cut, a marker inside a scan, a
// lost restart, a bad code), which it would otherwise fill in; kUnsupported for a colour space
// other than grey, YCbCr and RGB (CMYK, YCCK), before Begin, so that another reader may take it;
// kTooLarge (over the pixel limit, or out of memory); or what the sink returned.
Status DecodeJpeg(std::FILE* file, ImageSink& out);

// The EXIF orientation (1 to 8) that an APP1 segment's data (from "Exif\0\0" on) gives,
// 1 when it gives none or an invalid one.
int ExifOrientation(const unsigned char* app1, std::size_t size);

}  // namespace pt::codec
