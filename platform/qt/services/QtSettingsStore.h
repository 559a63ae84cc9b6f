// The per-user settings store on Linux: one INI file per application in the user's
// configuration folder ($XDG_CONFIG_HOME/APP/APP.ini), readable and editable by hand. The
// file is read as a person writes it (see IniText.h); a save changes the one line of its
// key and keeps every other line, comments included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shared/services/SettingsStore.h"

namespace pt::qt {

// The largest settings file that is read: a few values take a few hundred bytes.
inline constexpr std::uint64_t kMaxSettingsBytes = 256 * 1024;

// The bytes of a settings file (this store's or the registry store's), or nothing when
// there is none. `forWriting` also asks that the file could be written in place: a file the
// user made read-only stays as it is. Raises "Permission denied" when it cannot be read,
// and the path/file-access error, naming the file, when it is no regular file of at most
// kMaxSettingsBytes (never read, nor waited on).
std::optional<std::string> ReadSettingsFile(const std::string& path, bool forWriting);

// Puts `text` in place of the settings file at `path`: written beside it and renamed over
// it, so that a crash or a full disk leaves the earlier file whole; a link to the file
// stays a link, and the file keeps its permissions. Raises "Permission denied" on failure.
void WriteSettingsFile(const std::string& path, const std::string& text);

class QtSettingsStore : public SettingsStore {
public:
    // Raises "Bad file name or number" when a section header of the file lacks its "]",
    // "Permission denied" when the file exists but cannot be read, and the path/file-access
    // error, naming the file, when it is not a regular file (a FIFO, a device, a link to
    // one) or holds more than kMaxSettingsBytes: such a file is never read (nor waited on).
    std::string Get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& fallback) override;
    // Raises "Permission denied" when the file cannot be read or replaced (nothing changes).
    // A section header that lacks its "]" is given one (see IniText::Repair): a save
    // leaves a file that reads again.
    void Save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override;

    // The file that holds the application's settings.
    static std::string FilePath(const std::string& app);
};

}  // namespace pt::qt
