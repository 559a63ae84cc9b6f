// The converters' output: a 24-bit Windows bitmap (file header, 40-byte info header,
// bottom-up rows padded to 4 bytes), written row by row as the decoder delivers them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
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
// path as it was. Rows that follow each other in the file, in either order (a decoder
// that gives the top row first puts them at falling offsets), are written in batches, one
// call a batch; for a large bitmap the batches are written by a thread of the bitmap's
// own while the decoder makes the next rows.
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
    // Bytes bound for one stretch of the file, gathered in a buffer of fixed room from
    // either end.
    struct Batch {
        std::vector<std::uint8_t> bytes;
        std::size_t begin = 0, end = 0;  // the part of `bytes` in use
        std::uint64_t offset = 0;        // where bytes[begin] goes in the file
        std::size_t size() const { return end - begin; }
    };

    Status Fail();
    void Discard();
    bool Flush();             // hands the batch over to be written
    bool Drain();             // waits until every batch handed over is written
    void StopWriter();        // waits for the writer's thread to end
    int Write(Batch& batch);  // writes the batch and empties it; errno of a failure, or 0
    void WriterLoop();

    std::string path_;
    std::string temporary_;
    OutFile file_;
    std::vector<std::uint8_t> row_;
    Batch batch_;  // rows that follow each other, not yet handed over
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint64_t stride_ = 0;
    std::uint32_t rowsPut_ = 0;
    std::uint64_t lastOffset_ = 0;  // where the last row put went
    int error_ = 0;

    // The writer: one batch at a time handed over to it, guarded by mutex_.
    std::thread writer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Batch handed_;
    bool busy_ = false;   // handed_ waits or is being written
    bool stop_ = false;   // the writer ends once nothing is handed over
    int writeError_ = 0;  // the writer's errno of its first failure
};

}  // namespace pt::codec
