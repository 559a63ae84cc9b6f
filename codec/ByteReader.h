// Reading a picture file (or bytes in memory) through a small buffer, so that a decoder
// never holds the whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "codec/File.h"

namespace pt::codec {

class ByteSource {
public:
    ByteSource() = default;
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;
    virtual ~ByteSource() = default;

    // The number of bytes.
    virtual std::uint64_t Size() const = 0;
    // Copies up to n bytes from the offset into dst and returns how many it copied:
    // fewer than n only at the end of the data or on a read error.
    virtual std::size_t ReadAt(std::uint64_t offset, std::uint8_t* dst, std::size_t n) = 0;
};

// A regular file opened for reading (File.h). The path is handed to the system as it is.
class FileSource : public ByteSource {
public:
    explicit FileSource(const char* path) : file_(path) {}
    // False when the file could not be opened or measured, or is not a regular file.
    bool ok() const { return file_.ok(); }

    std::uint64_t Size() const override { return file_.Size(); }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* dst, std::size_t n) override {
        return file_.ReadAt(offset, dst, n);
    }

private:
    InFile file_;
};

// Bytes in memory, not copied; they must outlive the source.
class MemorySource : public ByteSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* dst, std::size_t n) override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// Sequential reading with seeking. A short read means the data ended (or could not be
// read): decoders treat both as a damaged file.
class ByteReader {
public:
    explicit ByteReader(ByteSource& source, std::size_t bufferSize = 64 * 1024);

    std::uint64_t Size() const { return size_; }
    std::uint64_t Tell() const { return base_ + pos_; }
    std::uint64_t Remaining() const { return size_ - Tell(); }

    // Moves to the offset; false (and no move) beyond the end.
    bool Seek(std::uint64_t offset);
    bool Skip(std::uint64_t count) { return count <= Remaining() && Seek(Tell() + count); }

    // The next byte, or -1 at the end.
    int Get() { return pos_ < len_ ? buf_[pos_++] : Refill(); }
    // Reads exactly n bytes; false when fewer remain (dst then holds what there was).
    bool Read(std::uint8_t* dst, std::size_t n);
    // Moves past the next byte of the value; false (at the end) when there is none.
    bool SkipPast(std::uint8_t value);

private:
    int Refill();

    ByteSource& source_;
    std::uint64_t size_;
    std::uint64_t base_ = 0;  // file offset of buf_[0]
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::vector<std::uint8_t> buf_;
};

inline std::uint16_t U16LE(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t U32LE(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace pt::codec
