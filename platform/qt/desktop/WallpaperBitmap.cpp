#include "platform/qt/desktop/WallpaperBitmap.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cstdint>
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
        // Every bitmap within the pixel limit, whatever read before.
        codec::AllowLargestPictures();
        QImage picture;
        if (!picture.load(QString::fromStdString(file_))) return {};
        return picture;
    }
    if (drawnAtMost.isValid() && drawnAtMost.width() > 0 && drawnAtMost.height() > 0) {
        const int factor = std::min({width_ / drawnAtMost.width(), height_ / drawnAtMost.height(),
                                     256});  // 256: the sums stay exact (see Reciprocal)
        if (factor >= 2) return ReadReduced(factor);
    }
    return ReadWhole();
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
    const int outWidth = (width_ + factor - 1) / factor;
    const int outHeight = (height_ + factor - 1) / factor;
    QImage image(outWidth, outHeight, QImage::Format_BGR888);
    if (image.isNull()) return {};
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
    std::vector<std::uint8_t> strip(static_cast<std::size_t>(stride_) * factor);
    std::vector<std::uint32_t> sums(rowBytes);
    for (int y = 0; y < outHeight; ++y) {
        // The source rows y * factor onward, top-down; in the file one run of rows.
        const int top = y * factor;
        const int rows = std::min(factor, height_ - top);
        const int firstInFile = bottomUp_ ? height_ - top - rows : top;
        std::vector<iovec> part = {{strip.data(), static_cast<size_t>(stride_ * rows)}};
        if (!ReadFully(fd_, part, static_cast<off_t>(offset_ + stride_ * firstInFile))) return {};
        std::fill(sums.begin(), sums.end(), 0);
        for (int r = 0; r < rows; ++r) {
            const std::uint8_t* src = strip.data() + static_cast<std::size_t>(stride_) * r;
            for (std::size_t i = 0; i < rowBytes; ++i) sums[i] += src[i];
        }
        std::uint8_t* dst = image.scanLine(y);
        const auto wholeBlock = static_cast<std::uint32_t>(factor * rows);
        const auto edgeBlock =
            static_cast<std::uint32_t>((width_ - (outWidth - 1) * factor) * rows);
        const std::uint64_t wholeM = Reciprocal(wholeBlock), edgeM = Reciprocal(edgeBlock);
        for (int x = 0; x < outWidth; ++x) {
            const int left = x * factor;
            const int columns = std::min(factor, width_ - left);
            const bool edge = x == outWidth - 1;
            const std::uint32_t n = edge ? edgeBlock : wholeBlock;
            const std::uint64_t m = edge ? edgeM : wholeM;
            std::uint32_t b = n / 2, g = n / 2, r = n / 2;
            const std::uint32_t* s = sums.data() + static_cast<std::size_t>(left) * 3;
            for (int c = 0; c < columns; ++c, s += 3) {
                b += s[0];
                g += s[1];
                r += s[2];
            }
            dst[3 * x] = static_cast<std::uint8_t>((b * m) >> 40);
            dst[3 * x + 1] = static_cast<std::uint8_t>((g * m) >> 40);
            dst[3 * x + 2] = static_cast<std::uint8_t>((r * m) >> 40);
        }
    }
    return image;
}

}  // namespace pt::qt
