#include "platform/qt/services/IniRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <vector>

#include "platform/qt/services/IniText.h"
#include "platform/qt/services/QtSettingsStore.h"
#include "shared/RuntimeError.h"

namespace pt::qt {

namespace {

constexpr const char* kCurrentUser = "HKEY_CURRENT_USER";

// The errno value of a failed reading or writing of the file.
int ErrnoOf(const RuntimeError& e) {
    return e.number() == kPermissionDenied ? EACCES : EIO;
}

// Reads the file; a missing file is an empty store. Returns 0 or an errno value.
int Load(const std::string& file, std::string& text) {
    try {
        text = ReadSettingsFile(file, false).value_or("");
        return 0;
    } catch (const RuntimeError& e) {
        return ErrnoOf(e);
    }
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The stored spelling of a name that equals `name` but for letter case, or `name`.
std::string Spelled(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names) {
        if (SameIgnoringCase(n, name)) return n;
    }
    return name;
}

// A registry key's path as a section of the file: "\" parts the key's names, as "/" parts
// a section's (the file writes either as "\").
std::string SectionOf(const std::string& group) {
    std::string section = group;
    for (char& c : section) {
        if (c == '\\') c = '/';
    }
    return section;
}

// The section and value name as the file spells them, whatever their letter case.
std::pair<std::string, std::string> Located(const IniText& ini, const std::string& group,
                                            const std::string& name) {
    const std::string section = Spelled(ini.SectionNames(), SectionOf(group));
    const std::string full = Spelled(ini.KeyNames(), section + "/" + name);
    return {full.substr(0, section.size()), full.substr(section.size() + 1)};
}

bool Holdable(const std::string& text) {
    if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || c == '[' || c == ']' || c == '=' || c == '/') return false;
    }
    return true;
}

// True when `byteCount` cuts text that is UTF-8 inside a character: no registry holds half
// a character. (Bytes that are not UTF-8 at all are stored as they are.)
bool CutsACharacter(const std::string& data, std::size_t byteCount) {
    return byteCount < data.size() && (static_cast<unsigned char>(data[byteCount]) & 0xC0) == 0x80;
}

}  // namespace

IniRegistry::IniRegistry()
    : file_((QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
             "/Paneltrove/Registry.ini")
                .toStdString()) {}

std::int32_t IniRegistry::CreateKey(RegistryKey root, const std::string& subkey, RegistryKey& key) {
    std::string group;
    if (root == kHkeyCurrentUser) {
        group = kCurrentUser;
    } else if (auto it = open_.find(root); it != open_.end()) {
        group = it->second;
    } else {
        return EBADF;
    }
    if (!subkey.empty()) group += "\\" + subkey;
    if (!Holdable(group)) return EINVAL;
    // A key is created by its first value; until then it exists only as an open handle.
    key = next_++;
    open_[key] = group;
    return 0;
}

std::int32_t IniRegistry::SetValueEx(RegistryKey key, const std::string& name,
                                     std::uint32_t reserved, std::uint32_t type,
                                     const std::string& data, std::uint32_t byteCount) {
    auto it = open_.find(key);
    if (it == open_.end()) return EBADF;
    if (reserved != 0 || type != kRegSz || !Holdable(name)) return EINVAL;
    if (CutsACharacter(data, byteCount)) return EILSEQ;
    std::string text = data.substr(0, byteCount);
    text = text.substr(0, text.find('\0'));

    std::string before;
    if (int err = Load(file_, before)) return err;
    IniText ini(before);
    const auto [section, valueName] = Located(ini, it->second, name);
    // A value that is already stored is not written again: most runs keep the placement,
    // and a write waits until the file is on the disk.
    if (ini.Value(section, valueName) == text) return 0;
    ini.Set(section, valueName, text);

    if (!QDir().mkpath(QFileInfo(QString::fromStdString(file_)).absolutePath())) return EACCES;
    try {
        WriteSettingsFile(file_, ini.text());
    } catch (const RuntimeError& e) {
        return ErrnoOf(e);
    }
    return 0;
}

std::int32_t IniRegistry::CloseKey(RegistryKey key) {
    return open_.erase(key) ? 0 : EBADF;
}

std::optional<std::string> IniRegistry::ReadText(const std::string& subkey,
                                                 const std::string& name) const {
    std::string text;
    if (Load(file_, text) != 0) return std::nullopt;
    const IniText ini(text);
    const auto [section, valueName] = Located(ini, std::string(kCurrentUser) + "\\" + subkey, name);
    return ini.Value(section, valueName);
}

}  // namespace pt::qt
