// Helpers of the converter tests on Linux: a scratch folder, and pictures made and
// decoded with the command-line tools.
#pragma once

#include <optional>
#include <string>

#include "PictureFiles.h"

namespace pt::testing {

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

// The first picture of the file as GraphicsMagick decodes it, 8 bits per sample.
std::optional<Rgb> DecodeWithGm(const std::string& dir, const std::string& file);

}  // namespace pt::testing
