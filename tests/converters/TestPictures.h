// Helpers of the converter tests on Linux: a scratch folder, pictures made with the
// command-line tools, reading our bitmaps back strictly, comparing pictures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pt::testing {

using Bytes = std::vector<std::uint8_t>;

// A folder of its own, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string At(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Runs the command with the folder as its current folder; true when it exits with 0.
// Commands are fixed test text and names the tests chose.
bool Shell(const std::string& dir, const std::string& command);

Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);

// Red, green, blue per pixel, rows from the top.
struct Rgb {
    int width = 0;
    int height = 0;
    Bytes px;
    const std::uint8_t* At(int x, int y) const {
        return px.data() + (std::size_t(y) * width + x) * 3;
    }
};

// Our 24-bit bitmap read back, checking every header field and the row padding; empty
// (with the reason in `problem`) when anything is off.
std::optional<Rgb> ReadBmp24(const std::string& path, std::string* problem = nullptr);

// The first picture of the file as GraphicsMagick decodes it, 8 bits per sample.
std::optional<Rgb> DecodeWithGm(const std::string& dir, const std::string& file);

struct Difference {
    int max = 0;      // the largest difference of one sample
    double mean = 0;  // the mean difference over all samples
};
Difference Compare(const Rgb& a, const Rgb& b);

}  // namespace pt::testing
