// In-memory stand-ins for the registry text values and the desktop wallpaper. Both write
// into one call log, so a test sees the order across them; each can be told to fail.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "shared/services/Desktop.h"
#include "shared/services/Registry.h"

namespace pt::fake {

// One log line per call:
//   "create 80000001 Control Panel\desktop -> 0"
//   "set TileWallpaper type=1 bytes=2 data=1 -> 0"
//   "close"
//   "desktop 20 0 /prog/Paneltrove.bmp 3 -> 1"
using CallLog = std::vector<std::string>;

// Key and value names as the registry compares them: ASCII letter case ignored.
struct RegistryNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// Keys open under the current user or under a key it opened (6 for any other root); key
// and value names found in any letter case. A write is refused (87) under a key that is
// not open or with `reserved` other than 0, and (1113, as on Windows) when the text ends
// inside a character.
class FakeRegistry : public Registry {
public:
    explicit FakeRegistry(CallLog& log) : log_(log) {}

    std::int32_t CreateKey(RegistryKey root, const std::string& subkey, RegistryKey& key) override;
    std::int32_t SetValueEx(RegistryKey key, const std::string& name, std::uint32_t reserved,
                            std::uint32_t type, const std::string& data,
                            std::uint32_t byteCount) override;
    std::int32_t CloseKey(RegistryKey key) override;

    // Statuses that the next calls return, one per call, before they go back to 0.
    std::deque<std::int32_t> createResults;
    std::deque<std::int32_t> setResults;

    // What was stored: "subkey\name" (spelled as first written) -> the bytes written
    // (text, NUL), as given.
    std::map<std::string, std::string, RegistryNameLess> values;
    // Byte count of each successful write, in order.
    std::vector<std::uint32_t> byteCounts;

private:
    CallLog& log_;
    std::map<RegistryKey, std::string> open_;
    RegistryKey next_ = 1;
};

class FakeDesktop : public Desktop {
public:
    explicit FakeDesktop(CallLog& log) : log_(log) {}

    std::int32_t SystemParametersInfo(std::uint32_t action, std::uint32_t param,
                                      const std::string& path, std::uint32_t flags) override;
    DesktopFailure LastFailure() override { return last_; }

    std::int32_t result = 1;  // what every call returns
    DesktopFailure failure;   // reported after a call that returned 0

private:
    CallLog& log_;
    DesktopFailure last_;
};

}  // namespace pt::fake
