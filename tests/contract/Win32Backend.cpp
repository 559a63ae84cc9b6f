// The Win32 services for real, in a temporary folder of their own; the settings under a
// registry key of their own, deleted afterwards.
#include "Backend.h"
#include "RegistrySettingsStore.h"
#include "Win32Api.h"
#include "Win32FileSystem.h"
#include "Win32FileSystemObject.h"
#include "Win32LibraryLoader.h"
#include "Win32ProgramLock.h"
#include "Win32Testing.h"

namespace pt::contract {

namespace {

namespace t = win32::testing;

class Win32Backend : public Backend {
  public:
    Win32Backend() { t::MakeFolder(Root()); }
    ~Win32Backend() override { t::DeleteRegistryTree(settingsKey_); }
    std::string Root() override { return temp_.path() + "\\work"; }
    FileSystem& Files() override { return fs_; }
    FileSystemObject& Object() override { return *fso_; }
    SettingsStore& Settings() override { return settings_; }
    std::unique_ptr<ProgramLock> NewLock() override {
        return std::make_unique<win32::Win32ProgramLock>(api_);
    }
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

  private:
    t::TempFolder temp_;
    std::string settingsKey_ = "Software\\" + t::UniqueName("Paneltrove contract ");
    win32::Win32LibraryLoader loader_;
    win32::Win32Api api_{loader_};
    win32::Win32FileSystem fs_{api_};
    std::unique_ptr<FileSystemObject> fso_ = win32::Win32FileSystemObjectFactory(api_).Create();
    win32::RegistrySettingsStore settings_{api_, settingsKey_};
};

}  // namespace

std::unique_ptr<Backend> MakeWin32Backend() {
    return std::make_unique<Win32Backend>();
}

}  // namespace pt::contract
