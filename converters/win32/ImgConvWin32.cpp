// imgconv for Windows: `autoconv`(source, destination) turns a picture of any supported
// format into a 24-bit Windows bitmap. The converter front (Front.h) opens, tells the
// format, checks (WIC fills in the missing rows of a truncated JPEG or BMP and takes as
// long as a hostile one asks) and decodes the formats of our own; BMP, GIF, ICO, JPEG
// (once its scan data is found whole: kDamaged otherwise), PNG and TIFF go to WIC. Statuses: see
// codec::Status.

#include "codec/CompleteJpeg.h"
#include "codec/Front.h"
#include "converters/ConverterEntry.h"
#include "converters/win32/WicReader.h"

namespace {

using namespace pt::codec;

Status Decode(const char* source, PictureFormat format, ByteReader& in, BmpFile& bitmap) {
    // WIC fills in a JPEG scan that is cut or corrupt without a word.
    if (format == PictureFormat::kJpeg) {
        if (Status s = CheckJpegScans(in); s != kOk) return s;
    }
    return pt::wic::ReadPicture(source, bitmap);
}

}  // namespace

PT_CONVERTER_API std::int16_t PT_CONVERTER_CALL autoconv(char* source, char* destination) {
    return RunConversion(source, destination, [](const char* from, const char* to) {
        return ConvertPicture(from, to, PictureFormat::kUnknown, Decode);
    });
}
