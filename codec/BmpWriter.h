// The converters' output: a 24-bit Windows bitmap (file header, 40-byte info header,
// bottom-up rows padded to 4 bytes), written row by row as the decoder delivers them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "codec/Codec.h"

namespace pt::codec {

inline constexpr std::uint32_t kBmpHeaderSize = 14 + 40;

// Bytes of one row in the file: 3 per pixel, padded to a multiple of 4.
inline std::uint64_t BmpStride(std::uint32_t width) {
    return (std::uint64_t{width} * 3 + 3) & ~std::uint64_t{3};
}

// The 54 header bytes of a 24-bit bottom-up bitmap of the size.
void BmpHeader(std::uint32_t width, std::uint32_t height, std::uint8_t out[kBmpHeaderSize]);

// A bitmap that takes the place of `path` only once it is complete: the rows go to a
// temporary file beside it (named by TemporaryFileName, made only where no file has that
// name), which Commit puts in place in one step. A file already at the
// path (even one hard-linked elsewhere) is never written into, and a failed or abandoned
// conversion leaves it as it was.
class BmpFile : public ImageSink {
public:
    explicit BmpFile(std::string path);
    ~BmpFile() override;  // removes the temporary file unless committed

    Status Begin(std::uint32_t width, std::uint32_t height) override;
    std::uint8_t* Row() override { return row_.data(); }
    Status PutRow(std::uint32_t y) override;

    // Checks that every row was put, closes the file and puts it in place of the path,
    // replacing what is there. kOk, or kCannotWrite (kUnreadable when rows are missing).
    Status Commit();

    // The C library's error number of the first failure, 0 when none.
    int error() const { return error_; }

private:
    Status Fail();
    void Discard();

    std::string path_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    std::vector<std::uint8_t> row_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint64_t stride_ = 0;
    std::uint64_t position_ = 0;  // where the file's write position stands
    std::uint32_t rowsPut_ = 0;
    int error_ = 0;
};

}  // namespace pt::codec
