// Whether a picture file holds the whole picture, and can be decoded in bounded time, told
// from its structure before any decoder sees it. Readers fill in what a file cut short
// lacks (a truncated JPEG, GIF or uncompressed BMP grey or black at the bottom, a PNG
// without its end chunk, a Photo CD pac's missing rows); every loader of the conversion
// runs this check first, so that a damaged picture is refused by all of them alike.
#pragma once

#include "codec/ByteReader.h"
#include "codec/Codec.h"
#include "codec/Sniff.h"

namespace pt::codec {

// kOk when the file looks whole:
//   JPEG: an end marker follows the scans; the frame is within the pixel limit and its
//         scans × pixels within kMaxScanPixels;
//   GIF:  the first image (the one shown), complete up to its block terminator, its LZW
//         data yielding at least its width × height pixels before its end code, with no
//         code that names a string not yet made (data cut inside intact blocks is damage);
//   PNG:  every chunk whole, up to the end chunk; the checksum of every critical chunk
//         fits, and none is of a type decoders do not know; the header within the pixel
//         limit; the pixel data inflates (zlib) without error to exactly the filtered
//         rows that the header gives (the seven passes of Adam7 interlacing summed), each
//         row beginning with a filter type 0 to 4; the rows' pixel bytes (their filter
//         bytes not counted) within kMaxPngDataBytes. The outcome of the inflation is kept
//         for the process, by the header and the data chunks' checksums, so that the same
//         picture checked again costs one reading of the file;
//   BMP:  every row in the file (uncompressed), or the run-length codes up to the end of
//         the bitmap or its last row (RLE8, RLE4);
//   ICO:  the data of every entry in the file; a PNG entry checked as a PNG file is (every
//         bound included), a bitmap entry's size within the pixel limit;
//   TIFF: the first directory, and every strip or tile of its picture, in the file;
//   PCX:  the run-length codes of every row, and a 256-colour palette that is begun also
//         ended;
//   Photo CD: the base image in the file.
// kUnreadable for a file that is cut short or whose structure is broken, and for a JPEG
// of more scans × pixels than kMaxScanPixels (a hostile picture is refused like a damaged
// one); kTooLarge for a JPEG frame, a PNG header (in an icon too) or an icon's bitmap
// over the pixel limit, and a PNG over kMaxPngDataBytes. Other formats,
// and variants that cannot be measured (a BMP holding a JPEG or PNG), are left to their
// decoders: kOk.
// Leaves the reader at an unspecified offset.
Status CheckPicture(PictureFormat format, ByteReader& in);

// What of a PNG's pixel data the check proves.
enum class PngData {
    kInflated,         // as above: every reader that fills in damaged data relies on it
    kLeftToTheDecoder  // all but the inflation and the data chunks' checksums, for a decoder
                       // that fails on damaged data and checksums itself (PngDecoder.h); the
                       // bounds are checked all the same
};

// What of a GIF's first image the check proves.
enum class GifData {
    kDecoded,          // as above: every reader that fills in damaged data relies on it
    kLeftToTheDecoder  // all but the LZW data's pixels and codes, for a decoder that fails
                       // on them itself (GifDecode.h); its sub-blocks are checked all the same
};

// CheckPicture, a PNG's pixel data proved as `png` says. With kLeftToTheDecoder a PNG that
// an earlier check of this process found damaged is still refused at once (kUnreadable),
// and one that a decoder found damaged (KeepPngDamaged) is kDamaged, for either kind.
// A GIF's first image proved as `gif` says.
Status CheckPicture(PictureFormat format, ByteReader& in, PngData png,
                    GifData gif = GifData::kDecoded);

// Passes over a GIF's data sub-blocks up to and including their terminator; false when
// the file ends first.
bool SkipGifSubBlocks(ByteReader& in);

// Keeps for the process that the decoder found the pixel data of the PNG that `in` reads
// damaged, so that every later check of the same picture refuses it at once (a conversion
// tries up to three times).
void KeepPngDamaged(ByteReader& in);

}  // namespace pt::codec
