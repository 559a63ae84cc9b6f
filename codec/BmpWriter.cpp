#include "codec/BmpWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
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

// A bitmap of more bytes than this is written by a thread of its own.
constexpr std::uint64_t kWriterBytes = 4 * kBatchBytes;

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

void BmpFile::StopWriter() {
    if (!writer_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

void BmpFile::Discard() {
    StopWriter();
    if (file_.ok()) {
        file_.Close();
        RemoveFile(temporary_);
    }
}

Status BmpFile::Fail() {
    const int error = errno;
    StopWriter();  // then nothing sets writeError_ any more
    if (error_ == 0) error_ = writeError_ != 0 ? writeError_ : error != 0 ? error : EIO;
    Discard();
    return kCannotWrite;
}

int BmpFile::Write(Batch& batch) {
    errno = 0;
    const bool written =
        file_.WriteAt(batch.offset, batch.bytes.data() + batch.begin, batch.size());
    batch.begin = batch.end = 0;
    return written ? 0 : errno != 0 ? errno : EIO;
}

void BmpFile::WriterLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || stop_; });
        if (!busy_) return;
        lock.unlock();
        const int error = Write(handed_);
        lock.lock();
        if (error != 0 && writeError_ == 0) writeError_ = error;
        busy_ = false;
        changed_.notify_all();
    }
}

bool BmpFile::Flush() {
    if (!writer_.joinable()) {
        const int error = batch_.size() != 0 ? Write(batch_) : 0;
        if (error != 0 && writeError_ == 0) writeError_ = error;
        return writeError_ == 0;
    }
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (batch_.size() == 0) return writeError_ == 0;  // the writer may be setting it
        changed_.wait(lock, [this] { return !busy_; });
        if (writeError_ != 0) return false;
        std::swap(batch_, handed_);
        busy_ = true;
    }
    changed_.notify_all();
    batch_.begin = batch_.end = 0;
    return true;
}

bool BmpFile::Drain() {
    if (writer_.joinable()) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
    }
    return writeError_ == 0;
}

Status BmpFile::Begin(std::uint32_t width, std::uint32_t height) {
    if (CheckDimensions(width, height) != kOk) return CheckDimensions(width, height);
    width_ = width;
    height_ = height;
    stride_ = BmpStride(width);
    const std::size_t room = std::max<std::size_t>(kBatchBytes, static_cast<std::size_t>(stride_));
    const bool large = stride_ * height > kWriterBytes;
    try {
        row_.assign(static_cast<std::size_t>(stride_), 0);
        batch_.bytes.resize(room);
        if (large) handed_.bytes.resize(room);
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
    BmpHeader(width, height, batch_.bytes.data());
    batch_.begin = 0;
    batch_.end = kBmpHeaderSize;
    batch_.offset = 0;
    lastOffset_ = 0;
    if (large) {
        try {
            writer_ = std::thread([this] { WriterLoop(); });
        } catch (const std::system_error&) {
            // No thread to be had: every batch is written as it is handed over.
        }
    }
    return kOk;
}

Status BmpFile::PutRow(std::uint32_t y) {
    if (!file_.ok() || y >= height_) return kCannotWrite;
    const std::uint64_t offset = kBmpHeaderSize + std::uint64_t{height_ - 1 - y} * stride_;
    const std::size_t n = row_.size();
    Batch& b = batch_;
    std::size_t at = 0;  // where the row goes in the batch
    if (b.size() != 0 && offset == b.offset + b.size() && b.end + n <= b.bytes.size()) {
        at = b.end;  // the row after the batch
        b.end += n;
    } else if (b.size() != 0 && offset + n == b.offset && b.begin >= n) {
        b.begin -= n;  // the row before it
        at = b.begin;
        b.offset = offset;
    } else {
        if (!Flush()) return Fail();
        // A batch of rows at falling offsets fills its room from the end.
        const bool falling = offset < lastOffset_;
        b.begin = falling ? b.bytes.size() - n : 0;
        b.end = b.begin + n;
        b.offset = offset;
        at = b.begin;
    }
    std::memcpy(b.bytes.data() + at, row_.data(), n);
    lastOffset_ = offset;
    ++rowsPut_;
    return kOk;
}

Status BmpFile::Commit() {
    if (!file_.ok()) return kCannotWrite;
    if (rowsPut_ != height_) {
        Discard();
        return kUnreadable;
    }
    const bool flushed = Flush() && Drain();
    StopWriter();
    if (!flushed && error_ == 0) error_ = writeError_ != 0 ? writeError_ : EIO;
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
