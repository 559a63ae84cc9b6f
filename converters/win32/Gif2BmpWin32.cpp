// gif2bmp for Windows: `fGif2Bmp`(source, destination) turns the first frame of a GIF into
// a 24-bit Windows bitmap through WIC. Statuses: see codec::Status (kUnsupported: not a
// GIF).

#include "codec/BmpWriter.h"
#include "codec/ByteReader.h"
#include "codec/Complete.h"
#include "codec/Sniff.h"
#include "converters/ConverterEntry.h"
#include "converters/win32/WicReader.h"

namespace {

using namespace pt::codec;

Status Convert(const char* source, const char* destination) {
    {
        FileSource file(source);
        if (!file.ok()) return kUnreadable;
        ByteReader in(file);
        if (SniffFormat(in) != PictureFormat::kGif) return kUnsupported;
        // WIC shows a GIF cut short as far as it goes.
        if (Status s = CheckPicture(PictureFormat::kGif, in); s != kOk) return s;
    }
    BmpFile bitmap(destination);
    const Status s = pt::wic::ReadPicture(source, bitmap);
    return s != kOk ? s : bitmap.Commit();
}

}  // namespace

PT_CONVERTER_API std::int16_t PT_CONVERTER_CALL fGif2Bmp(char* source, char* destination) {
    return RunConversion(source, destination, Convert);
}
