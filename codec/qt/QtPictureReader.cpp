#include "codec/qt/QtPictureReader.h"

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "codec/ByteReader.h"
#include "codec/Complete.h"
#include "codec/Samples.h"
#include "codec/jpeg/JpegDecoder.h"

namespace pt::codec {

using codec::PictureFormat;
using codec::Status;

namespace {

// Enough for the largest picture allowed at four bytes per pixel.
constexpr int kAllocationLimitMb = static_cast<int>(codec::kMaxPixels * 4 / (1024 * 1024));

Status FromReaderError(QImageReader::ImageReaderError error) {
    return error == QImageReader::UnsupportedFormatError ? codec::kUnsupported : codec::kUnreadable;
}

// One row of 32-bit pixels (0xAARRGGBB: in memory blue, green, red, alpha on a
// little-endian machine) as BGR.
void PutPixels32(const uchar* src, int width, bool premultiply, std::uint8_t* dst) {
    const auto* px = reinterpret_cast<const QRgb*>(src);
    int x = 0;
    if (premultiply) {
        for (; x < width; ++x, dst += 3) {
            const QRgb p = px[x];
            const std::uint32_t a = qAlpha(p);
            dst[0] = Over(qBlue(p), a);
            dst[1] = Over(qGreen(p), a);
            dst[2] = Over(qRed(p), a);
        }
        return;
    }
    if constexpr (std::endian::native == std::endian::little) {
        // Byte by byte, in memory order: the compiler turns this into vector shuffles,
        // the hot path of every large picture.
        for (; x < width; ++x) {
            dst[3 * x] = src[4 * x + 0];
            dst[3 * x + 1] = src[4 * x + 1];
            dst[3 * x + 2] = src[4 * x + 2];
        }
    } else {
        for (; x < width; ++x, dst += 3) {
            dst[0] = static_cast<std::uint8_t>(qBlue(px[x]));
            dst[1] = static_cast<std::uint8_t>(qGreen(px[x]));
            dst[2] = static_cast<std::uint8_t>(qRed(px[x]));
        }
    }
}

// Decoded rows into an image of blue, green and red bytes.
class ImageRows : public ImageSink {
public:
    explicit ImageRows(QImage& image) : image_(image) {}
    Status Begin(std::uint32_t width, std::uint32_t height) override {
        image_ = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_BGR888);
        if (image_.isNull()) return codec::kTooLarge;
        row_.resize(std::size_t{width} * 3);
        return codec::kOk;
    }
    std::uint8_t* Row() override { return row_.data(); }
    Status PutRow(std::uint32_t y) override {
        std::memcpy(image_.scanLine(static_cast<int>(y)), row_.data(), row_.size());
        return codec::kOk;
    }

private:
    QImage& image_;
    std::vector<std::uint8_t> row_;
};

// A JPEG through the converters' own decoder (JpegDecoder.h), which refuses one whose scan
// data is missing or corrupt where Qt's reader fills it in; kUnsupported for a colour
// space it leaves to Qt.
Status ReadJpeg(const QString& path, QImage& image) {
    const QByteArray local = QFile::encodeName(path);
    std::FILE* file = std::fopen(local.constData(), "rb");
    if (!file) return codec::kUnreadable;
    ImageRows rows(image);
    const Status s = codec::DecodeJpeg(file, rows);
    std::fclose(file);
    if (s == codec::kDamaged) return codec::kUnreadable;
    if (s != codec::kOk) image = QImage();
    return s;
}

}  // namespace

const char* QtFormatName(PictureFormat format) {
    // Qt's readers go by the names the sniffer gives; the other formats are our own.
    switch (format) {
        case PictureFormat::kBmp:
        case PictureFormat::kGif:
        case PictureFormat::kJpeg:
        case PictureFormat::kPng:
        case PictureFormat::kIco:
        case PictureFormat::kTiff:
            return FormatName(format);
        default:
            return nullptr;
    }
}

void AllowLargestPictures() {
    QImageReader::setAllocationLimit(kAllocationLimitMb);
}

Status CheckPictureFile(const QString& path, PictureFormat format) {
    const QByteArray local = QFile::encodeName(path);
    codec::FileSource file(local.constData());
    if (!file.ok()) return codec::kUnreadable;
    codec::ByteReader in(file);
    return codec::CheckPicture(format, in);
}

Status ReadPicture(const QString& path, PictureFormat format, QImage& image) {
    const char* name = QtFormatName(format);
    if (!name) return codec::kUnsupported;
    // Qt's readers fill in a picture cut short, and take as long as a hostile one asks.
    if (Status s = CheckPictureFile(path, format); s != codec::kOk) return s;
    return ReadCheckedPicture(path, format, image);
}

Status ReadCheckedPicture(const QString& path, PictureFormat format, QImage& image) {
    const char* name = QtFormatName(format);
    if (!name) return codec::kUnsupported;
    if (format == PictureFormat::kJpeg) {
        if (Status s = ReadJpeg(path, image); s != codec::kUnsupported) return s;
    }
    AllowLargestPictures();
    QImageReader reader(path, name);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    if (!reader.canRead()) return FromReaderError(reader.error());

    if (format == PictureFormat::kIco) {
        int best = 0;
        qint64 bestArea = -1;
        for (int i = 0; i < reader.imageCount(); ++i) {
            if (!reader.jumpToImage(i)) break;
            const QSize s = reader.size();
            const qint64 area = qint64(s.width()) * s.height();
            if (area > bestArea) {
                best = i;
                bestArea = area;
            }
        }
        reader.jumpToImage(best);
    }
    const QSize size = reader.size();
    if (size.isValid()) {
        if (Status s = codec::CheckDimensions(size.width(), size.height()); s != codec::kOk)
            return s;
    }
    if (!reader.read(&image)) return FromReaderError(reader.error());
    if (image.isNull()) return codec::kUnreadable;
    return codec::CheckDimensions(image.width(), image.height());
}

Status ReadPicture(const QString& path, QImage& image) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return codec::kUnreadable;
    const QByteArray head = file.read(codec::kSniffBytes);
    file.close();
    const PictureFormat format =
        codec::SniffFormat(reinterpret_cast<const std::uint8_t*>(head.constData()),
                           static_cast<std::size_t>(head.size()));
    return ReadPicture(path, format, image);
}

Status WriteBitmap(const QImage& image, codec::BmpFile& bitmap) {
    const int width = image.width(), height = image.height();
    if (Status s = bitmap.Begin(width, height); s != codec::kOk) return s;
    const QImage::Format format = image.format();
    const bool direct = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                        format == QImage::Format_ARGB32_Premultiplied;
    // Other formats are turned into premultiplied 32-bit pixels a strip at a time.
    constexpr int kStrip = 64;
    QImage strip;
    int stripTop = height;
    // Bottom row first: the file is then written front to back.
    for (int y = height - 1; y >= 0; --y) {
        const uchar* src = nullptr;
        bool premultiply = format == QImage::Format_ARGB32;
        if (direct) {
            src = image.constScanLine(y);
        } else {
            if (y < stripTop) {
                stripTop = std::max(0, y - kStrip + 1);
                QImage view(image.constScanLine(stripTop), width, y - stripTop + 1,
                            image.bytesPerLine(), format);
                if (!image.colorTable().isEmpty()) view.setColorTable(image.colorTable());
                strip = view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                if (strip.isNull()) return codec::kTooLarge;
            }
            src = strip.constScanLine(y - stripTop);
            premultiply = false;
        }
        PutPixels32(src, width, premultiply, bitmap.Row());
        if (Status s = bitmap.PutRow(static_cast<std::uint32_t>(y)); s != codec::kOk) return s;
    }
    return codec::kOk;
}

}  // namespace pt::codec
