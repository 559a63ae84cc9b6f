// Pictures through Qt's QImageReader, for the formats Qt reads (BMP, GIF, JPEG, PNG,
// ICO, TIFF): the decoder is the one the file's own bytes name, never guessed from its
// name; EXIF orientation is applied; the size is checked before the pixels are read. A
// JPEG goes through the converters' own decoder (JpegDecoder.h), which refuses damaged
// scan data that Qt's reader fills in; a CMYK one through Qt's.
// Used by the imgconv converter and by the Linux platform's standard picture loader.
#pragma once

#include <QImage>
#include <QString>

#include "codec/BmpWriter.h"
#include "codec/Codec.h"
#include "codec/Sniff.h"

namespace pt::codec {

// Qt's name of the format, or nullptr for one that this reader leaves to others.
const char* QtFormatName(codec::PictureFormat format);

// Lets Qt's readers, which the process shares, allocate as much as the largest picture
// within the pixel limit needs (Qt's own limit, 256 MB, stops at 64 megapixels of 32
// bits). Every reader of the system's pictures calls it before it reads.
void AllowLargestPictures();

// The completeness check (Complete.h) on the file at `path` as `format`: kOk, kUnreadable
// (it cannot be opened, is cut short or damaged, or is a hostile JPEG), kTooLarge.
codec::Status CheckPictureFile(const QString& path, codec::PictureFormat format);

// Reads the picture at `path` as `format` (as SniffFormat told it) into `image`, once it
// has passed the completeness check. For an icon file the largest entry is read; for an
// animation or a multi-page file the first picture. kOk, kUnreadable (missing, damaged,
// truncated, hostile), kUnsupported (a format or variant that Qt does not read here),
// kTooLarge (over the pixel limit).
codec::Status ReadPicture(const QString& path, codec::PictureFormat format, QImage& image);

// The same for a file that has already passed the completeness check as `format` (the
// converter front's back end): the check is not made again.
codec::Status ReadCheckedPicture(const QString& path, codec::PictureFormat format, QImage& image);

// The same as ReadPicture, telling the format from the file's first bytes.
codec::Status ReadPicture(const QString& path, QImage& image);

// Writes the image into the bitmap row by row, straight from its own rows (no converted
// copy of the whole image); translucent pixels are laid over black.
codec::Status WriteBitmap(const QImage& image, codec::BmpFile& bitmap);

}  // namespace pt::codec
