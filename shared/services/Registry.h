// Per-user registry text values: creating or opening a key and writing a value under it,
// in the shape of the platform's RegCreateKeyA and RegSetValueExA.
#pragma once

#include <cstdint>
#include <string>

namespace pt {

// A key handle: one of the predefined roots below, or a key that CreateKey opened.
using RegistryKey = std::uint32_t;

inline constexpr RegistryKey kHkeyCurrentUser = 0x80000001u;

// Value types.
inline constexpr std::uint32_t kRegSz = 1;  // text ended by a NUL

// Status numbers are the platform's own; 0 always means success.
inline constexpr std::int32_t kRegistrySuccess = 0;

class Registry {
public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    virtual ~Registry() = default;

    // Creates `subkey` under `root` when it is missing and opens it otherwise; the
    // subkey's parts are separated by "\" and compared without regard to letter case.
    // On success stores the opened key in `key` and returns 0; otherwise returns the
    // platform's status number and leaves `key` alone. Raises nothing.
    virtual std::int32_t CreateKey(RegistryKey root, const std::string& subkey,
                                   RegistryKey& key) = 0;

    // Writes a value named `name` (any letter case finds an existing one) under the open
    // `key`: `type` and the first `byteCount` bytes of `data` followed by its NUL, as
    // RegSetValueExA takes them; `reserved` must be 0. `data` is text of the system; the
    // platform converts it where it keeps another code page. For registry text a byte
    // count of 0 stores the empty text, and a count beyond the text and its NUL stores
    // the text and its NUL: nothing past them is ever read. Returns 0 on success,
    // otherwise the platform's status number (nothing is then changed). Raises nothing.
    virtual std::int32_t SetValueEx(RegistryKey key, const std::string& name,
                                    std::uint32_t reserved, std::uint32_t type,
                                    const std::string& data, std::uint32_t byteCount) = 0;

    // Releases a key that CreateKey opened; the roots need no release. Returns 0, or the
    // platform's status number for a key that is not open. Raises nothing.
    virtual std::int32_t CloseKey(RegistryKey key) = 0;
};

}  // namespace pt
