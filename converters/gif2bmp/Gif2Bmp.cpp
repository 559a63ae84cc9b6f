// gif2bmp for Linux: `fGif2Bmp`(source, destination) turns the first frame of a GIF into
// a 24-bit Windows bitmap: the converter front (Front.h), then giflib. Statuses: see
// codec::Status (kUnsupported: not a GIF).
#include <gif_lib.h>

#include "codec/Front.h"
#include "converters/ConverterEntry.h"
#include "converters/gif2bmp/GifDecode.h"

namespace {

using namespace pt::codec;

Status Decode(const char* source, PictureFormat, ByteReader&, BmpFile& bitmap) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(source, &error);
    if (!gif) return error == D_GIF_ERR_NOT_GIF_FILE ? kUnsupported : kUnreadable;
    const Status s = pt::gif::DecodeFirstFrame(gif, bitmap);
    DGifCloseFile(gif, &error);
    return s;
}

}  // namespace

PT_CONVERTER_API std::int16_t PT_CONVERTER_CALL fGif2Bmp(char* source, char* destination) {
    return RunConversion(source, destination, [](const char* from, const char* to) {
        return ConvertPicture(from, to, PictureFormat::kGif, Decode);
    });
}
