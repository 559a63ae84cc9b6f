// gif2bmp for Linux: `fGif2Bmp`(source, destination) turns the first frame of a GIF into
// a 24-bit Windows bitmap: the converter front (Front.h), then the decoder of our own
// (GifDecode.h), which proves the image's data itself: the front's check leaves it to it.
// Statuses: see codec::Status (kUnsupported: not a GIF; kDamaged: image data cut or
// corrupt).
#include "codec/Front.h"
#include "converters/ConverterEntry.h"
#include "converters/gif2bmp/GifDecode.h"

namespace {

using namespace pt::codec;

Status Decode(const char*, PictureFormat, ByteReader& in, BmpFile& bitmap) {
    return pt::gif::DecodeFirstFrame(in, bitmap);
}

}  // namespace

PT_CONVERTER_API std::int16_t PT_CONVERTER_CALL fGif2Bmp(char* source, char* destination) {
    return RunConversion(source, destination, [](const char* from, const char* to) {
        return ConvertPicture(from, to, PictureFormat::kGif, Decode, PngData::kInflated,
                              GifData::kLeftToTheDecoder);
    });
}
