#include "platform/win32/RegistrySettingsStore.h"

#include <algorithm>

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Errors.h"
#include "platform/win32/Win32Text.h"

namespace pt::win32 {

namespace {

class KeyHandle {
public:
    explicit KeyHandle(Advapi32& a) : a_(a) {}
    ~KeyHandle() {
        if (key) a_.RegCloseKey(key);
    }
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;
    HKEY key = nullptr;

private:
    Advapi32& a_;
};

}  // namespace

std::string RegistrySettingsStore::SectionKey(const std::string& app,
                                              const std::string& section) const {
    return root_ + "\\" + app + "\\" + section;
}

std::string RegistrySettingsStore::Get(const std::string& app, const std::string& section,
                                       const std::string& key, const std::string& fallback) {
    Kernel32& k = api_.kernel32;
    Advapi32& a = api_.advapi32;
    // The names are refused as Save refuses them, so that both find the same value.
    AnsiFromUtf8(k, SectionKey(app, section), kInvalidArgument);
    AnsiFromUtf8(k, key, kInvalidArgument);
    const std::wstring subKey = WideFromUtf8(k, SectionKey(app, section));
    const std::wstring valueName = WideFromUtf8(k, key);

    KeyHandle handle(a);
    LONG rc = a.RegOpenKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, KEY_QUERY_VALUE, &handle.key);
    if (rc == ERROR_FILE_NOT_FOUND) return fallback;
    if (rc != ERROR_SUCCESS) throw ErrorFromWin32(static_cast<DWORD>(rc), kPathNotFound);

    // Read with the wide function: the ANSI one would hand over a best-fit stand-in for
    // a character that the code page lacks ("naïve" as "naive"), a different path.
    std::wstring data(64, L'\0');
    DWORD type = 0;
    for (;;) {
        DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        rc = a.RegQueryValueExW(handle.key, valueName.c_str(), nullptr, &type,
                                reinterpret_cast<BYTE*>(data.data()), &size);
        if (rc == ERROR_MORE_DATA) {
            // The value can change between the two calls.
            data.resize(size / sizeof(wchar_t) + 2);
            continue;
        }
        if (rc == ERROR_FILE_NOT_FOUND) return fallback;
        if (rc != ERROR_SUCCESS) throw ErrorFromWin32(static_cast<DWORD>(rc));
        data.resize(size / sizeof(wchar_t));
        break;
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) throw RuntimeError(kTypeMismatch);
    // The text ends at the stored terminator, or at the value's end when it has none.
    data.resize(std::min(data.size(), data.find(L'\0')));
    // Text that the code page cannot hold exactly is refused, as Save refuses it, rather
    // than handed on as a look-alike.
    if (!ExactAnsiFromWide(k, data)) throw RuntimeError(kBadFileNameOrNumber);
    return Utf8FromWide(k, data);
}

void RegistrySettingsStore::Save(const std::string& app, const std::string& section,
                                 const std::string& key, const std::string& value) {
    Kernel32& k = api_.kernel32;
    Advapi32& a = api_.advapi32;
    const std::string subKey = AnsiFromUtf8(k, SectionKey(app, section), kInvalidArgument);
    const std::string valueName = AnsiFromUtf8(k, key, kInvalidArgument);
    const std::string data = AnsiFromUtf8(k, value, kInvalidArgument);

    KeyHandle handle(a);
    LONG rc =
        a.RegCreateKeyExA(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_SET_VALUE, nullptr, &handle.key, nullptr);
    if (rc != ERROR_SUCCESS) throw ErrorFromWin32(static_cast<DWORD>(rc), kPathNotFound);
    rc = a.RegSetValueExA(handle.key, valueName.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>(data.size() + 1));
    if (rc != ERROR_SUCCESS) throw ErrorFromWin32(static_cast<DWORD>(rc));
}

}  // namespace pt::win32
