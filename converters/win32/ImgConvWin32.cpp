// imgconv for Windows: `autoconv`(source, destination) turns a picture of any supported
// format into a 24-bit Windows bitmap. The format comes from the file's own bytes: BMP,
// GIF, ICO, JPEG, PNG and TIFF through WIC, PCX, TGA, PNM and Photo CD through the
// decoders of our own. Statuses: see codec::Status.

#include "BmpWriter.h"
#include "ByteReader.h"
#include "Complete.h"
#include "ConverterEntry.h"
#include "Decoders.h"
#include "Sniff.h"
#include "WicReader.h"

namespace {

using namespace pt::codec;

// The size in the frame header of a JPEG, checked before WIC sees the file: a decoder
// that takes the whole picture at once fails on too large a one without saying why.
// kOk too when no frame header is found, which WIC then refuses itself.
Status CheckJpegSize(ByteReader& in) {
    if (!in.Seek(2)) return kUnreadable;
    for (;;) {
        if (!in.SkipPast(0xFF)) return kOk;
        int c;
        do c = in.Get();
        while (c == 0xFF);
        if (c < 0 || c == 0xD9 || c == 0xDA) return kOk;
        if (c == 0x01 || (c >= 0xD0 && c <= 0xD8)) continue;  // markers without a length
        std::uint8_t h[7];
        if (!in.Read(h, 2)) return kOk;
        const unsigned length = unsigned{h[0]} << 8 | h[1];
        // Start of frame: every 0xCn but the tables (C4, C8 and CC).
        if (c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC) {
            if (length < 8 || !in.Read(h + 2, 5)) return kUnreadable;
            return CheckDimensions(unsigned{h[5]} << 8 | h[6], unsigned{h[3]} << 8 | h[4]);
        }
        if (length < 2 || !in.Skip(length - 2)) return kOk;
    }
}

Status Convert(const char* source, const char* destination) {
    PictureFormat format;
    {
        FileSource file(source);
        if (!file.ok()) return kUnreadable;
        ByteReader in(file);
        format = SniffFormat(in);
        if (IsOwnFormat(format)) {
            BmpFile bitmap(destination);
            const Status s = DecodeOwnFormat(format, in, bitmap);
            return s != kOk ? s : bitmap.Commit();
        }
        if (format == PictureFormat::kJpeg) {
            if (Status s = CheckJpegSize(in); s != kOk) return s;
        }
        // WIC fills in the missing rows of a truncated JPEG or BMP.
        if (!LooksComplete(format, in)) return kUnreadable;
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
