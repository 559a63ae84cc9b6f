#include "codec/Front.h"

#include "codec/Complete.h"
#include "codec/Decoders.h"

namespace pt::codec {

Status ConvertPicture(const char* source, const char* destination, PictureFormat only,
                      BackEnd backEnd, PngData png, GifData gif) {
    FileSource file(source);
    if (!file.ok()) return kUnreadable;
    ByteReader in(file);
    const PictureFormat format = SniffFormat(in);
    if (format == PictureFormat::kUnknown || (only != PictureFormat::kUnknown && format != only))
        return kUnsupported;
    // Every reader behind the front fills in what a picture cut short lacks, or takes as
    // long as a hostile one asks: the check comes first, for every format alike.
    if (Status s = CheckPicture(format, in, png, gif); s != kOk) return s;
    BmpFile bitmap(destination);
    Status s = kOk;
    if (IsOwnFormat(format)) {
        s = in.Seek(0) ? DecodeOwnFormat(format, in, bitmap) : kUnreadable;
    } else {
        s = backEnd(source, format, in, bitmap);
        // What the decoder found damaged the next check refuses without decoding it again.
        if (s == kDamaged && format == PictureFormat::kPng) KeepPngDamaged(in);
    }
    return s != kOk ? s : bitmap.Commit();
}

}  // namespace pt::codec
