#include "codec/Decoders.h"

namespace pt::codec {

bool IsOwnFormat(PictureFormat format) {
    return format == PictureFormat::kPcx || format == PictureFormat::kTga ||
           format == PictureFormat::kPnm || format == PictureFormat::kPcd;
}

Status DecodeOwnFormat(PictureFormat format, ByteReader& in, ImageSink& out) {
    switch (format) {
        case PictureFormat::kPcx:
            return DecodePcx(in, out);
        case PictureFormat::kTga:
            return DecodeTga(in, out);
        case PictureFormat::kPnm:
            return DecodePnm(in, out);
        case PictureFormat::kPcd:
            return DecodePcd(in, out);
        default:
            return kUnsupported;
    }
}

}  // namespace pt::codec
