// Helpers of the converter tests on Linux: pictures made and decoded with the command-line
// tools, in a temporary folder.
#pragma once

#include <optional>
#include <string>

#include "tests/converters/PictureFiles.h"
#include "tests/support/TempFolder.h"

namespace pt::testing {

// Runs the command with the folder as its current folder; true when it exits with 0.
// Commands are fixed test text and names the tests chose.
bool Shell(const std::string& dir, const std::string& command);

// The first picture of the file as GraphicsMagick decodes it, 8 bits per sample.
std::optional<Rgb> DecodeWithGm(const std::string& dir, const std::string& file);

}  // namespace pt::testing
