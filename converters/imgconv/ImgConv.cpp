// imgconv for Linux: `autoconv`(source, destination) turns a picture of any supported
// format into a 24-bit Windows bitmap. The converter front (Front.h) opens, tells the
// format, checks and decodes the formats of our own; the back end here reads JPEG through
// libjpeg-turbo straight into the bitmap's rows (a CMYK one through Qt), PNG, ICO, TIFF
// (and BMP, GIF) through Qt. Statuses: see codec::Status.
#include <QImage>
#include <QString>
#include <cstdio>

#include "codec/Front.h"
#include "codec/jpeg/JpegDecoder.h"
#include "codec/qt/QtPictureReader.h"
#include "converters/ConverterEntry.h"

namespace {

using namespace pt::codec;

Status Decode(const char* source, PictureFormat format, ByteReader&, BmpFile& bitmap) {
    if (format == PictureFormat::kJpeg) {
        std::FILE* jpeg = std::fopen(source, "rb");
        if (!jpeg) return kUnreadable;
        const Status s = DecodeJpeg(jpeg, bitmap);
        std::fclose(jpeg);
        if (s != kUnsupported) return s;
    }
    QImage image;
    if (Status s = ReadCheckedPicture(QString::fromLocal8Bit(source), format, image); s != kOk)
        return s;
    return WriteBitmap(image, bitmap);
}

}  // namespace

PT_CONVERTER_API std::int16_t PT_CONVERTER_CALL autoconv(char* source, char* destination) {
    return RunConversion(source, destination, [](const char* from, const char* to) {
        return ConvertPicture(from, to, PictureFormat::kUnknown, Decode);
    });
}
