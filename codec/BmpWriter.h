// The converters' output: a 24-bit Windows bitmap (file header, 40-byte info header,
// bottom-up rows padded to 4 bytes), written row by row as the decoder delivers them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codec/Codec.h"
#include "codec/File.h"

namespace pt::codec {

inline constexpr std::uint32_t kBmpHeaderSize = 14 + 40;

// Bytes of one row in the file: 3 per pixel, padded to a multiple of 4.
inline std::uint64_t BmpStride(std::uint32_t width) {
    return (std::uint64_t{width} * 3 + 3) & ~std::uint64_t{3};
}

// The 54 header bytes of a 24-bit bottom-up bitmap of the size.
void BmpHeader(std::uint32_t width, std::uint32_t height, std::uint8_t out[kBmpHeaderSize]);

// A bitmap that takes the place of `path` only once it is complete: the rows go to a
// temporary file beside it (named by TemporaryFileName, made new where nothing has that
// name, never through a link), which Commit puts in place in one step. A file already at
// the path (even one hard-linked elsewhere, or a link's target) is never written into, a
// link at the path is replaced itself, and a failed or abandoned conversion leaves the
// path as it was. Rows that follow each other in the file are written in batches.
class BmpFile : public ImageSink {
public:
    explicit BmpFile(std::string path);
    ~BmpFile() override;  // removes the temporary file unless committed

    Status Begin(std::uint32_t width, std::uint32_t height) override;
    std::uint8_t* Row() override { return row_.data(); }
    Status PutRow(std::uint32_t y) override;

    // Checks that every row was put, closes the file and puts it in place of the path,
    // replacing what is there (MoveOver: a read-only bitmap on Windows is refused).
    // kOk, or kCannotWrite (kUnreadable when rows are missing).
    Status Commit();

    // The error number (errno) of the first failure, 0 when none.
    int error() const { return error_; }

private:
    Status Fail();
    void Discard();
    bool Flush();

    std::string path_;
    std::string temporary_;
    OutFile file_;
    std::vector<std::uint8_t> row_;
    std::vector<std::uint8_t> batch_;  // rows that follow each other, not yet written
    std::uint64_t batchOffset_ = 0;    // where the batch goes in the file
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint64_t stride_ = 0;
    std::uint32_t rowsPut_ = 0;
    int error_ = 0;
};

}  // namespace pt::codec
