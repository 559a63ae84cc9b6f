// The per-user settings store on Linux: one INI file per application in the user's
// configuration folder ($XDG_CONFIG_HOME/APP/APP.ini), readable and editable by hand.
#pragma once

#include "platform/SettingsStore.h"

namespace pt::posix {

class QtSettingsStore : public SettingsStore {
public:
    std::string Get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& fallback) override;
    void Save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override;

    // The file that holds the application's settings.
    static std::string FilePath(const std::string& app);
};

}  // namespace pt::posix
