// Pictures through the Windows Imaging Component, for the two converter libraries on
// Windows: BMP, GIF (its first frame on its logical screen), ICO (its largest entry), JPEG, PNG and
// TIFF, the EXIF orientation of a JPEG or TIFF applied, translucent pixels laid over black.
#pragma once

#include "codec/Codec.h"

namespace pt::wic {

// Decodes the picture at the path (text in the ANSI code page) into `out`. kUnreadable for
// a file that cannot be opened or is damaged, kUnsupported for one that WIC has no decoder
// for, kTooLarge over the pixel limit, or what `out` returns.
codec::Status ReadPicture(const char* path, codec::ImageSink& out);

}  // namespace pt::wic
