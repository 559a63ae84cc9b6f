#include "tests/contract/Backend.h"
#include "tests/fake/FakeDesktop.h"
#include "tests/fake/FakeDrives.h"
#include "tests/fake/FakePlatform.h"

namespace pt::contract {

namespace {

// Laid out as a Linux machine: the root file system, which holds the working folder and
// the current folder, and a labelled stick.
class FakeBackend : public Backend {
public:
    FakeBackend() {
        drives_.AddDrive(fake::P("/"));
        drives_.AddDrive(fake::P("/media/usb"), "STICK");
        fs_.AddFolder(Root());
        fs_.currentFolder = Root();
    }
    std::string Root() override { return fake::P("/work"); }
    FileSystem& Files() override { return fs_; }
    FileSystemObject& Object() override { return fso_; }
    SettingsStore& Settings() override { return settings_; }
    std::unique_ptr<ProgramLock> NewLock() override {
        return std::make_unique<fake::FakeProgramLock>(fs_);
    }
    pt::Drives& Drives() override { return drives_; }
    pt::Registry& Registry() override { return registry_; }
    void MakeFolder(const std::string& path) override { fs_.AddFolder(path); }
    void MakeFile(const std::string& path, const std::string& content) override {
        fs_.AddFile(path, content);
    }
    std::string ContentOf(const std::string& path) override { return fs_.Content(path); }
    bool Exists(const std::string& path) override { return fs_.Exists(path); }
    void SetReadOnly(const std::string& path, bool readOnly) override {
        std::int32_t& a = fs_.AttributesOf(path);
        a = readOnly ? (a | kAttrReadOnly) : (a & ~kAttrReadOnly);
    }
    void MakeHiddenFolder(const std::string& path) override {
        fs_.AddFolder(path, kAttrDirectory | kAttrHidden);
    }
    std::string KeyRoot() override { return "Software\\Paneltrove contract"; }
    std::optional<std::string> RegistryText(const std::string& subkey,
                                            const std::string& name) override {
        auto it = registry_.values.find(subkey + "\\" + name);
        if (it == registry_.values.end()) return std::nullopt;
        return it->second.substr(0, it->second.find('\0'));
    }

private:
    fake::FakeFileSystem fs_;
    fake::FakeFileSystemObject fso_{fs_};
    fake::FakeSettings settings_;
    fake::FakeDrives drives_{fs_};
    fake::CallLog log_;
    fake::FakeRegistry registry_{log_};
};

}  // namespace

std::unique_ptr<Backend> MakeFakeBackend() {
    return std::make_unique<FakeBackend>();
}

}  // namespace pt::contract
