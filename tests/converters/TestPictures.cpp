#include "tests/converters/TestPictures.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace pt::testing {

bool Shell(const std::string& dir, const std::string& command) {
    const std::string line = "cd '" + dir + "' && { " + command + " ; } >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

std::optional<Rgb> DecodeWithGm(const std::string& dir, const std::string& file) {
    const std::string out = "gm-decoded-" + std::to_string(::getpid()) + ".ppm";
    // The first scene; a Photo CD's scenes are its sizes, and the default is the base.
    const bool photoCd = file.size() > 4 && file.substr(file.size() - 4) == ".pcd";
    const std::string input = photoCd ? file : file + "[0]";
    if (!Shell(dir, "gm convert '" + input + "' -depth 8 PPM:'" + out + "'")) return std::nullopt;
    std::optional<Rgb> decoded = ReadPnm(dir + "/" + out);
    std::remove((dir + "/" + out).c_str());
    return decoded;
}

}  // namespace pt::testing
