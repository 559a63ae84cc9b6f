// The first frame of a GIF, read by a decoder of our own that proves the image's LZW data
// as it decodes it, laid on the logical screen; transparent pixels, indexes beyond the
// palette and the screen outside the frame come out black.
#pragma once

#include "codec/ByteReader.h"
#include "codec/Codec.h"

namespace pt::gif {

// Reads the GIF from the start of `in` up to its first image and puts every row of the
// screen (grown to hold a frame that reaches past it) into the sink. Returns
//   kOk once every row is put;
//   kUnsupported when the data is not a GIF;
//   kUnreadable for a structure that is broken or cut before the image's data: no image
//     before the trailer, no palette, a frame of no pixels, a code size beyond 8 bits;
//   kDamaged for image data that is cut or ends (its end code, its block terminator)
//     before width × height pixels, that holds a code naming no string yet, or whose
//     sub-blocks are cut before their terminator;
//   kTooLarge for a screen over the pixel limit; or the sink's status.
// Nothing of the picture's size is allocated before the size is checked.
codec::Status DecodeFirstFrame(codec::ByteReader& in, codec::ImageSink& out);

}  // namespace pt::gif
