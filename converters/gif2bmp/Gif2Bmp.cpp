// gif2bmp for Linux: `fGif2Bmp`(source, destination) turns the first frame of a GIF into
// a 24-bit Windows bitmap. Statuses: see codec::Status (kUnsupported: not a GIF).
#include <gif_lib.h>

#include "codec/BmpWriter.h"
#include "codec/ByteReader.h"
#include "codec/Complete.h"
#include "codec/Sniff.h"
#include "converters/ConverterEntry.h"
#include "converters/gif2bmp/GifDecode.h"

namespace {

using namespace pt::codec;

Status Convert(const char* source, const char* destination) {
    {
        FileSource file(source);
        if (!file.ok()) return kUnreadable;
        ByteReader in(file);
        // A GIF cut short is refused before giflib sees it, as by every other loader.
        if (SniffFormat(in) == PictureFormat::kGif) {
            if (Status s = CheckPicture(PictureFormat::kGif, in); s != kOk) return s;
        }
    }
    int error = 0;
    GifFileType* gif = DGifOpenFileName(source, &error);
    if (!gif) return error == D_GIF_ERR_NOT_GIF_FILE ? kUnsupported : kUnreadable;
    BmpFile bitmap(destination);
    Status s = pt::gif::DecodeFirstFrame(gif, bitmap);
    DGifCloseFile(gif, &error);
    return s != kOk ? s : bitmap.Commit();
}

}  // namespace

PT_CONVERTER_API std::int16_t PT_CONVERTER_CALL fGif2Bmp(char* source, char* destination) {
    return RunConversion(source, destination, Convert);
}
