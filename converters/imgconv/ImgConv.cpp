// imgconv for Linux: `autoconv`(source, destination) turns a picture of any supported
// format into a 24-bit Windows bitmap. The format comes from the file's own bytes: JPEG
// through libjpeg-turbo straight into the bitmap's rows (a CMYK one through Qt), PNG, ICO,
// TIFF (and BMP, GIF) through Qt, PCX, TGA, PNM and Photo CD through the decoders of our
// own, each once the file has passed the completeness check (Complete.h).
// Statuses: see codec::Status.
#include <QImage>
#include <QString>
#include <cstdio>

#include "codec/BmpWriter.h"
#include "codec/ByteReader.h"
#include "codec/Complete.h"
#include "codec/Decoders.h"
#include "codec/Sniff.h"
#include "codec/jpeg/JpegDecoder.h"
#include "codec/qt/QtPictureReader.h"
#include "converters/ConverterEntry.h"

namespace {

using namespace pt::codec;

Status Convert(const char* source, const char* destination) {
    PictureFormat format;
    {
        FileSource file(source);
        if (!file.ok()) return kUnreadable;
        ByteReader in(file);
        format = SniffFormat(in);
        if (IsOwnFormat(format)) {
            // Our decoders refuse a file cut short themselves, but not a missing palette.
            if (Status s = CheckPicture(format, in); s != kOk) return s;
            BmpFile bitmap(destination);
            const Status s = DecodeOwnFormat(format, in, bitmap);
            return s != kOk ? s : bitmap.Commit();
        }
        if (format == PictureFormat::kJpeg) {
            // The markers and the scans × pixels are checked before any decoding.
            if (Status s = CheckPicture(format, in); s != kOk) return s;
            std::FILE* jpeg = std::fopen(source, "rb");
            if (!jpeg) return kUnreadable;
            BmpFile bitmap(destination);
            const Status s = DecodeJpeg(jpeg, bitmap);
            std::fclose(jpeg);
            if (s != kUnsupported) return s != kOk ? s : bitmap.Commit();
        }
    }
    if (!pt::codec::QtFormatName(format)) return kUnsupported;
    QImage image;
    if (Status s = pt::codec::ReadPicture(QString::fromLocal8Bit(source), format, image); s != kOk)
        return s;
    BmpFile bitmap(destination);
    const Status s = pt::codec::WriteBitmap(image, bitmap);
    return s != kOk ? s : bitmap.Commit();
}

}  // namespace

PT_CONVERTER_API std::int16_t PT_CONVERTER_CALL autoconv(char* source, char* destination) {
    return RunConversion(source, destination, Convert);
}
