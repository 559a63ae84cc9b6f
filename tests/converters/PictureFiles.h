// Helpers of the converter tests on both builds: files read and written whole, netpbm
// and 24-bit bitmap files read back, and pictures compared.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pt::testing {

using Bytes = std::vector<std::uint8_t>;

// Red, green, blue per pixel, rows from the top.
struct Rgb {
    int width = 0;
    int height = 0;
    Bytes px;
    const std::uint8_t* At(int x, int y) const {
        return px.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    }
};

Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);

// A raw netpbm file of 8-bit samples: P6 as it is, P5 with its grey in all three samples.
std::optional<Rgb> ReadPnm(const std::string& path);

// Our bitmap read back strictly: a bottom-up 24-bit BI_RGB bitmap with the 54 bytes of
// headers, the sizes adding up and the row padding zero; empty (the reason in `problem`)
// when anything is off.
std::optional<Rgb> ReadBmp24(const std::string& path, std::string* problem = nullptr);

struct Difference {
    int max = 0;      // the largest difference of one sample
    double mean = 0;  // the mean difference over all samples
};
// {256, 256} for pictures of different sizes.
Difference Compare(const Rgb& a, const Rgb& b);

}  // namespace pt::testing
