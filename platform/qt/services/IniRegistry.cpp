#include "platform/qt/services/IniRegistry.h"

#include <glib.h>

#include <QStandardPaths>
#include <cerrno>
#include <memory>

namespace pt::qt {

namespace {

constexpr const char* kCurrentUser = "HKEY_CURRENT_USER";

struct KeyFileFree {
    void operator()(GKeyFile* f) const { g_key_file_free(f); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileFree>;

struct StrvFree {
    void operator()(gchar** v) const { g_strfreev(v); }
};

int ErrnoOf(const GError* error) {
    if (error->domain != G_FILE_ERROR) return EIO;
    switch (error->code) {
        case G_FILE_ERROR_ACCES:
        case G_FILE_ERROR_PERM:
            return EACCES;
        case G_FILE_ERROR_ROFS:
            return EROFS;
        case G_FILE_ERROR_NOSPC:
            return ENOSPC;
        case G_FILE_ERROR_NOENT:
            return ENOENT;
        case G_FILE_ERROR_NOTDIR:
            return ENOTDIR;
        default:
            return EIO;
    }
}

// Reads the file; a missing file is an empty store. Returns 0 or an errno value.
int Load(const std::string& file, KeyFile& out) {
    out.reset(g_key_file_new());
    GError* error = nullptr;
    if (g_key_file_load_from_file(out.get(), file.c_str(), G_KEY_FILE_KEEP_COMMENTS, &error)) {
        return 0;
    }
    const bool missing = error->domain == G_FILE_ERROR && error->code == G_FILE_ERROR_NOENT;
    const int err = error->domain == G_KEY_FILE_ERROR ? EILSEQ : ErrnoOf(error);
    g_error_free(error);
    return missing ? 0 : err;
}

// The stored spelling of a group or key that equals `name` but for letter case, or `name`.
std::string Spelled(gchar** names, const std::string& name) {
    for (gchar** n = names; n && *n; ++n) {
        if (g_ascii_strcasecmp(*n, name.c_str()) == 0) return *n;
    }
    return name;
}

bool Holdable(const std::string& text) {
    if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || c == '[' || c == ']' || c == '=') return false;
    }
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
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
    std::string text = data.substr(0, byteCount);
    text = text.substr(0, text.find('\0'));
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return EILSEQ;

    KeyFile kf;
    if (int err = Load(file_, kf)) return err;
    std::unique_ptr<gchar*, StrvFree> groups(g_key_file_get_groups(kf.get(), nullptr));
    const std::string group = Spelled(groups.get(), it->second);
    std::unique_ptr<gchar*, StrvFree> keys(
        g_key_file_get_keys(kf.get(), group.c_str(), nullptr, nullptr));
    const std::string valueName = Spelled(keys.get(), name);
    // A value that is already stored is not written again: most runs keep the placement,
    // and a write waits until the file is on the disk.
    if (gchar* stored =
            g_key_file_get_string(kf.get(), group.c_str(), valueName.c_str(), nullptr)) {
        const bool same = text == stored;
        g_free(stored);
        if (same) return 0;
    }
    g_key_file_set_string(kf.get(), group.c_str(), valueName.c_str(), text.c_str());

    gchar* folder = g_path_get_dirname(file_.c_str());
    const int made = g_mkdir_with_parents(folder, 0700);
    const int mkdirErr = errno;
    g_free(folder);
    if (made != 0) return mkdirErr;
    GError* error = nullptr;
    if (!g_key_file_save_to_file(kf.get(), file_.c_str(), &error)) {
        const int err = ErrnoOf(error);
        g_error_free(error);
        return err;
    }
    return 0;
}

std::int32_t IniRegistry::CloseKey(RegistryKey key) {
    return open_.erase(key) ? 0 : EBADF;
}

std::optional<std::string> IniRegistry::ReadText(const std::string& subkey,
                                                 const std::string& name) const {
    KeyFile kf;
    if (Load(file_, kf) != 0) return std::nullopt;
    std::unique_ptr<gchar*, StrvFree> groups(g_key_file_get_groups(kf.get(), nullptr));
    const std::string group = Spelled(groups.get(), std::string(kCurrentUser) + "\\" + subkey);
    std::unique_ptr<gchar*, StrvFree> keys(
        g_key_file_get_keys(kf.get(), group.c_str(), nullptr, nullptr));
    if (!keys) return std::nullopt;
    const std::string spelled = Spelled(keys.get(), name);
    gchar* value = g_key_file_get_string(kf.get(), group.c_str(), spelled.c_str(), nullptr);
    if (!value) return std::nullopt;
    std::string text = value;
    g_free(value);
    return text;
}

}  // namespace pt::qt
