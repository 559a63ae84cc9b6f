// Registry text values on Linux: the current user's keys and values kept in an INI file
// beside the settings ($XDG_CONFIG_HOME/Paneltrove/Registry.ini), one section per key
// ("[HKEY_CURRENT_USER\Control Panel\desktop]"), readable and editable by hand, in the
// settings file's own dialect (see IniText.h), read and replaced as the settings file is.
// Status numbers are errno values.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "shared/services/Registry.h"

namespace pt::qt {

class IniRegistry : public Registry {
public:
    // The store in the user's configuration folder.
    IniRegistry();
    // The store in the given file (tests).
    explicit IniRegistry(std::string file) : file_(std::move(file)) {}

    // HKEY_CURRENT_USER and the keys this store opened are valid roots (EBADF for any
    // other); EINVAL for a name the INI file cannot hold ("[", "]", "=", "/", control
    // characters, a space at either end).
    std::int32_t CreateKey(RegistryKey root, const std::string& subkey, RegistryKey& key) override;
    // Only registry text (kRegSz) is kept (EINVAL for other types); the text is what
    // stands before the first NUL within the byte count, byte for byte (also bytes that are
    // not UTF-8; EILSEQ for a byte count that cuts a UTF-8 character). The file is replaced
    // in one step, so an interrupted write leaves the earlier one; errno of that write otherwise. A
    // value stored already (the same text under the same names) leaves the file untouched.
    std::int32_t SetValueEx(RegistryKey key, const std::string& name, std::uint32_t reserved,
                            std::uint32_t type, const std::string& data,
                            std::uint32_t byteCount) override;
    std::int32_t CloseKey(RegistryKey key) override;

    // The text stored under the value name (any letter case) of the subkey of the current
    // user, or nothing when the file, the key or the value does not exist or cannot be read.
    std::optional<std::string> ReadText(const std::string& subkey, const std::string& name) const;

    const std::string& file() const { return file_; }

private:
    std::string file_;
    std::map<RegistryKey, std::string> open_;  // key -> its group name
    RegistryKey next_ = 1;
};

}  // namespace pt::qt
