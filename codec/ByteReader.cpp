#include "codec/ByteReader.h"

#include <algorithm>
#include <cstring>

namespace pt::codec {

std::size_t MemorySource::ReadAt(std::uint64_t offset, std::uint8_t* dst, std::size_t n) {
    if (offset >= size_) return 0;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
    std::memcpy(dst, data_ + offset, count);
    return count;
}

ByteReader::ByteReader(ByteSource& source, std::size_t bufferSize)
    : source_(source), size_(source.Size()), buf_(bufferSize) {}

bool ByteReader::Seek(std::uint64_t offset) {
    if (offset > size_) return false;
    if (offset >= base_ && offset <= base_ + len_) {
        pos_ = static_cast<std::size_t>(offset - base_);
    } else {
        base_ = offset;
        pos_ = len_ = 0;
    }
    return true;
}

int ByteReader::Refill() {
    base_ += len_;
    pos_ = 0;
    len_ = source_.ReadAt(base_, buf_.data(), buf_.size());
    if (len_ == 0) {
        // A read error before the end counts as the end.
        size_ = base_;
        return -1;
    }
    return buf_[pos_++];
}

bool ByteReader::SkipPast(std::uint8_t value) {
    for (;;) {
        const void* hit = std::memchr(buf_.data() + pos_, value, len_ - pos_);
        if (hit) {
            pos_ =
                static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - buf_.data()) + 1;
            return true;
        }
        pos_ = len_;
        if (Refill() < 0) return false;
        --pos_;  // look at the refilled buffer from its first byte
    }
}

bool ByteReader::Read(std::uint8_t* dst, std::size_t n) {
    if (n == 0) return true;  // dst may then be null (an empty buffer's data)
    const std::size_t inBuffer = std::min(n, len_ - pos_);
    std::memcpy(dst, buf_.data() + pos_, inBuffer);
    pos_ += inBuffer;
    dst += inBuffer;
    n -= inBuffer;
    if (n == 0) return true;
    if (n >= buf_.size()) {
        // Large reads go straight to the source.
        base_ += len_;
        pos_ = len_ = 0;
        const std::size_t got = source_.ReadAt(base_, dst, n);
        base_ += got;
        if (got < n) size_ = base_;
        return got == n;
    }
    while (n > 0) {
        const int c = Refill();
        if (c < 0) return false;
        *dst++ = static_cast<std::uint8_t>(c);
        --n;
        const std::size_t more = std::min(n, len_ - pos_);
        std::memcpy(dst, buf_.data() + pos_, more);
        pos_ += more;
        dst += more;
        n -= more;
    }
    return true;
}

}  // namespace pt::codec
