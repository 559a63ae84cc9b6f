// imgconv for Linux: `autoconv`(source, destination) turns a picture of any supported
// format into a 24-bit Windows bitmap. The converter front (Front.h) opens, tells the
// format, checks and decodes the formats of our own; the back end here reads JPEG through
// libjpeg-turbo, PNG through libpng and TIFF through libtiff straight into the bitmap's rows
// (a CMYK JPEG and the TIFF layouts the decoder leaves alone through Qt), ICO (and BMP, GIF)
// through Qt. A PNG's pixel data is proved by libpng's decoding, not inflated once more by
// the check before it (data found damaged there: kDamaged, as for a JPEG). Statuses: see
// codec::Status.
#include <QImage>
#include <QString>
#include <cstdio>

#include "codec/Front.h"
#include "codec/jpeg/JpegDecoder.h"
#include "codec/png/PngDecoder.h"
#include "codec/qt/QtPictureReader.h"
#include "codec/tiff/TiffDecoder.h"
#include "converters/ConverterEntry.h"

namespace {

using namespace pt::codec;

constexpr std::size_t kReadBufferBytes = 256 * 1024;

Status Decode(const char* source, PictureFormat format, ByteReader&, BmpFile& bitmap) {
    if (format == PictureFormat::kJpeg || format == PictureFormat::kPng ||
        format == PictureFormat::kTiff) {
        std::FILE* file = std::fopen(source, "rb");
        if (!file) return kUnreadable;
        // Large reads: stdio's own buffer would read a large picture in tens of thousands.
        std::setvbuf(file, nullptr, _IOFBF, kReadBufferBytes);
        const Status s = format == PictureFormat::kJpeg  ? DecodeJpeg(file, bitmap)
                         : format == PictureFormat::kPng ? DecodePng(file, bitmap)
                                                         : DecodeTiff(file, bitmap);
        std::fclose(file);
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
        return ConvertPicture(from, to, PictureFormat::kUnknown, Decode,
                              PngData::kLeftToTheDecoder);
    });
}
