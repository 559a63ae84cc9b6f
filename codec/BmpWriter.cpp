#include "codec/BmpWriter.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "shared/TemporaryFiles.h"

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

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

bool SeekTo(std::FILE* f, std::uint64_t offset) {
#ifdef _WIN32
    return _fseeki64(f, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

// Puts `from` in place of `to` in one step, replacing an existing file.
bool ReplaceWith(const std::string& from, const std::string& to) {
#ifdef _WIN32
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// The folder part of a path with its separator ("" for a bare name).
std::string FolderOf(const std::string& path) {
#ifdef _WIN32
    const std::size_t end = path.find_last_of("\\/:");
#else
    const std::size_t end = path.rfind('/');
#endif
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// Opens a new file of that name for writing; fails (EEXIST) when the name is taken.
std::FILE* CreateNew(const std::string& path) {
#ifdef _WIN32
    const int fd =
        _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    std::FILE* file = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    if (fd >= 0 && !file) _close(fd);
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (fd >= 0 && !file) ::close(fd);
#endif
    if (fd >= 0 && !file) {
        const int error = errno;
        std::remove(path.c_str());
        errno = error;
    }
    return file;
}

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
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
        std::remove(temporary_.c_str());
    }
}

Status BmpFile::Fail() {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
    Discard();
    return kCannotWrite;
}

Status BmpFile::Begin(std::uint32_t width, std::uint32_t height) {
    if (CheckDimensions(width, height) != kOk) return CheckDimensions(width, height);
    width_ = width;
    height_ = height;
    stride_ = BmpStride(width);
    try {
        row_.assign(static_cast<std::size_t>(stride_), 0);
    } catch (const std::bad_alloc&) {
        return kTooLarge;
    }
    // A name of its own, so that a conversion killed on its way leaves a file that the
    // next run knows for a leftover and removes.
    const std::string folder = FolderOf(path_);
    for (int attempt = 0; !file_ && attempt < kTemporaryNameAttempts; ++attempt) {
        temporary_ = folder + TemporaryFileName(TemporaryNumber());
        errno = 0;
        file_ = CreateNew(temporary_);
        if (!file_ && errno != EEXIST) break;
    }
    if (!file_) return Fail();
    std::setvbuf(file_, nullptr, _IOFBF, 256 * 1024);
    std::uint8_t header[kBmpHeaderSize];
    BmpHeader(width, height, header);
    if (std::fwrite(header, 1, sizeof header, file_) != sizeof header) return Fail();
    position_ = kBmpHeaderSize;
    return kOk;
}

Status BmpFile::PutRow(std::uint32_t y) {
    if (!file_ || y >= height_) return kCannotWrite;
    const std::uint64_t offset = kBmpHeaderSize + std::uint64_t{height_ - 1 - y} * stride_;
    errno = 0;
    if (offset != position_ && !SeekTo(file_, offset)) return Fail();
    if (std::fwrite(row_.data(), 1, row_.size(), file_) != row_.size()) return Fail();
    position_ = offset + stride_;
    ++rowsPut_;
    return kOk;
}

Status BmpFile::Commit() {
    if (!file_) return kCannotWrite;
    if (rowsPut_ != height_) {
        Discard();
        return kUnreadable;
    }
    errno = 0;
    const bool flushed = std::fflush(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed || !ReplaceWith(temporary_, path_)) {
        if (error_ == 0) error_ = errno != 0 ? errno : EIO;
        std::remove(temporary_.c_str());
        return kCannotWrite;
    }
    return kOk;
}

}  // namespace pt::codec
