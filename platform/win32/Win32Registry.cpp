#include "platform/win32/Win32Registry.h"

#include <cstdint>

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Text.h"

namespace pt::win32 {

namespace {

HKEY Handle(RegistryKey key) {
    if (key == kHkeyCurrentUser) return HKEY_CURRENT_USER;
    return reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(key));
}

}  // namespace

std::int32_t Win32Registry::CreateKey(RegistryKey root, const std::string& subkey,
                                      RegistryKey& key) {
    std::string ansi;
    try {
        ansi = AnsiFromUtf8(api_.kernel32, subkey, kInvalidArgument);
    } catch (const RuntimeError&) {
        return ERROR_NO_UNICODE_TRANSLATION;
    }
    HKEY opened = nullptr;
    const LONG rc = api_.advapi32.RegCreateKeyA(Handle(root), ansi.c_str(), &opened);
    if (rc != ERROR_SUCCESS) return rc;
    // Handles are 32 bits wide in this build, as the interface's key is.
    static_assert(sizeof(HKEY) <= sizeof(RegistryKey));
    key = static_cast<RegistryKey>(reinterpret_cast<std::uintptr_t>(opened));
    return ERROR_SUCCESS;
}

std::int32_t Win32Registry::SetValueEx(RegistryKey key, const std::string& name,
                                       std::uint32_t reserved, std::uint32_t type,
                                       const std::string& data, std::uint32_t byteCount) {
    std::string text = data.substr(0, byteCount);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    std::string ansiName;
    std::string ansiText;
    try {
        ansiName = AnsiFromUtf8(api_.kernel32, name, kInvalidArgument);
        ansiText = AnsiFromUtf8(api_.kernel32, text, kInvalidArgument);
    } catch (const RuntimeError&) {
        return ERROR_NO_UNICODE_TRANSLATION;
    }
    const DWORD count = byteCount == 0 ? 0 : static_cast<DWORD>(ansiText.size() + 1);
    return api_.advapi32.RegSetValueExA(Handle(key), ansiName.c_str(), reserved, type,
                                        reinterpret_cast<const BYTE*>(ansiText.c_str()), count);
}

std::int32_t Win32Registry::CloseKey(RegistryKey key) {
    if (key == kHkeyCurrentUser) return ERROR_SUCCESS;
    return api_.advapi32.RegCloseKey(Handle(key));
}

}  // namespace pt::win32
