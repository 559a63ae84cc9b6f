#include "codec/Sniff.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pt::codec {

namespace {

bool StartsWith(const std::uint8_t* head, std::size_t size, const char* mark, std::size_t n,
                std::size_t at = 0) {
    return size >= at + n && std::memcmp(head + at, mark, n) == 0;
}

bool LooksLikePcx(const std::uint8_t* h, std::size_t size) {
    if (size < 128 || h[0] != 0x0A) return false;
    const std::uint8_t version = h[1];
    const bool knownVersion =
        version == 0 || version == 2 || version == 3 || version == 4 || version == 5;
    const std::uint8_t bits = h[3];
    return knownVersion && h[2] <= 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8) &&
           h[65] >= 1 && h[65] <= 4;
}

bool LooksLikePnm(const std::uint8_t* h, std::size_t size) {
    if (size < 3 || h[0] != 'P' || h[1] < '1' || h[1] > '6') return false;
    const std::uint8_t c = h[2];
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '#';
}

bool LooksLikeTga(const std::uint8_t* h, std::size_t size) {
    if (size < 18) return false;
    const std::uint8_t mapType = h[1], type = h[2], mapBits = h[7], depth = h[16];
    if (mapType > 1) return false;
    const bool mapBitsOk =
        mapType == 0 || mapBits == 15 || mapBits == 16 || mapBits == 24 || mapBits == 32;
    if (!mapBitsOk || U16LE(h + 12) == 0 || U16LE(h + 14) == 0 || (h[17] & 0xC0) != 0) return false;
    switch (type) {
        case 1:
        case 9:
            return mapType == 1 && (depth == 8 || depth == 16);
        case 2:
        case 10:
            return depth == 15 || depth == 16 || depth == 24 || depth == 32;
        case 3:
        case 11:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

}  // namespace

PictureFormat SniffFormat(const std::uint8_t* h, std::size_t size) {
    if (StartsWith(h, size, "\x89PNG\r\n\x1a\n", 8)) return PictureFormat::kPng;
    if (StartsWith(h, size, "\xFF\xD8\xFF", 3)) return PictureFormat::kJpeg;
    if (StartsWith(h, size, "GIF87a", 6) || StartsWith(h, size, "GIF89a", 6))
        return PictureFormat::kGif;
    if (StartsWith(h, size, "BM", 2) && size >= 26) return PictureFormat::kBmp;
    if (StartsWith(h, size, "II*\0", 4) || StartsWith(h, size, "MM\0*", 4))
        return PictureFormat::kTiff;
    if (StartsWith(h, size, "\0\0\1\0", 4) && size >= 6 && U16LE(h + 4) > 0)
        return PictureFormat::kIco;
    if (StartsWith(h, size, "PCD_IPI", 7, 0x800)) return PictureFormat::kPcd;
    if (LooksLikePnm(h, size)) return PictureFormat::kPnm;
    if (LooksLikePcx(h, size)) return PictureFormat::kPcx;
    if (LooksLikeTga(h, size)) return PictureFormat::kTga;
    return PictureFormat::kUnknown;
}

PictureFormat SniffFormat(ByteReader& in) {
    std::vector<std::uint8_t> head(kSniffBytes);
    in.Seek(0);
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(in.Size(), kSniffBytes));
    if (!in.Read(head.data(), n)) return PictureFormat::kUnknown;
    in.Seek(0);
    return SniffFormat(head.data(), n);
}

const char* FormatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::kBmp:
            return "bmp";
        case PictureFormat::kGif:
            return "gif";
        case PictureFormat::kJpeg:
            return "jpeg";
        case PictureFormat::kPng:
            return "png";
        case PictureFormat::kIco:
            return "ico";
        case PictureFormat::kTiff:
            return "tiff";
        case PictureFormat::kPcx:
            return "pcx";
        case PictureFormat::kTga:
            return "tga";
        case PictureFormat::kPnm:
            return "pnm";
        case PictureFormat::kPcd:
            return "pcd";
        case PictureFormat::kUnknown:
            break;
    }
    return "unknown";
}

}  // namespace pt::codec
