#include "Backend.h"
#include "FakePlatform.h"

namespace pt::contract {

namespace {

class FakeBackend : public Backend {
public:
    FakeBackend() { fs_.AddFolder(Root()); }
    std::string Root() override { return fake::P("/work"); }
    FileSystem& Files() override { return fs_; }
    FileSystemObject& Object() override { return fso_; }
    SettingsStore& Settings() override { return settings_; }
    std::unique_ptr<ProgramLock> NewLock() override {
        return std::make_unique<fake::FakeProgramLock>(fs_);
    }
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

private:
    fake::FakeFileSystem fs_;
    fake::FakeFileSystemObject fso_{fs_};
    fake::FakeSettings settings_;
};

}  // namespace

std::unique_ptr<Backend> MakeFakeBackend() { return std::make_unique<FakeBackend>(); }

}  // namespace pt::contract
