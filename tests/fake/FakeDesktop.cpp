#include "tests/fake/FakeDesktop.h"

#include <cstdio>

#include "shared/Text.h"

namespace pt::fake {

namespace {

std::int32_t Take(std::deque<std::int32_t>& results) {
    if (results.empty()) return 0;
    const std::int32_t r = results.front();
    results.pop_front();
    return r;
}

std::string Hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(v));
    return buf;
}

// False when the text ends inside a UTF-8 character.
bool WholeCharacters(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        i += lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    }
    return i == text.size();
}

}  // namespace

bool RegistryNameLess::operator()(const std::string& a, const std::string& b) const {
    return UpperCase(a) < UpperCase(b);
}

std::int32_t FakeRegistry::CreateKey(RegistryKey root, const std::string& subkey,
                                     RegistryKey& key) {
    std::int32_t r = Take(createResults);
    const auto parent = open_.find(root);
    if (r == 0 && root != kHkeyCurrentUser && parent == open_.end()) r = 6;  // invalid handle
    log_.push_back("create " + Hex(root) + " " + subkey + " -> " + std::to_string(r));
    if (r != 0) return r;
    key = next_++;
    open_[key] = parent == open_.end() ? subkey : parent->second + "\\" + subkey;
    return 0;
}

std::int32_t FakeRegistry::SetValueEx(RegistryKey key, const std::string& name,
                                      std::uint32_t reserved, std::uint32_t type,
                                      const std::string& data, std::uint32_t byteCount) {
    std::int32_t r = Take(setResults);
    if (r == 0 && (!open_.count(key) || reserved != 0)) r = 87;  // invalid parameter
    // The bytes a real store takes: the text and its NUL, never more than that.
    const std::string withNul = data + '\0';
    const std::string bytes = withNul.substr(0, byteCount);
    if (r == 0 && !WholeCharacters(bytes.substr(0, bytes.find('\0')))) r = 1113;
    log_.push_back("set " + name + " type=" + std::to_string(type) + " bytes=" +
                   std::to_string(byteCount) + " data=" + data + " -> " + std::to_string(r));
    if (r != 0) return r;
    values[open_[key] + "\\" + name] = bytes;
    byteCounts.push_back(byteCount);
    return 0;
}

std::int32_t FakeRegistry::CloseKey(RegistryKey key) {
    log_.push_back("close");
    return open_.erase(key) ? 0 : 6;  // invalid handle
}

std::int32_t FakeDesktop::SystemParametersInfo(std::uint32_t action, std::uint32_t param,
                                               const std::string& path, std::uint32_t flags) {
    log_.push_back("desktop " + std::to_string(action) + " " + std::to_string(param) + " " + path +
                   " " + std::to_string(flags) + " -> " + std::to_string(result));
    last_ = result != 0 ? DesktopFailure{} : failure;
    return result;
}

}  // namespace pt::fake
