#include "platform/qt/desktop/WallpaperBitmap.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "codec/Codec.h"
#include "codec/qt/QtPictureReader.h"

namespace pt::qt {

namespace {

std::uint32_t Get16(const std::uint8_t* p) {
    return p[0] | p[1] << 8;
}

std::uint32_t Get32(const std::uint8_t* p) {
    return Get16(p) | Get16(p + 2) << 16;
}

// Reads exactly `size` bytes at `offset` into the buffers, in order; false when the file
// ends first or cannot be read.
bool ReadFully(int fd, std::vector<iovec>& parts, off_t offset) {
    std::size_t first = 0;
    while (first < parts.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(parts.size() - first, IOV_MAX));
        const ssize_t n = preadv(fd, parts.data() + first, count, offset);
        if (n <= 0) return false;
        offset += n;
        // Past the parts that are full; the one cut short goes on from where it stopped.
        for (std::size_t left = static_cast<std::size_t>(n); left > 0;) {
            iovec& p = parts[first];
            const std::size_t step = std::min(left, p.iov_len);
            p.iov_base = static_cast<char*>(p.iov_base) + step;
            p.iov_len -= step;
            left -= step;
            if (p.iov_len == 0) ++first;
        }
        while (first < parts.size() && parts[first].iov_len == 0) ++first;
    }
    return true;
}

// floor(a / n) as (a * m) >> 40 with m from Reciprocal(n): exact for a < 2^24, n <= 2^16.
std::uint64_t Reciprocal(std::uint32_t n) {
    return (std::uint64_t{1} << 40) / n + 1;
}

// The `rows` rows at `rows0` (each `stride` bytes apart) added up, byte by byte, into
// `sums`. At most 256 rows of 255: the sums fit in 16 bits, twice as many to an
// instruction. Two rows to a pass, so that the sums are read and written half as often.
void AddRows(const std::uint8_t* rows0, std::size_t stride, int rows, std::size_t bytes,
             std::uint16_t* sums) {
    const std::uint8_t* a = rows0;
    if (rows == 1) {
        for (std::size_t i = 0; i < bytes; ++i) sums[i] = a[i];
        return;
    }
    const std::uint8_t* b = a + stride;
    for (std::size_t i = 0; i < bytes; ++i) sums[i] = static_cast<std::uint16_t>(a[i] + b[i]);
    int r = 2;
    for (; r + 1 < rows; r += 2) {
        a = rows0 + stride * r;
        b = a + stride;
        for (std::size_t i = 0; i < bytes; ++i)
            sums[i] = static_cast<std::uint16_t>(sums[i] + a[i] + b[i]);
    }
    if (r < rows) {
        a = rows0 + stride * r;
        for (std::size_t i = 0; i < bytes; ++i)
            sums[i] = static_cast<std::uint16_t>(sums[i] + a[i]);
    }
}

// `count` pixels, each the rounded mean of `columns` pixels of the sums (each a block of
// `block` pixels in all): blue, green and red into `dst`. `Columns`, when not 0, is
// `columns` known ahead, so that the loop over them unrolls.
template <int Columns>
void AddAcross(const std::uint16_t* sums, int count, int columns, std::uint32_t block,
               std::uint8_t* dst) {
    if (Columns != 0) columns = Columns;
    const std::uint64_t m = Reciprocal(block);
    const std::uint32_t half = block / 2;
    const std::size_t step = static_cast<std::size_t>(columns) * 3;
    for (int x = 0; x < count; ++x, sums += step, dst += 3) {
        std::uint32_t b = half, g = half, r = half;
        for (int c = 0; c < columns; ++c) {
            b += sums[3 * c];
            g += sums[3 * c + 1];
            r += sums[3 * c + 2];
        }
        dst[0] = static_cast<std::uint8_t>((b * m) >> 40);
        dst[1] = static_cast<std::uint8_t>((g * m) >> 40);
        dst[2] = static_cast<std::uint8_t>((r * m) >> 40);
    }
}

}  // namespace

WallpaperBitmap::WallpaperBitmap(const std::string& file) : file_(file) {
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    ok_ = true;
    struct stat st {};
    std::uint8_t h[14 + 40];
    if (::fstat(fd_, &st) != 0 || ::pread(fd_, h, sizeof h, 0) != sizeof h) return;
    const std::uint32_t infoSize = Get32(h + 14);
    const auto width = static_cast<std::int32_t>(Get32(h + 18));
    const auto height = static_cast<std::int32_t>(Get32(h + 22));
    const std::uint32_t bits = Get16(h + 28), compression = Get32(h + 30);
    const std::uint32_t offset = Get32(h + 10);
    // The 40-byte header and its later, longer forms, which only add to it.
    const bool header = h[0] == 'B' && h[1] == 'M' &&
                        (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 ||
                         infoSize == 124) &&
                        Get16(h + 26) == 1 && bits == 24 && compression == 0;
    if (!header || width <= 0 || height == 0 || height == INT32_MIN || offset < 14 + infoSize) {
        return;
    }
    const std::uint32_t rows = height < 0 ? static_cast<std::uint32_t>(-height) : height;
    if (codec::CheckDimensions(static_cast<std::uint32_t>(width), rows) != codec::kOk) return;
    const qint64 stride = (qint64{width} * 3 + 3) & ~qint64{3};
    if (st.st_size < qint64{offset} + stride * rows) return;  // cut short: Qt's to judge
    own_ = true;
    width_ = width;
    height_ = static_cast<int>(rows);
    bottomUp_ = height > 0;
    offset_ = offset;
    stride_ = stride;
}

WallpaperBitmap::~WallpaperBitmap() {
    if (fd_ >= 0) ::close(fd_);
}

QImage WallpaperBitmap::Read(QSize drawnAtMost) {
    if (!ok_) return {};
    if (!own_) {
        if (!Foreign()) return {};
        QImage picture = std::move(foreign_);
        foreignRead_ = false;
        return picture;
    }
    const int factor = Reduction(drawnAtMost);
    return factor >= 2 ? ReadReduced(factor) : ReadWhole();
}

bool WallpaperBitmap::Foreign() {
    if (foreignRead_) return !foreign_.isNull();
    foreignRead_ = true;
    // Every bitmap within the pixel limit, whatever read before.
    codec::AllowLargestPictures();
    QImage picture;
    if (ok_ && picture.load(QString::fromStdString(file_))) {
        foreign_ = picture.convertToFormat(QImage::Format_BGR888);
    }
    return !foreign_.isNull();
}

QSize WallpaperBitmap::Size() {
    if (!ok_) return {};
    if (own_) return {width_, height_};
    return Foreign() ? foreign_.size() : QSize();
}

int WallpaperBitmap::Reduction(QSize drawnAtMost) {
    if (!own_ || !drawnAtMost.isValid() || drawnAtMost.width() <= 0 || drawnAtMost.height() <= 0) {
        return 1;
    }
    const int factor = std::min({width_ / drawnAtMost.width(), height_ / drawnAtMost.height(),
                                 256});  // 256: the sums stay exact (see Reciprocal)
    return std::max(factor, 1);
}

QSize WallpaperBitmap::Reduced(int factor) {
    const QSize size = Size();
    return {(size.width() + factor - 1) / factor, (size.height() + factor - 1) / factor};
}

bool WallpaperBitmap::ReadRows(int top, int count, int left, int width, std::uint8_t* out,
                               std::size_t outStride) {
    if (!ok_) return false;
    const auto bytes = static_cast<std::size_t>(width) * 3;
    if (!own_) {
        if (!Foreign()) return false;
        for (int i = 0; i < count; ++i) {
            std::memcpy(out + outStride * i, foreign_.constScanLine(top + i) + 3 * left, bytes);
        }
        return true;
    }
    return ReadOwnRows(top, count, left, width, out, outStride);
}

bool WallpaperBitmap::ReadOwnRows(int top, int count, int left, int width, std::uint8_t* out,
                                  std::size_t outStride) const {
    const auto bytes = static_cast<std::size_t>(width) * 3;
    // Whole rows of the file lie one after the other: one read for them all, the padding
    // between them into a scratch word.
    std::vector<iovec> parts;
    if (left == 0 && width == width_) {
        std::uint8_t padding[4];
        const std::size_t pad = static_cast<std::size_t>(stride_) - bytes;
        parts.reserve(static_cast<std::size_t>(count) * 2);
        for (int j = 0; j < count; ++j) {  // in the file's order
            const int row = bottomUp_ ? count - 1 - j : j;
            parts.push_back({out + outStride * row, bytes});
            if (pad > 0 && j + 1 < count) parts.push_back({padding, pad});
        }
        const int first = bottomUp_ ? height_ - top - count : top;
        return ReadFully(fd_, parts, static_cast<off_t>(offset_ + stride_ * first));
    }
    // Part of each row: a read a row.
    for (int i = 0; i < count; ++i) {
        const int inFile = bottomUp_ ? height_ - 1 - (top + i) : top + i;
        parts = {{out + outStride * i, bytes}};
        if (!ReadFully(fd_, parts, static_cast<off_t>(offset_ + stride_ * inFile + 3 * left))) {
            return false;
        }
    }
    return true;
}

QImage WallpaperBitmap::ReadWhole() {
    // A row of a 24-bit image in Qt has the file's layout: blue, green, red, padded to 4.
    QImage image(width_, height_, QImage::Format_BGR888);
    if (image.isNull() || image.bytesPerLine() != stride_) return {};
    std::vector<iovec> parts(static_cast<std::size_t>(height_));
    for (int i = 0; i < height_; ++i) {
        parts[i] = {image.scanLine(bottomUp_ ? height_ - 1 - i : i), static_cast<size_t>(stride_)};
    }
    if (!ReadFully(fd_, parts, offset_)) return {};
    return image;
}

QImage WallpaperBitmap::ReadReduced(int factor) {
    const QSize size = Reduced(factor);
    QImage image(size, QImage::Format_BGR888);
    if (image.isNull()) return {};
    for (int y = 0; y < size.height(); ++y) {
        if (!ReducedRow(factor, y, image.scanLine(y))) return {};
    }
    return image;
}

bool WallpaperBitmap::ReducedRow(int factor, int y, std::uint8_t* dst, Scratch& scratch) const {
    if (!ok_) return false;
    if (factor <= 1) {
        if (own_) return ReadOwnRows(y, 1, 0, width_, dst, 0);
        if (!foreignRead_ || foreign_.isNull()) return false;
        std::memcpy(dst, foreign_.constScanLine(y), static_cast<std::size_t>(foreign_.width()) * 3);
        return true;
    }
    if (!own_) return false;
    const int outWidth = (width_ + factor - 1) / factor;
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
    scratch.strip.resize(static_cast<std::size_t>(stride_) * factor);
    scratch.sums.resize(rowBytes);
    // The source rows y * factor onward, top-down; in the file one run of rows.
    const int top = y * factor;
    const int rows = std::min(factor, height_ - top);
    const int firstInFile = bottomUp_ ? height_ - top - rows : top;
    std::vector<iovec> part = {{scratch.strip.data(), static_cast<size_t>(stride_ * rows)}};
    if (!ReadFully(fd_, part, static_cast<off_t>(offset_ + stride_ * firstInFile))) return false;
    AddRows(scratch.strip.data(), static_cast<std::size_t>(stride_), rows, rowBytes,
            scratch.sums.data());
    const auto wholeBlock = static_cast<std::uint32_t>(factor * rows);
    const int edgeColumns = width_ - (outWidth - 1) * factor;
    // The blocks of `factor` columns, then the last one, which may be narrower.
    const std::uint16_t* sums = scratch.sums.data();
    switch (factor) {
        case 2:
            AddAcross<2>(sums, outWidth - 1, 2, wholeBlock, dst);
            break;
        case 3:
            AddAcross<3>(sums, outWidth - 1, 3, wholeBlock, dst);
            break;
        case 4:
            AddAcross<4>(sums, outWidth - 1, 4, wholeBlock, dst);
            break;
        default:
            AddAcross<0>(sums, outWidth - 1, factor, wholeBlock, dst);
            break;
    }
    const std::size_t last = static_cast<std::size_t>(outWidth - 1);
    AddAcross<0>(sums + last * factor * 3, 1, edgeColumns,
                 static_cast<std::uint32_t>(edgeColumns * rows), dst + last * 3);
    return true;
}

}  // namespace pt::qt
