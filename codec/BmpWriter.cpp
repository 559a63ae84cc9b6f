#include "codec/BmpWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "shared/TemporaryFiles.h"

namespace pt::codec {

namespace {

void Put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// The most bytes a batch of rows holds before it is written.
constexpr std::size_t kBatchBytes = 256 * 1024;

}  // namespace

void BmpHeader(std::uint32_t width, std::uint32_t height, std::uint8_t out[kBmpHeaderSize]) {
    const std::uint64_t imageSize = BmpStride(width) * height;
    std::memset(out, 0, kBmpHeaderSize);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out + 2, static_cast<std::uint32_t>(kBmpHeaderSize + imageSize));  // bfSize
    Put32(out + 10, kBmpHeaderSize);                                         // bfOffBits
    Put32(out + 14, 40);                                                     // biSize
    Put32(out + 18, width);
    Put32(out + 22, height);  // positive: bottom-up
    Put16(out + 26, 1);       // planes
    Put16(out + 28, 24);      // bits per pixel
    Put32(out + 30, 0);       // BI_RGB
    Put32(out + 34, static_cast<std::uint32_t>(imageSize));
    Put32(out + 38, 2835);  // 72 dots per inch
    Put32(out + 42, 2835);
}

BmpFile::BmpFile(std::string path) : path_(std::move(path)) {}

BmpFile::~BmpFile() {
    Discard();
}

void BmpFile::Discard() {
    if (file_.ok()) {
        file_.Close();
        RemoveFile(temporary_);
    }
}

Status BmpFile::Fail() {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
    Discard();
    return kCannotWrite;
}

bool BmpFile::Flush() {
    errno = 0;
    const bool written = file_.WriteAt(batchOffset_, batch_.data(), batch_.size());
    batchOffset_ += batch_.size();
    batch_.clear();
    return written;
}

Status BmpFile::Begin(std::uint32_t width, std::uint32_t height) {
    if (CheckDimensions(width, height) != kOk) return CheckDimensions(width, height);
    width_ = width;
    height_ = height;
    stride_ = BmpStride(width);
    try {
        row_.assign(static_cast<std::size_t>(stride_), 0);
        batch_.reserve(std::max<std::size_t>(kBatchBytes, static_cast<std::size_t>(stride_)));
    } catch (const std::bad_alloc&) {
        return kTooLarge;
    }
    // A name of its own, so that a conversion killed on its way leaves a file that the
    // next run knows for a leftover and removes.
    const std::string folder = FolderOf(path_);
    for (int attempt = 0; !file_.ok() && attempt < kTemporaryNameAttempts; ++attempt) {
        temporary_ = folder + TemporaryFileName(TemporaryNumber());
        errno = 0;
        if (!file_.Create(temporary_) && errno != EEXIST) break;
    }
    if (!file_.ok()) return Fail();
    batch_.resize(kBmpHeaderSize);
    BmpHeader(width, height, batch_.data());
    batchOffset_ = 0;
    return kOk;
}

Status BmpFile::PutRow(std::uint32_t y) {
    if (!file_.ok() || y >= height_) return kCannotWrite;
    const std::uint64_t offset = kBmpHeaderSize + std::uint64_t{height_ - 1 - y} * stride_;
    if (offset != batchOffset_ + batch_.size() || batch_.size() + row_.size() > batch_.capacity()) {
        if (!Flush()) return Fail();
        batchOffset_ = offset;
    }
    batch_.insert(batch_.end(), row_.begin(), row_.end());
    ++rowsPut_;
    return kOk;
}

Status BmpFile::Commit() {
    if (!file_.ok()) return kCannotWrite;
    if (rowsPut_ != height_) {
        Discard();
        return kUnreadable;
    }
    const bool flushed = Flush();
    if (!flushed && error_ == 0) error_ = errno != 0 ? errno : EIO;
    errno = 0;
    const bool closed = file_.Close();
    if (!flushed || !closed || !MoveOver(temporary_, path_)) {
        if (error_ == 0) error_ = errno != 0 ? errno : EIO;
        RemoveFile(temporary_);
        return kCannotWrite;
    }
    return kOk;
}

}  // namespace pt::codec
