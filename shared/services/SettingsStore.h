// The platform's per-user application-settings store: text values by application,
// section and key.
#pragma once

#include <string>

namespace pt {

class SettingsStore {
public:
    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    virtual ~SettingsStore() = default;

    // The stored text, exactly as saved, or `fallback` when the application, the section
    // or the key does not exist. A key that holds empty text returns empty text.
    // Raises a RuntimeError when the store cannot be read.
    virtual std::string Get(const std::string& app, const std::string& section,
                            const std::string& key, const std::string& fallback) = 0;

    // Creates the application, section and key as needed and stores the text, replacing
    // an earlier value. Raises a RuntimeError when the store cannot be written.
    virtual void Save(const std::string& app, const std::string& section, const std::string& key,
                      const std::string& value) = 0;
};

}  // namespace pt
