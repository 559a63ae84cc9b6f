#include "codec/CompleteJpeg.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pt::codec {

namespace {

// A Huffman table, canonical: for each code length, the largest code of that length and
// where its values begin.
struct Huffman {
    bool defined = false;
    std::int32_t maxCode[17] = {};  // -1 when no code has the length
    std::int32_t offset[17] = {};   // value index of a code = code + offset[length]
    std::uint8_t values[256] = {};
    int count = 0;
};

bool ReadHuffman(ByteReader& in, unsigned length, std::array<Huffman, 8>& tables) {
    while (length > 0) {
        std::uint8_t head[17];
        if (length < 17 || !in.Read(head, 17)) return false;
        const unsigned cls = head[0] >> 4, id = head[0] & 15;
        if (cls > 1 || id > 3) return false;
        Huffman& h = tables[cls * 4 + id];
        h = Huffman{};
        int total = 0;
        std::int32_t code = 0;
        for (int l = 1; l <= 16; ++l) {
            const int n = head[l];
            h.offset[l] = total - code;
            total += n;
            code += n;
            h.maxCode[l] = n > 0 ? code - 1 : -1;
            code <<= 1;
        }
        if (total > 256 || length < 17u + static_cast<unsigned>(total)) return false;
        if (!in.Read(h.values, static_cast<std::size_t>(total))) return false;
        h.count = total;
        h.defined = true;
        length -= 17 + static_cast<unsigned>(total);
    }
    return true;
}

// The bits of a scan's coded data: stuffed zeros taken out, stopping at a marker.
class ScanBits {
public:
    explicit ScanBits(ByteReader& in) : in_(in) {}
    // The next bit, or -1 where the data ends at a marker (or the file's end).
    int Bit() {
        if (left_ == 0) {
            if (marker_ >= 0) return -1;
            int c = in_.Get();
            if (c < 0) return -1;
            if (c == 0xFF) {
                int next = in_.Get();
                while (next == 0xFF) next = in_.Get();
                if (next < 0) return -1;
                if (next != 0) {
                    marker_ = next;
                    return -1;
                }
            }
            byte_ = static_cast<unsigned>(c);
            left_ = 8;
        }
        --left_;
        return static_cast<int>((byte_ >> left_) & 1);
    }
    bool Skip(unsigned n) {
        for (unsigned i = 0; i < n; ++i)
            if (Bit() < 0) return false;
        return true;
    }
    // The value of the next code of the table, or -1 when there is none.
    int Decode(const Huffman& h) {
        std::int32_t code = 0;
        for (int l = 1; l <= 16; ++l) {
            const int b = Bit();
            if (b < 0) return -1;
            code = code << 1 | b;
            if (code <= h.maxCode[l]) {
                const std::int32_t index = code + h.offset[l];
                return index >= 0 && index < h.count ? h.values[index] : -1;
            }
        }
        return -1;
    }
    // The marker that ended the data, reading on to it past the bits left; -1 at the end
    // of the file.
    int Marker() {
        left_ = 0;
        if (marker_ < 0) {
            for (;;) {
                int c = in_.Get();
                if (c < 0) return -1;
                if (c != 0xFF) continue;  // padding or stray bytes
                int next = in_.Get();
                while (next == 0xFF) next = in_.Get();
                if (next < 0) return -1;
                if (next != 0) {
                    marker_ = next;
                    break;
                }
            }
        }
        const int m = marker_;
        marker_ = -1;
        return m;
    }

private:
    ByteReader& in_;
    unsigned byte_ = 0;
    unsigned left_ = 0;
    int marker_ = -1;  // the marker met and not yet taken
};

struct Component {
    unsigned id = 0, h = 1, v = 1;
};

bool Block(ScanBits& bits, const Huffman& dc, const Huffman& ac) {
    const int s = bits.Decode(dc);
    if (s < 0 || s > 16 || !bits.Skip(static_cast<unsigned>(s))) return false;
    for (int k = 1; k < 64;) {
        const int rs = bits.Decode(ac);
        if (rs < 0) return false;
        const int r = rs >> 4, size = rs & 15;
        if (size == 0) {
            if (r != 15) return true;  // end of block
            k += 16;
        } else {
            k += r;
            if (k > 63 || !bits.Skip(static_cast<unsigned>(size))) return false;
            ++k;
        }
    }
    return true;
}

std::uint64_t Ceil(std::uint64_t a, std::uint64_t b) {
    return (a + b - 1) / b;
}

}  // namespace

Status CheckJpegScans(ByteReader& in) {
    if (!in.Seek(2)) return kUnreadable;
    std::array<Huffman, 8> tables;
    Component components[4];
    unsigned count = 0, width = 0, height = 0, hMax = 1, vMax = 1, restart = 0;
    bool framed = false;
    int pending = -1;  // a marker that a scan's data ended at
    for (;;) {
        int c = pending;
        pending = -1;
        if (c < 0) {
            if (!in.SkipPast(0xFF)) return kOk;  // the completeness check saw to the end
            do c = in.Get();
            while (c == 0xFF);
        }
        if (c < 0 || c == 0xD9) return kOk;
        if (c == 0x00 || c == 0x01 || (c >= 0xD0 && c <= 0xD8)) continue;
        std::uint8_t h[2];
        if (!in.Read(h, 2)) return kUnreadable;
        const unsigned length = unsigned{h[0]} << 8 | h[1];
        if (length < 2) return kUnreadable;
        const std::uint64_t next = in.Tell() + length - 2;
        if (c == 0xC4) {
            if (!ReadHuffman(in, length - 2, tables)) return kUnreadable;
        } else if (c == 0xDD) {
            std::uint8_t r[2];
            if (length < 4 || !in.Read(r, 2)) return kUnreadable;
            restart = unsigned{r[0]} << 8 | r[1];
        } else if (c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC) {
            if (c != 0xC0 && c != 0xC1) return kOk;  // not measured
            std::uint8_t f[6 + 3 * 4];
            if (length < 8 || !in.Read(f, 6)) return kUnreadable;
            height = unsigned{f[1]} << 8 | f[2];
            width = unsigned{f[3]} << 8 | f[4];
            count = f[5];
            if (count == 0 || count > 4 || length < 8 + 3 * count || !in.Read(f + 6, 3 * count) ||
                width == 0 || height == 0)
                return kUnreadable;
            for (unsigned i = 0; i < count; ++i) {
                components[i] = {f[6 + 3 * i], static_cast<unsigned>(f[7 + 3 * i] >> 4),
                                 f[7 + 3 * i] & 15u};
                if (components[i].h == 0 || components[i].v == 0) return kUnreadable;
                hMax = std::max(hMax, components[i].h);
                vMax = std::max(vMax, components[i].v);
            }
            framed = true;
        } else if (c == 0xDA) {
            if (!framed) return kUnreadable;
            std::uint8_t s[1 + 2 * 4 + 3];
            if (!in.Read(s, 1) || s[0] == 0 || s[0] > 4 || length < 6 + 2u * s[0] ||
                !in.Read(s + 1, 2 * s[0] + 3))
                return kUnreadable;
            const unsigned n = s[0];
            const Component* scan[4];
            const Huffman* dc[4];
            const Huffman* ac[4];
            for (unsigned i = 0; i < n; ++i) {
                scan[i] = nullptr;
                for (unsigned j = 0; j < count; ++j)
                    if (components[j].id == s[1 + 2 * i]) scan[i] = &components[j];
                dc[i] = &tables[s[2 + 2 * i] >> 4 & 3];
                ac[i] = &tables[4 + (s[2 + 2 * i] & 3)];
                if (!scan[i] || !dc[i]->defined || !ac[i]->defined) return kUnreadable;
            }
            if (!in.Seek(next)) return kUnreadable;
            // One component: its own blocks, one a unit; several: units of each one's
            // sampling across the picture.
            std::uint64_t units = 0;
            if (n == 1) {
                units = Ceil(Ceil(std::uint64_t{width} * scan[0]->h, hMax), 8) *
                        Ceil(Ceil(std::uint64_t{height} * scan[0]->v, vMax), 8);
            } else {
                units = Ceil(width, 8 * hMax) * Ceil(height, 8 * vMax);
            }
            ScanBits bits(in);
            unsigned expectedRestart = 0;
            for (std::uint64_t u = 0; u < units; ++u) {
                if (restart != 0 && u > 0 && u % restart == 0) {
                    const int m = bits.Marker();
                    if (m != static_cast<int>(0xD0 + expectedRestart)) return kDamaged;
                    expectedRestart = (expectedRestart + 1) & 7;
                }
                for (unsigned i = 0; i < n; ++i) {
                    const unsigned blocks = n == 1 ? 1 : scan[i]->h * scan[i]->v;
                    for (unsigned b = 0; b < blocks; ++b)
                        if (!Block(bits, *dc[i], *ac[i])) return kDamaged;
                }
            }
            pending = bits.Marker();
            if (pending >= 0xD0 && pending <= 0xD7) pending = -1;  // a restart after the last
            continue;
        }
        if (!in.Seek(next)) return kUnreadable;
    }
}

}  // namespace pt::codec
