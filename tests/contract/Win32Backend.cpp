// The Win32 services for real, in a temporary folder of their own; the settings and the
// registry text values under registry keys of their own, deleted afterwards; the drives
// are the system's own letters.
#include "platform/win32/RegistrySettingsStore.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Drives.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32FileSystemObject.h"
#include "platform/win32/Win32LibraryLoader.h"
#include "platform/win32/Win32ProgramLock.h"
#include "platform/win32/Win32Registry.h"
#include "tests/contract/Backend.h"
#include "tests/win32/Win32Testing.h"

namespace pt::contract {

namespace {

namespace t = win32::testing;

class Win32Backend : public Backend {
public:
    Win32Backend() { t::MakeFolder(Root()); }
    ~Win32Backend() override {
        t::DeleteRegistryTree(settingsKey_);
        t::DeleteRegistryTree(keyRoot_);
    }
    std::string Root() override { return temp_.path() + "\\work"; }
    FileSystem& Files() override { return fs_; }
    FileSystemObject& Object() override { return *fso_; }
    SettingsStore& Settings() override { return settings_; }
    std::unique_ptr<ProgramLock> NewLock() override {
        return std::make_unique<win32::Win32ProgramLock>(api_);
    }
    pt::Drives& Drives() override { return drives_; }
    pt::Registry& Registry() override { return registry_; }
    void MakeFolder(const std::string& path) override { t::MakeFolder(path); }
    void MakeFile(const std::string& path, const std::string& content) override {
        t::MakeFile(path, content);
    }
    std::string ContentOf(const std::string& path) override { return t::ContentOf(path); }
    bool Exists(const std::string& path) override { return t::Exists(path); }
    void SetReadOnly(const std::string& path, bool readOnly) override {
        const DWORD a = t::AttributesOf(path);
        t::SetAttributes(path,
                         readOnly ? (a | FILE_ATTRIBUTE_READONLY) : (a & ~FILE_ATTRIBUTE_READONLY));
    }
    void MakeHiddenFolder(const std::string& path) override {
        t::MakeFolder(path);
        t::SetAttributes(path, FILE_ATTRIBUTE_HIDDEN);
    }
    std::size_t PathLimit() override { return MAX_PATH; }  // the ANSI functions' limit
    std::string KeyRoot() override { return keyRoot_; }
    // Read with the wide functions, so the text comes back whatever the code page.
    std::optional<std::string> RegistryText(const std::string& subkey,
                                            const std::string& name) override {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, t::W(subkey).c_str(), 0, KEY_QUERY_VALUE, &key) !=
            ERROR_SUCCESS) {
            return std::nullopt;
        }
        wchar_t data[256] = {};
        DWORD type = 0, size = sizeof data - sizeof(wchar_t);
        const LONG rc = ::RegQueryValueExW(key, t::W(name).c_str(), nullptr, &type,
                                           reinterpret_cast<BYTE*>(data), &size);
        ::RegCloseKey(key);
        if (rc != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
        return t::U(data);  // up to the first NUL
    }

private:
    t::TempFolder temp_{"pt-contract-"};
    std::string settingsKey_ = "Software\\" + t::UniqueName("Paneltrove contract ");
    std::string keyRoot_ = "Software\\" + t::UniqueName("Paneltrove contract registry ");
    win32::Win32LibraryLoader loader_;
    win32::Win32Api api_{loader_};
    win32::Win32FileSystem fs_{api_};
    std::unique_ptr<FileSystemObject> fso_ = win32::Win32FileSystemObjectFactory(api_).Create();
    win32::RegistrySettingsStore settings_{api_, settingsKey_};
    win32::Win32Drives drives_{api_};
    win32::Win32Registry registry_{api_};
};

}  // namespace

std::unique_ptr<Backend> MakeWin32Backend() {
    return std::make_unique<Win32Backend>();
}

}  // namespace pt::contract
