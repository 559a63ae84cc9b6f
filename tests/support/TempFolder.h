// A temporary folder of the test's own, on both builds.
#pragma once

#include <string>
#include <string_view>

namespace pt::testing {

// A new empty folder under the system's temporary folder, named by the prefix and a
// random part; removed on destruction with all it holds, read-only and unreadable
// entries included (links are removed, never followed).
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "pt-test-");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Its full path (UTF-8, the build's own separator, none at the end).
    const std::string& path() const { return path_; }
    // The path of an entry in it: the relative path written with the build's separator.
    std::string At(std::string_view relative) const;

private:
    std::string path_;
};

}  // namespace pt::testing
