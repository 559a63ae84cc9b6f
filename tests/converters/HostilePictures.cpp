#include "HostilePictures.h"

namespace pt::testing {

namespace {

// Entropy-coded bits, most significant first, with a zero stuffed after every 0xFF.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    void Put(std::uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = static_cast<std::uint8_t>(byte_ << 1 | ((bits >> i) & 1));
            if (++filled_ == 8) Flush();
        }
    }
    // Pads the last byte with one bits, as the end of a scan is padded.
    void Finish() {
        while (filled_ != 0) Put(1, 1);
    }

private:
    void Flush() {
        out_.push_back(byte_);
        if (byte_ == 0xFF) out_.push_back(0);
        byte_ = 0;
        filled_ = 0;
    }
    Bytes& out_;
    std::uint8_t byte_ = 0;
    int filled_ = 0;
};

// Byte by byte: GCC 12 warns falsely about inserting a list into a vector this small.
void Put(Bytes& out, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) out.push_back(b);
}

void Marker(Bytes& out, std::uint8_t marker, std::initializer_list<std::uint8_t> body) {
    const std::size_t length = body.size() + 2;
    Put(out,
        {0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
    Put(out, body);
}

std::uint8_t Hi(std::uint32_t v) {
    return static_cast<std::uint8_t>(v >> 8);
}
std::uint8_t Lo(std::uint32_t v) {
    return static_cast<std::uint8_t>(v);
}

}  // namespace

Bytes ProgressiveJpeg(const ProgressiveJpegOptions& o) {
    Bytes out;
    Put(out, {0xFF, 0xD8});
    // Quantisation table 0: all ones.
    Put(out, {0xFF, 0xDB, 0, 67, 0});
    for (int i = 0; i < 64; ++i) out.push_back(1);
    Marker(out, 0xC2, {8, Hi(o.height), Lo(o.height), Hi(o.width), Lo(o.width), 1, 1, 0x11, 0});
    // DC table 0: one code, "0", for a difference of category 0 (no change).
    Marker(out, 0xC4, {0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // AC table 0: the end-of-band runs EOB0 to EOB14, fifteen codes of four bits.
    Marker(out, 0xC4, {0x10, 0,    0,    0,    15,   0,    0,    0,    0,    0,    0,
                       0,    0,    0,    0,    0,    0,    0x00, 0x10, 0x20, 0x30, 0x40,
                       0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0});
    const std::uint64_t blocks = std::uint64_t{(o.width + 7) / 8} * ((o.height + 7) / 8);

    // The DC scan: every block keeps the level it starts from.
    Marker(out, 0xDA, {1, 1, 0x00, 0, 0, 0x00});
    {
        BitWriter bits(out);
        for (std::uint64_t b = 0; b < blocks; ++b) bits.Put(0, 1);
        bits.Finish();
    }
    for (std::uint32_t scan = 1; scan < o.scans; ++scan) {
        const bool last = scan + 1 == o.scans;
        const std::uint8_t tables = o.failAtTheEnd && last ? 0x03 : 0x00;
        Marker(out, 0xDA, {1, 1, tables, 1, 63, 0x00});
        // Runs of empty blocks: EOBr covers 2^r blocks plus r extra bits' worth.
        BitWriter bits(out);
        for (std::uint64_t left = blocks; left > 0;) {
            const std::uint32_t run = static_cast<std::uint32_t>(left < 32767 ? left : 32767);
            int r = 0;
            while ((2u << r) <= run) ++r;
            bits.Put(static_cast<std::uint32_t>(r), 4);
            bits.Put(run - (1u << r), r);
            left -= run;
        }
        bits.Finish();
    }
    Put(out, {0xFF, 0xD9});
    return out;
}

}  // namespace pt::testing
