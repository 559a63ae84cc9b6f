#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Backend.h"
#include "PosixFileSystem.h"
#include "PosixFileSystemObject.h"
#include "PosixProgramLock.h"
#include "QtSettingsStore.h"

namespace pt::contract {

namespace {

class PosixBackend : public Backend {
public:
    PosixBackend() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "pt-contract-XXXXXX").string();
        root_ = mkdtemp(tmpl.data());
        std::filesystem::create_directory(root_ + "/config");
        setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        std::filesystem::create_directory(root_ + "/work");
    }
    ~PosixBackend() override {
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(root_, ec)) {
            ::chmod(e.path().c_str(), 0755);
        }
        std::filesystem::remove_all(root_, ec);
    }
    std::string Root() override { return root_ + "/work"; }
    FileSystem& Files() override { return fs_; }
    FileSystemObject& Object() override { return fso_; }
    SettingsStore& Settings() override { return settings_; }
    std::unique_ptr<ProgramLock> NewLock() override {
        return std::make_unique<qt::PosixProgramLock>();
    }
    void MakeFolder(const std::string& path) override {
        std::filesystem::create_directories(path);
    }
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

private:
    std::string root_;
    qt::PosixFileSystem fs_;
    qt::PosixFileSystemObject fso_;
    qt::QtSettingsStore settings_;
};

}  // namespace

std::unique_ptr<Backend> MakePosixBackend() { return std::make_unique<PosixBackend>(); }

}  // namespace pt::contract
