#include "tests/support/TempFolder.h"

#include <filesystem>
#include <random>
#include <stdexcept>

namespace pt::testing {

namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

fs::path FromUtf8(const std::string& s) {
    return fs::path(std::u8string(s.begin(), s.end()));
}

}  // namespace

TempFolder::TempFolder(std::string_view prefix) {
    const fs::path base = fs::temp_directory_path();
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path p = base / (std::string(prefix) + std::to_string(random() % 100000000));
        // Made here and now, or taken already: never a folder that another run uses.
        if (fs::create_directory(p)) {
            path_ = Utf8(p);
            return;
        }
    }
    throw std::runtime_error("no temporary folder under " + Utf8(base));
}

TempFolder::~TempFolder() {
    const fs::path root = FromUtf8(path_);
    // Each entry writable (each folder open) first, from the top down; then all of it goes.
    std::error_code ignored, ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_symlink(ignored)) continue;
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(root, ignored);
}

std::string TempFolder::At(std::string_view relative) const {
    std::string p = path_ + static_cast<char>(fs::path::preferred_separator);
    for (char c : relative)
        p.push_back(c == '/' ? static_cast<char>(fs::path::preferred_separator) : c);
    return p;
}

}  // namespace pt::testing
