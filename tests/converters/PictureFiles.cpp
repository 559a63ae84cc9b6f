#include "tests/converters/PictureFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace pt::testing {

namespace {

std::uint32_t U32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}
std::uint32_t U16(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}

std::optional<Rgb> Fail(std::string* problem, const std::string& why) {
    if (problem) *problem = why;
    return std::nullopt;
}

}  // namespace

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::optional<Rgb> ReadPnm(const std::string& path) {
    const Bytes b = ReadBytes(path);
    std::size_t at = 0;
    auto token = [&] {
        std::string t;
        while (at < b.size()) {
            const char c = static_cast<char>(b[at]);
            if (c == '#' && t.empty()) {
                while (at < b.size() && b[at] != '\n') ++at;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                if (!t.empty()) break;
                ++at;
            } else {
                t.push_back(c);
                ++at;
            }
        }
        return t;
    };
    const std::string magic = token();
    const int w = std::atoi(token().c_str()), h = std::atoi(token().c_str());
    const int maxval = std::atoi(token().c_str());
    const int samples = magic == "P6" ? 3 : magic == "P5" ? 1 : 0;
    if (samples == 0 || maxval != 255 || w <= 0 || h <= 0) return std::nullopt;
    const std::size_t start = at + 1, n = static_cast<std::size_t>(w) * h;
    if (b.size() < start + n * samples) return std::nullopt;
    Rgb out{w, h, Bytes(n * 3)};
    for (std::size_t i = 0; i < n * 3; ++i) out.px[i] = b[start + (samples == 3 ? i : i / 3)];
    return out;
}

std::optional<Rgb> ReadBmp24(const std::string& path, std::string* problem) {
    const Bytes b = ReadBytes(path);
    if (b.size() < 54) return Fail(problem, "shorter than the headers");
    if (b[0] != 'B' || b[1] != 'M') return Fail(problem, "no BM mark");
    const auto width = static_cast<std::int32_t>(U32(b, 18));
    const auto height = static_cast<std::int32_t>(U32(b, 22));
    if (U32(b, 10) != 54 || U32(b, 14) != 40) return Fail(problem, "not 54 bytes of headers");
    if (U16(b, 26) != 1 || U16(b, 28) != 24 || U32(b, 30) != 0)
        return Fail(problem, "not 24-bit BI_RGB");
    if (width <= 0 || height <= 0) return Fail(problem, "not a bottom-up size");
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    if (U32(b, 2) != b.size() || U32(b, 34) != stride * height || b.size() != 54 + stride * height)
        return Fail(problem, "sizes do not add up");
    Rgb out{width, height, Bytes(static_cast<std::size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = b.data() + 54 + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = out.px.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            p[0] = row[3 * x + 2];
            p[1] = row[3 * x + 1];
            p[2] = row[3 * x];
        }
        for (std::size_t i = static_cast<std::size_t>(width) * 3; i < stride; ++i)
            if (row[i] != 0) return Fail(problem, "padding not zero");
    }
    return out;
}

Difference Compare(const Rgb& a, const Rgb& b) {
    if (a.width != b.width || a.height != b.height) return {256, 256};
    Difference d;
    double sum = 0;
    for (std::size_t i = 0; i < a.px.size(); ++i) {
        const int diff = std::abs(int{a.px[i]} - int{b.px[i]});
        d.max = std::max(d.max, diff);
        sum += diff;
    }
    d.mean = a.px.empty() ? 0 : sum / static_cast<double>(a.px.size());
    return d;
}

}  // namespace pt::testing
