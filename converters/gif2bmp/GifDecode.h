// The first frame of a GIF through giflib, laid on the logical screen; transparent
// pixels and the screen outside the frame come out black.
#pragma once

#include <gif_lib.h>

#include "codec/Codec.h"

namespace pt::gif {

// Reads up to the first image of an opened GIF and puts its rows into the sink. kOk,
// kUnreadable (damaged, truncated, no image), kTooLarge (over the pixel limit), or the
// sink's status.
codec::Status DecodeFirstFrame(GifFileType* gif, codec::ImageSink& out);

}  // namespace pt::gif
