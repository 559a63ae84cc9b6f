// The part that every converter entry shares, whatever decodes the picture on its
// platform: the source opened and its format told from its own bytes, the completeness
// check (Complete.h) for every format, the formats of our own decoded here, and the bitmap
// put in place only when it is whole. What is left to an entry is its back end.
#pragma once

#include "codec/BmpWriter.h"
#include "codec/ByteReader.h"
#include "codec/Codec.h"
#include "codec/Complete.h"
#include "codec/Sniff.h"

namespace pt::codec {

// Decodes the picture at `source`, of the format the front told and that passed the
// completeness check, into the bitmap (`in` reads the same file, at an unspecified
// offset). Returns kOk once every row is put, or the status of the failure.
using BackEnd = Status (*)(const char* source, PictureFormat format, ByteReader& in,
                           BmpFile& bitmap);

// Turns the picture at `source` into the bitmap at `destination`. `only` is the one format
// the entry takes (kGif for `fGif2Bmp`), kUnknown for every format it knows; others are
// kUnsupported. PCX, TGA, PNM and Photo CD go to the decoders of our own (Decoders.h),
// every other format to `backEnd`. `png` says what of a PNG's pixel data the check proves
// (kLeftToTheDecoder for a back end whose decoder fails on damaged data itself), `gif`
// the same of a GIF's first image. The destination is replaced only on kOk.
Status ConvertPicture(const char* source, const char* destination, PictureFormat only,
                      BackEnd backEnd, PngData png = PngData::kInflated,
                      GifData gif = GifData::kDecoded);

}  // namespace pt::codec
