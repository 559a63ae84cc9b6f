#include "shared/TemporaryFiles.h"

#include <atomic>
#include <chrono>

namespace pt {

namespace {

constexpr std::size_t kDigits = 8;
constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

std::string TemporaryFileName(std::uint32_t unique) {
    std::string name(kTemporaryPrefix);
    for (std::size_t i = kDigits; i-- > 0;) name.push_back(kHex[(unique >> (4 * i)) & 0xF]);
    return name;
}

bool IsTemporaryFileName(std::string_view name) {
    if (name.size() != kTemporaryPrefix.size() + kDigits || !name.starts_with(kTemporaryPrefix)) {
        return false;
    }
    for (char c : name.substr(kTemporaryPrefix.size())) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

std::uint32_t TemporaryNumber() {
    static std::atomic<std::uint32_t> calls{0};
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // Mixed so that near ticks and successive calls give names far apart.
    std::uint64_t x = ticks ^ (std::uint64_t{calls.fetch_add(1)} * 0x9E3779B97F4A7C15ull);
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    return static_cast<std::uint32_t>(x);
}

}  // namespace pt
