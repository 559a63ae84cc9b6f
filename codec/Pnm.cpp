// PNM: "P1" to "P6", width, height and (except for bitmaps) maxval as decimal text with
// comments, then the samples as text (P1-P3) or bytes (P4-P6; 16-bit samples big-endian).
#include <new>
#include <vector>

#include "codec/Decoders.h"

namespace pt::codec {

namespace {

bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

class TextReader {
public:
    explicit TextReader(ByteReader& in) : in_(in) {}

    // Skips white space and comments; the first other byte (or -1), consumed.
    int NextMeaningful() {
        for (;;) {
            const int c = in_.Get();
            if (c == '#') {
                int d;
                do d = in_.Get();
                while (d >= 0 && d != '\n' && d != '\r');
                continue;
            }
            if (!IsSpace(c)) return c;
        }
    }

    // A decimal number up to `limit`, ended by white space, a comment or the end of the
    // data. `terminator` gets the byte that ended it (-1 at the end, '#' for a comment,
    // whose text is skipped).
    bool Number(std::uint64_t limit, std::uint32_t& value, int* terminator = nullptr) {
        int c = NextMeaningful();
        if (c < '0' || c > '9') return false;
        std::uint64_t v = 0;
        while (c >= '0' && c <= '9') {
            v = v * 10 + static_cast<unsigned>(c - '0');
            if (v > limit) return false;
            c = in_.Get();
        }
        if (terminator) *terminator = c;
        if (c == '#') {
            int d;
            do d = in_.Get();
            while (d >= 0 && d != '\n' && d != '\r');
        } else if (c >= 0 && !IsSpace(c)) {
            return false;
        }
        value = static_cast<std::uint32_t>(v);
        return true;
    }

private:
    ByteReader& in_;
};

}  // namespace

Status DecodePnm(ByteReader& in, ImageSink& out) {
    if (!in.Seek(0) || in.Get() != 'P') return kUnreadable;
    const int kind = in.Get() - '0';
    if (kind < 1 || kind > 6) return kUnreadable;
    const bool plain = kind <= 3;
    const bool bitmap = kind == 1 || kind == 4;
    const unsigned samples = (kind == 3 || kind == 6) ? 3 : 1;

    TextReader text(in);
    std::uint32_t width = 0, height = 0, maxval = 1;
    int terminator = ' ';
    if (!text.Number(kMaxPixels, width) || !text.Number(kMaxPixels, height, &terminator))
        return kUnreadable;
    if (!bitmap && !text.Number(65535, maxval, &terminator)) return kUnreadable;
    if (Status s = CheckDimensions(width, height); s != kOk) return s;
    if (maxval == 0) return kUnreadable;
    // Raw samples start right after one white-space byte.
    if (!plain && !IsSpace(terminator)) return kUnreadable;

    const std::uint64_t pixels = std::uint64_t{width} * height;
    const unsigned sampleBytes = maxval > 255 ? 2 : 1;
    const std::uint64_t rowBytes =
        bitmap ? (std::uint64_t{width} + 7) / 8 : std::uint64_t{width} * samples * sampleBytes;
    std::uint64_t least = 0;
    if (kind == 1)
        least = pixels;
    else if (plain)
        least = 2 * pixels * samples - 1;
    else
        least = rowBytes * height;
    if (in.Remaining() < least) return kUnreadable;

    std::vector<std::uint8_t> scale;
    std::vector<std::uint8_t> raw;
    try {
        if (!bitmap) {
            scale.resize(std::size_t{maxval} + 1);
            for (std::uint32_t v = 0; v <= maxval; ++v)
                scale[v] =
                    static_cast<std::uint8_t>((std::uint64_t{v} * 255 + maxval / 2) / maxval);
        }
        if (!plain) raw.resize(static_cast<std::size_t>(rowBytes));
    } catch (const std::bad_alloc&) {
        return kTooLarge;
    }
    if (Status s = out.Begin(width, height); s != kOk) return s;

    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* row = out.Row();
        if (!plain && !in.Read(raw.data(), raw.size())) return kUnreadable;
        for (std::uint32_t x = 0; x < width; ++x, row += 3) {
            std::uint32_t v[3] = {0, 0, 0};
            if (kind == 1) {
                const int c = text.NextMeaningful();
                if (c != '0' && c != '1') return kUnreadable;
                const std::uint8_t g = c == '1' ? 0 : 255;
                row[0] = row[1] = row[2] = g;
                continue;
            }
            if (kind == 4) {
                const std::uint8_t g = (raw[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
                row[0] = row[1] = row[2] = g;
                continue;
            }
            for (unsigned i = 0; i < samples; ++i) {
                if (plain) {
                    if (!text.Number(maxval, v[i])) return kUnreadable;
                } else {
                    const std::uint8_t* p =
                        raw.data() + (std::size_t{x} * samples + i) * sampleBytes;
                    v[i] = sampleBytes == 2 ? (p[0] << 8 | p[1]) : p[0];
                    if (v[i] > maxval) return kUnreadable;
                }
            }
            if (samples == 1) {
                row[0] = row[1] = row[2] = scale[v[0]];
            } else {
                row[0] = scale[v[2]];
                row[1] = scale[v[1]];
                row[2] = scale[v[0]];
            }
        }
        if (Status s = out.PutRow(y); s != kOk) return s;
    }
    return kOk;
}

}  // namespace pt::codec
