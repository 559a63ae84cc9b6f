#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/qt/services/IniRegistry.h"
#include "platform/qt/services/PosixDrives.h"
#include "platform/qt/services/PosixFileSystem.h"
#include "platform/qt/services/PosixFileSystemObject.h"
#include "platform/qt/services/PosixProgramLock.h"
#include "platform/qt/services/QtSettingsStore.h"
#include "tests/contract/Backend.h"
#include "tests/support/TempFolder.h"

namespace pt::contract {

namespace {

// The settings and the registry text values in the temporary folder; the drives are the
// machine's own mounts.
class PosixBackend : public Backend {
public:
    PosixBackend() {
        std::filesystem::create_directory(temp_.At("config"));
        setenv("XDG_CONFIG_HOME", temp_.At("config").c_str(), 1);
        std::filesystem::create_directory(Root());
    }
    std::string Root() override { return temp_.At("work"); }
    FileSystem& Files() override { return fs_; }
    FileSystemObject& Object() override { return fso_; }
    SettingsStore& Settings() override { return settings_; }
    std::unique_ptr<ProgramLock> NewLock() override {
        return std::make_unique<qt::PosixProgramLock>();
    }
    pt::Drives& Drives() override { return drives_; }
    pt::Registry& Registry() override { return registry_; }
    void MakeFolder(const std::string& path) override { std::filesystem::create_directories(path); }
    void MakeFile(const std::string& path, const std::string& content) override {
        std::ofstream(path, std::ios::binary) << content;
    }
    std::string ContentOf(const std::string& path) override {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& path) override { return std::filesystem::exists(path); }
    void SetReadOnly(const std::string& path, bool readOnly) override {
        struct stat st;
        ::stat(path.c_str(), &st);
        ::chmod(path.c_str(), readOnly ? (st.st_mode & ~0222) : (st.st_mode | S_IWUSR));
    }
    void MakeHiddenFolder(const std::string& path) override { MakeFolder(path); }
    std::string KeyRoot() override { return "Software\\Paneltrove contract"; }
    std::optional<std::string> RegistryText(const std::string& subkey,
                                            const std::string& name) override {
        return qt::IniRegistry(registry_.file()).ReadText(subkey, name);
    }

private:
    pt::testing::TempFolder temp_{"pt-contract-"};
    qt::PosixFileSystem fs_;
    qt::PosixFileSystemObject fso_;
    qt::QtSettingsStore settings_;
    qt::PosixDrives drives_{fs_};
    qt::IniRegistry registry_{temp_.At("config/Paneltrove/Registry.ini")};
};

}  // namespace

std::unique_ptr<Backend> MakePosixBackend() {
    return std::make_unique<PosixBackend>();
}

}  // namespace pt::contract
