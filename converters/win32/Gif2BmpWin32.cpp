// gif2bmp for Windows: `fGif2Bmp`(source, destination) turns the first frame of a GIF into
// a 24-bit Windows bitmap: the converter front (Front.h), then WIC. Statuses: see
// codec::Status (kUnsupported: not a GIF).

#include "codec/Front.h"
#include "converters/ConverterEntry.h"
#include "converters/win32/WicReader.h"

namespace {

using namespace pt::codec;

Status Decode(const char* source, PictureFormat, ByteReader&, BmpFile& bitmap) {
    return pt::wic::ReadPicture(source, bitmap);
}

}  // namespace

PT_CONVERTER_API std::int16_t PT_CONVERTER_CALL fGif2Bmp(char* source, char* destination) {
    return RunConversion(source, destination, [](const char* from, const char* to) {
        return ConvertPicture(from, to, PictureFormat::kGif, Decode);
    });
}
