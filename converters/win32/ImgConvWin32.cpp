// imgconv for Windows: `autoconv`(source, destination) turns a picture of any supported
// format into a 24-bit Windows bitmap. The format comes from the file's own bytes: BMP,
// GIF, ICO, JPEG, PNG and TIFF through WIC, PCX, TGA, PNM and Photo CD through the
// decoders of our own, each once the file has passed the completeness check (Complete.h).
// Statuses: see codec::Status.

#include "codec/BmpWriter.h"
#include "codec/ByteReader.h"
#include "codec/Complete.h"
#include "codec/Decoders.h"
#include "codec/Sniff.h"
#include "converters/ConverterEntry.h"
#include "converters/win32/WicReader.h"

namespace {

using namespace pt::codec;

Status Convert(const char* source, const char* destination) {
    PictureFormat format;
    {
        FileSource file(source);
        if (!file.ok()) return kUnreadable;
        ByteReader in(file);
        format = SniffFormat(in);
        // WIC fills in the missing rows of a truncated JPEG or BMP, fails on too large a
        // JPEG without saying why, and takes as long as a hostile one asks.
        if (Status s = CheckPicture(format, in); s != kOk) return s;
        if (IsOwnFormat(format)) {
            BmpFile bitmap(destination);
            const Status s = DecodeOwnFormat(format, in, bitmap);
            return s != kOk ? s : bitmap.Commit();
        }
    }
    if (format == PictureFormat::kUnknown) return kUnsupported;
    BmpFile bitmap(destination);
    const Status s = pt::wic::ReadPicture(source, bitmap);
    return s != kOk ? s : bitmap.Commit();
}

}  // namespace

PT_CONVERTER_API std::int16_t PT_CONVERTER_CALL autoconv(char* source, char* destination) {
    return RunConversion(source, destination, Convert);
}
