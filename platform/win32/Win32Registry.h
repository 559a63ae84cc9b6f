// Registry text values on Windows: RegCreateKeyA, RegSetValueExA and RegCloseKey of
// advapi32, bound by name, the text in the ANSI code page.
#pragma once

#include "shared/services/Registry.h"

namespace pt::win32 {

class Win32Api;

class Win32Registry : public Registry {
public:
    explicit Win32Registry(Win32Api& api) : api_(api) {}

    // kHkeyCurrentUser is HKEY_CURRENT_USER; any other root is a key this object opened.
    // A subkey that the ANSI code page cannot hold returns ERROR_NO_UNICODE_TRANSLATION.
    std::int32_t CreateKey(RegistryKey root, const std::string& subkey, RegistryKey& key) override;
    // The first `byteCount` bytes of `data` up to its first NUL, in the ANSI code page, go
    // to RegSetValueExA with their NUL (no bytes at all for a count of 0): the count of
    // the converted text, which differs from `byteCount` where the code page spells the
    // text in fewer bytes than UTF-8. Text that ends inside a character or that the code
    // page cannot hold returns ERROR_NO_UNICODE_TRANSLATION and writes nothing.
    std::int32_t SetValueEx(RegistryKey key, const std::string& name, std::uint32_t reserved,
                            std::uint32_t type, const std::string& data,
                            std::uint32_t byteCount) override;
    std::int32_t CloseKey(RegistryKey key) override;

private:
    Win32Api& api_;
};

}  // namespace pt::win32
