// imgconv for Linux: `autoconv`(source, destination) turns a picture of any supported
// format into a 24-bit Windows bitmap. The converter front (Front.h) opens, tells the
// format, checks and decodes the formats of our own; the back end here reads JPEG through
// libjpeg-turbo, PNG through libpng and TIFF through libtiff straight into the bitmap's rows
// (a CMYK JPEG, a PNG of 16 bits a sample and the TIFF layouts the decoder leaves alone
// through Qt), ICO (and BMP, GIF) through Qt. A PNG's pixel
// data is proved by libpng's decoding, not inflated once more by the check before it (data
// found damaged there: kDamaged, as for a JPEG); one that goes to Qt is checked whole
// first. Statuses: see codec::Status.
#include <QImage>
#include <QString>
#include <cstdio>

#include "codec/Complete.h"
#include "codec/Front.h"
#include "codec/jpeg/JpegDecoder.h"
#include "codec/png/PngDecoder.h"
#include "codec/qt/QtPictureReader.h"
#include "codec/tiff/TiffDecoder.h"
#include "converters/ConverterEntry.h"

namespace {

using namespace pt::codec;

Status Decode(const char* source, PictureFormat format, ByteReader& in, BmpFile& bitmap) {
    if (format == PictureFormat::kJpeg || format == PictureFormat::kPng ||
        format == PictureFormat::kTiff) {
        std::FILE* file = std::fopen(source, "rb");
        if (!file) return kUnreadable;
        const Status s = format == PictureFormat::kJpeg  ? DecodeJpeg(file, bitmap)
                         : format == PictureFormat::kPng ? DecodePng(file, bitmap)
                                                         : DecodeTiff(file, bitmap);
        std::fclose(file);
        if (s != kUnsupported) return s;
        // Qt fills in damaged pixel data: the check, inflation and all, before it.
        if (format == PictureFormat::kPng) {
            if (Status c = CheckPicture(format, in); c != kOk) return c;
        }
    }
    QImage image;
    if (Status s = ReadCheckedPicture(QString::fromLocal8Bit(source), format, image); s != kOk)
        return s;
    return WriteBitmap(image, bitmap);
}

}  // namespace

PT_CONVERTER_API std::int16_t PT_CONVERTER_CALL autoconv(char* source, char* destination) {
    return RunConversion(source, destination, [](const char* from, const char* to) {
        return ConvertPicture(from, to, PictureFormat::kUnknown, Decode,
                              PngData::kLeftToTheDecoder);
    });
}
