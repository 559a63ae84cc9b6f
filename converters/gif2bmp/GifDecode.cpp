#include "converters/gif2bmp/GifDecode.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "codec/Complete.h"

namespace pt::gif {

using codec::ByteReader;
using codec::Status;

namespace {

constexpr unsigned kMaxCodes = 4096;  // codes of at most 12 bits
// The decoded indexes held for the codes' strings to be copied from (a string decoded
// longer ago is read back code by code), and the room decoded into before they are moved.
constexpr std::uint32_t kRecent = 256 * 1024, kRoom = 256 * 1024;
constexpr unsigned kOvercopy = 16;  // bytes copied at a time
constexpr int kNoTransparency = -1;

// A colour table as the rows use it: blue, green, red and a spare byte per index, so that a
// pixel is one four-byte copy; black for the indexes the table does not hold.
struct Colours {
    std::uint8_t bgr[256][4] = {};
};

// Reads a table of `count` red-green-blue entries.
bool ReadColours(ByteReader& in, unsigned count, Colours& out) {
    std::uint8_t rgb[3 * 256];
    if (!in.Read(rgb, 3 * std::size_t{count})) return false;
    out = Colours{};
    for (unsigned i = 0; i < count; ++i) {
        out.bgr[i][0] = rgb[3 * i + 2];
        out.bgr[i][1] = rgb[3 * i + 1];
        out.bgr[i][2] = rgb[3 * i];
    }
    return true;
}

unsigned TableEntries(std::uint8_t flags) {
    return 2u << (flags & 7);
}

// Reads an extension after its introducer: the transparent index of a graphic control
// block (kNoTransparency when its flag is clear).
bool ReadExtension(ByteReader& in, int& transparent) {
    const int label = in.Get();
    if (label < 0) return false;
    if (label == 0xF9) {
        const int n = in.Get();
        if (n < 0) return false;
        if (n == 0) return true;
        std::uint8_t block[255];
        if (!in.Read(block, static_cast<unsigned>(n))) return false;
        if (n == 4) transparent = (block[0] & 1) ? block[3] : kNoTransparency;
    }
    return codec::SkipGifSubBlocks(in);
}

// An image's LZW data, its sub-blocks joined, read whole blocks at a time.
class DataBlocks {
public:
    explicit DataBlocks(ByteReader& in) : in_(in) {}

    // Bytes of data that follow each other in memory: the unread ones from `from` (within
    // the last span given; null before the first), then more from the blocks. Empty at the
    // data's end.
    struct Span {
        const std::uint8_t *begin, *end;
    };
    Span More(const std::uint8_t* from) {
        const std::size_t left = from ? static_cast<std::size_t>(buffer_ + end_ - from) : 0;
        if (left > 0) std::memmove(buffer_, from, left);
        end_ = left;
        while (!terminated_ && !cut_ && end_ + 255 <= sizeof buffer_) {
            const int n = in_.Get();
            if (n <= 0) {
                (n == 0 ? terminated_ : cut_) = true;
            } else if (in_.Read(buffer_ + end_, static_cast<unsigned>(n))) {
                end_ += static_cast<unsigned>(n);
            } else {
                cut_ = true;
            }
        }
        return {buffer_, buffer_ + end_};
    }

    // Passes over what is left of the sub-blocks, up to and including their terminator;
    // false when they are cut.
    bool Finish() {
        if (terminated_) return true;
        return !cut_ && codec::SkipGifSubBlocks(in_);
    }

private:
    ByteReader& in_;
    std::uint8_t buffer_[32 * 1024];
    std::size_t end_ = 0;
    bool terminated_ = false, cut_ = false;
};

struct Frame {
    std::uint32_t left, top, width, height;
    bool interlaced;
};

// The frame's rows in the order of the data: four passes when interlaced.
class RowOrder {
public:
    RowOrder(std::uint32_t height, bool interlaced)
        : height_(height), pass_(interlaced ? 0 : 4), step_(interlaced ? 8 : 1) {}
    // The row of the next frame row of the data.
    std::uint32_t Next() {
        const std::uint32_t y = y_;
        y_ += step_;
        while (y_ >= height_ && pass_ < 3) {
            static constexpr std::uint32_t kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
            ++pass_;
            y_ = kStart[pass_];
            step_ = kStep[pass_];
        }
        return y;
    }

private:
    std::uint32_t height_, pass_, step_, y_ = 0;
};

Status DecodeImage(ByteReader& in, std::uint32_t screenWidth, std::uint32_t screenHeight,
                   const Frame& frame, const Colours& colours, codec::ImageSink& out) {
    // The screen, grown to hold a first frame that reaches past it.
    const std::uint32_t width = std::max(screenWidth, frame.left + frame.width);
    const std::uint32_t height = std::max(screenHeight, frame.top + frame.height);
    const int codeSize = in.Get();
    if (codeSize < 1 || codeSize > 8) return codec::kUnreadable;
    if (Status s = codec::CheckDimensions(width, height); s != codec::kOk) return s;
    const unsigned clear = 1u << codeSize, end = clear + 1;

    // The decoded indexes: the recent ones, from which the strings of the codes are
    // copied, and those not yet put into rows (less than a row); then room for strings.
    std::vector<std::uint8_t> indexes;
    try {
        indexes.resize(kRecent + kRoom + std::size_t{frame.width} + kMaxCodes + kOvercopy);
    } catch (const std::bad_alloc&) {
        return codec::kTooLarge;
    }
    if (Status s = out.Begin(width, height); s != codec::kOk) return s;

    const std::size_t rowBytes = std::size_t{width} * 3, leftBytes = 3 * std::size_t{frame.left};
    const std::size_t frameBytes = 3 * std::size_t{frame.width};
    auto putRow = [&](const std::uint8_t* index, std::uint32_t y) {
        std::uint8_t* row = out.Row();
        std::memset(row, 0, leftBytes);
        std::memset(row + leftBytes + frameBytes, 0, rowBytes - leftBytes - frameBytes);
        std::uint8_t* dst = row + leftBytes;
        // Four bytes a pixel, the fourth overwritten by the next; the last one three.
        for (std::uint32_t x = 1; x < frame.width; ++x, dst += 3)
            std::memcpy(dst, colours.bgr[*index++], 4);
        std::memcpy(dst, colours.bgr[*index], 3);
        return out.PutRow(frame.top + y);
    };

    // The string table: each code's first and last index, the code before it, its length,
    // and where in the decoded indexes it stands.
    std::uint16_t prefix[kMaxCodes], length[kMaxCodes];
    std::uint8_t first[kMaxCodes], suffix[kMaxCodes];
    std::uint32_t at[kMaxCodes];
    for (unsigned i = 0; i < clear; ++i) {
        first[i] = suffix[i] = static_cast<std::uint8_t>(i);
        length[i] = 1;
    }
    const unsigned firstBits = static_cast<unsigned>(codeSize) + 1;
    unsigned bits = firstBits, next = clear + 2, previous = kMaxCodes;  // none yet
    DataBlocks blocks(in);
    // The data not yet read, and the next bits of it, lowest first.
    DataBlocks::Span data = blocks.More(nullptr);
    std::uint64_t bitBuffer = 0;
    unsigned bitCount = 0;
    // Indexes by their place in the whole frame: the buffer holds those from `base` on,
    // rows are put up to `put`, and `filled` are decoded.
    std::uint8_t* const buffer = indexes.data();
    std::uint32_t base = 0, put = 0, filled = 0, previousAt = 0;
    RowOrder order(frame.height, frame.interlaced);
    for (std::uint32_t rows = 0; rows < frame.height;) {
        if (bitCount < bits) {
            if (data.end - data.begin >= 8 && std::endian::native == std::endian::little) {
                std::uint64_t word;
                std::memcpy(&word, data.begin, 8);
                bitBuffer |= word << bitCount;
                data.begin += (63 - bitCount) >> 3;
                bitCount |= 56;
            } else {
                while (bitCount <= 56) {
                    if (data.begin == data.end) {
                        data = blocks.More(data.begin);
                        if (data.begin == data.end) break;
                    }
                    bitBuffer |= std::uint64_t{*data.begin++} << bitCount;
                    bitCount += 8;
                }
                if (bitCount < bits) return codec::kDamaged;  // the data ends short
            }
        }
        const unsigned code = static_cast<unsigned>(bitBuffer) & ((1u << bits) - 1);
        bitBuffer >>= bits;
        bitCount -= bits;

        std::uint8_t* const dst = buffer + (filled - base);
        unsigned n = 1, firstIndex = code;  // the code's string: its length and first index
        if (code < clear) {
            *dst = static_cast<std::uint8_t>(code);
        } else if (code > end && code <= next && previous < kMaxCodes) {
            // A string of the table; the one that is being made is the previous code's
            // string and its first index.
            const bool made = code == next;
            if (made && next >= kMaxCodes) return codec::kDamaged;
            const unsigned named = made ? previous : code;
            n = length[named];
            firstIndex = first[named];
            if (named < clear) {
                *dst = static_cast<std::uint8_t>(named);
            } else if (at[named] >= base) {
                // Copied from where it was decoded, 16 bytes at a time: it ends before `dst`,
                // and what is copied beyond its end is overwritten by the strings after it.
                const std::uint8_t* src = buffer + (at[named] - base);
                for (unsigned i = 0; i < n; i += kOvercopy)
                    std::memmove(dst + i, src + i, kOvercopy);
            } else {
                // Decoded too long ago to be held still: from its end, code by code.
                std::uint8_t* p = dst + n - 1;
                unsigned c = named;
                while (c >= clear) {
                    *p-- = suffix[c];
                    c = prefix[c];
                }
                *p = static_cast<std::uint8_t>(c);
            }
            if (made) dst[n++] = static_cast<std::uint8_t>(firstIndex);
        } else if (code == clear) {
            bits = firstBits;
            next = clear + 2;
            previous = kMaxCodes;
            continue;
        } else {
            return codec::kDamaged;  // the end code, or a code that names no string yet
        }
        if (previous < kMaxCodes && next < kMaxCodes) {
            prefix[next] = static_cast<std::uint16_t>(previous);
            first[next] = first[previous];
            suffix[next] = static_cast<std::uint8_t>(firstIndex);
            length[next] = static_cast<std::uint16_t>(length[previous] + 1);
            at[next] = previousAt;
            ++next;
        }
        // Wider codes once the table holds every code of this width (with one-bit indexes,
        // already after the first code).
        if (next >= (1u << bits) && bits < 12) ++bits;
        previous = code;
        previousAt = filled;
        filled += n;
        if (filled - put < frame.width) continue;

        for (; filled - put >= frame.width && rows < frame.height; ++rows) {
            if (Status s = putRow(buffer + (put - base), order.Next()); s != codec::kOk) return s;
            put += frame.width;
        }
        if (filled - base > kRecent + kRoom) {
            // Room for more: the recent indexes and those not yet put go to the front.
            const std::uint32_t keep = std::min(put, filled - kRecent);
            std::memmove(buffer, buffer + (keep - base), filled - keep);
            base = keep;
        }
    }
    if (!blocks.Finish()) return codec::kDamaged;

    // The screen above and below the frame.
    for (std::uint32_t y = 0; y < height; ++y) {
        if (y >= frame.top && y - frame.top < frame.height) continue;
        std::memset(out.Row(), 0, rowBytes);
        if (Status s = out.PutRow(y); s != codec::kOk) return s;
    }
    return codec::kOk;
}

}  // namespace

Status DecodeFirstFrame(ByteReader& in, codec::ImageSink& out) {
    std::uint8_t h[13];
    if (!in.Seek(0) || !in.Read(h, 6)) return codec::kUnreadable;
    if (std::memcmp(h, "GIF", 3) != 0) return codec::kUnsupported;
    if (!in.Read(h + 6, 7)) return codec::kUnreadable;
    Colours global;
    const bool hasGlobal = (h[10] & 0x80) != 0;
    if (hasGlobal && !ReadColours(in, TableEntries(h[10]), global)) return codec::kUnreadable;
    int transparent = kNoTransparency;
    for (;;) {
        switch (in.Get()) {
            case 0x21:
                if (!ReadExtension(in, transparent)) return codec::kUnreadable;
                break;
            case 0x2C: {
                std::uint8_t d[9];
                if (!in.Read(d, sizeof d)) return codec::kUnreadable;
                const Frame frame{codec::U16LE(d), codec::U16LE(d + 2), codec::U16LE(d + 4),
                                  codec::U16LE(d + 6), (d[8] & 0x40) != 0};
                Colours local;
                const bool hasLocal = (d[8] & 0x80) != 0;
                if (hasLocal && !ReadColours(in, TableEntries(d[8]), local))
                    return codec::kUnreadable;
                if (!hasLocal && !hasGlobal) return codec::kUnreadable;
                if (frame.width == 0 || frame.height == 0) return codec::kUnreadable;
                Colours& colours = hasLocal ? local : global;
                if (transparent != kNoTransparency)
                    std::memset(colours.bgr[transparent], 0, sizeof colours.bgr[0]);
                return DecodeImage(in, codec::U16LE(h + 6), codec::U16LE(h + 8), frame, colours,
                                   out);
            }
            default:  // the trailer before any image, the file's end, or not a block at all
                return codec::kUnreadable;
        }
    }
}

}  // namespace pt::gif
