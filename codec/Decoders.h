// The converters' own decoders for the formats that no library on both builds reads:
// PCX, TGA, PNM and Photo CD. Each reads the picture from the start of the reader and
// puts its rows into the sink; it checks every size against the data before it allocates
// or writes anything of the picture's size, and stops at the first fault.
#pragma once

#include "codec/ByteReader.h"
#include "codec/Codec.h"
#include "codec/Sniff.h"

namespace pt::codec {

// PCX: 1, 2, 4 and 8 bits per pixel in one plane, 1-bit EGA planes (2 to 4), 24-bit
// (three 8-bit planes, a fourth ignored); run-length coded or plain; the 16-colour header
// palette, the 256-colour palette at the end of the file (grey when it is missing).
Status DecodePcx(ByteReader& in, ImageSink& out);

// TGA: types 1, 2, 3 (plain) and 9, 10, 11 (run-length coded); 8 and 16-bit indexes into
// 15, 16, 24 or 32-bit palettes; 15, 16, 24 and 32-bit true colour; 8-bit grey (16-bit
// with alpha); either origin, either direction. Declared alpha is laid over black.
Status DecodeTga(ByteReader& in, ImageSink& out);

// PNM: P1 to P6, plain and raw, maxval 1 to 65535, comments in the header. The first
// picture of the file.
Status DecodePnm(ByteReader& in, ImageSink& out);

// Photo CD image pac: the 768x512 base image, turned as the pac's rotation says (portrait
// pictures come out 512x768).
Status DecodePcd(ByteReader& in, ImageSink& out);

// True for the four formats above.
bool IsOwnFormat(PictureFormat format);

// The decoder of the format; kUnsupported for one that is not decoded here.
Status DecodeOwnFormat(PictureFormat format, ByteReader& in, ImageSink& out);

}  // namespace pt::codec
