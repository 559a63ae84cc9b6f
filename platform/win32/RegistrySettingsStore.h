// The per-user settings store on Windows: the registry key of the platform's classic
// per-user program settings, HKEY_CURRENT_USER\Software\VB and VBA Program Settings\APP\SECTION,
// one REG_SZ value per key, its text in the ANSI code page (read as stored, in UTF-16), so
// that settings stored by an earlier install are found.
#pragma once

#include <string>
#include <utility>

#include "shared/services/SettingsStore.h"

namespace pt::win32 {

class Win32Api;

inline constexpr const char* kProgramSettingsKey = "Software\\VB and VBA Program Settings";

class RegistrySettingsStore : public SettingsStore {
public:
    // `root` is the key under HKEY_CURRENT_USER that holds the applications; tests give a
    // key of their own.
    explicit RegistrySettingsStore(Win32Api& api, std::string root = kProgramSettingsKey)
        : api_(api), root_(std::move(root)) {}

    // A missing key or value gives `fallback`; a value that is not text (REG_SZ, or
    // REG_EXPAND_SZ taken as it stands) raises the type-mismatch error; text that the
    // ANSI code page cannot hold exactly (stored by other means, such as a .reg file)
    // raises the bad-file-name error; a key that cannot be read raises the error of the
    // registry's code (access denied: permission denied).
    std::string Get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& fallback) override;
    // Text that the ANSI code page cannot hold raises the invalid-argument error.
    void Save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override;

    // The key of a section, below HKEY_CURRENT_USER.
    std::string SectionKey(const std::string& app, const std::string& section) const;

private:
    Win32Api& api_;
    std::string root_;
};

}  // namespace pt::win32
