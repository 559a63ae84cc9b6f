// In-memory stand-ins for the platform services, for the unit tests. Each records what
// it was asked and can be told to fail on a path.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shared/RuntimeError.h"
#include "shared/Text.h"
#include "shared/services/Clock.h"
#include "shared/services/FileSystem.h"
#include "shared/services/FileSystemObject.h"
#include "shared/services/MessageBox.h"
#include "shared/services/ProgramLock.h"
#include "shared/services/SettingsStore.h"

namespace pt::fake {

// Writes a path given with "/" in the build's own separator: P("/pics/a.jpg").
std::string P(std::string path);

class FakeSettings : public SettingsStore {
public:
    std::string Get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& fallback) override;
    void Save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override;

    std::map<std::string, std::string> values;  // "app/section/key" -> text
    std::vector<std::string> log;               // "get KEY", "save KEY=VALUE"
    std::optional<RuntimeError> failure;        // raised by every call when set
};

// A tree of folders and files kept in memory. Listing order is the order of creation.
class FakeFileSystem : public FileSystem {
public:
    FakeFileSystem();

    // Adds a folder (and its missing parents).
    void AddFolder(const std::string& path, std::int32_t attributes = kAttrDirectory);
    // Adds or replaces a file (and its missing parent folders).
    void AddFile(const std::string& path, const std::string& content = "",
                 std::int32_t attributes = kAttrNormal);
    bool Exists(const std::string& path) const;
    bool IsFolder(const std::string& path) const;
    const std::string& Content(const std::string& path) const;
    std::int32_t& AttributesOf(const std::string& path);
    void Remove(const std::string& path);

    // Operations on exactly this path (the folder for "list") raise the error: every
    // operation, or only the one named ("list", "read", "replace", "delete", "copy",
    // "attr", "lock", "link" (which then gives false); "write": a copy onto the path fails
    // half-way, leaving half a file).
    void FailOn(const std::string& path, RuntimeError error, const std::string& operation = "");
    // The same, with an allocation that fails (std::bad_alloc) instead of an error.
    void ExhaustMemoryOn(const std::string& path, const std::string& operation = "");
    void ClearFailures() {
        failures_.clear();
        outOfMemory_.clear();
    }

    DirectoryContents List(const std::string& pattern) override;
    // Hands the content on a line at a time.
    void ReadTextFileInPieces(const std::string& path, const TextSink& take) override;
    void ReplaceTextFileInPieces(const std::string& path, const TextPieces& pieces) override;
    void DeleteFile(const std::string& path) override;
    // A second name holds a copy of the content: what a later replacement leaves there.
    bool LinkFile(const std::string& path, const std::string& link) override;
    std::string ProgramFolder() override { return programFolder; }
    std::string CurrentFolder() override { return currentFolder; }
    std::string WindowsDirectory() override { return windowsDirectory; }

    void CheckFailure(const std::string& path, const std::string& operation) const;

    // Called with every pattern before it is listed; may raise.
    std::function<void(const std::string& pattern)> onList;

    std::string programFolder;
    std::string currentFolder;
    std::string windowsDirectory;
    std::vector<std::string> log;  // "list PATTERN", "read P", "replace P", "delete P", ...
    std::map<std::string, std::uint64_t> copyLimits;  // destination -> its last copy's limit
    std::map<std::string, const ProgramLock*> locks;  // a locked file -> its holder

private:
    struct Node {
        bool folder = false;
        std::int32_t attributes = 0;
        std::string content;
        std::vector<std::string> children;  // names, in creation order
        std::uint64_t id = 0;
    };
    Node& Parent(const std::string& path);
    Node* Find(const std::string& path);
    const Node* Find(const std::string& path) const;

    std::map<std::string, Node> nodes_;
    std::map<std::pair<std::string, std::string>, RuntimeError> failures_;
    std::set<std::pair<std::string, std::string>> outOfMemory_;
    std::uint64_t nextId_ = 1;
};

class FakeFileSystemObject : public FileSystemObject {
public:
    explicit FakeFileSystemObject(FakeFileSystem& fs) : fs_(fs) {}
    bool FolderExists(const std::string& path) override;
    std::unique_ptr<FileSystemItem> GetFolder(const std::string& path) override;
    std::unique_ptr<FileSystemItem> GetFile(const std::string& path) override;
    // Checks as the real ones do, in their order; a "copy" failure set on the source
    // stands in for a source that is not a regular file.
    void CopyFile(const std::string& source, const std::string& destination, bool overwrite,
                  std::uint64_t maxBytes) override;

private:
    FakeFileSystem& fs_;
};

class FakeFileSystemObjectFactory : public FileSystemObjectFactory {
public:
    explicit FakeFileSystemObjectFactory(FakeFileSystem& fs) : fs_(fs) {}
    std::unique_ptr<FileSystemObject> Create() override;
    bool available = true;
    int created = 0;

private:
    FakeFileSystem& fs_;
};

// A lock on a file of the fake file system, as held among the locks of that file system:
// another FakeProgramLock stands for another process.
class FakeProgramLock : public ProgramLock {
public:
    explicit FakeProgramLock(FakeFileSystem& fs) : fs_(fs) {}
    ~FakeProgramLock() override { Release(); }
    bool TryAcquire(const std::string& path) override;
    void Release() override;

private:
    FakeFileSystem& fs_;
};

struct ShownMessage {
    std::string text;
    std::string title;
    friend bool operator==(const ShownMessage&, const ShownMessage&) = default;
};

class FakeMessageBox : public MessageBox {
public:
    void Show(const std::string& text, const std::string& title) override {
        shown.push_back({text, title});
    }
    std::vector<ShownMessage> shown;
};

class FakeClock : public Clock {
public:
    LocalTime Now() override { return now; }
    void Sleep(std::uint32_t milliseconds) override {
        slept.push_back(milliseconds);
        ticks += milliseconds;
        if (onSleep) onSleep();
    }
    // Each reading moves the count on by `ticksPerReading`: work that takes that long.
    std::uint32_t Milliseconds() override {
        const std::uint32_t now = ticks;
        ticks += ticksPerReading;
        return now;
    }
    LocalTime now{2026, 12, 6, 6, 20, 7};
    std::vector<std::uint32_t> slept;
    std::uint32_t ticks = 0;
    std::uint32_t ticksPerReading = 0;
    std::function<void()> onSleep;  // called after each sleep: what others did meanwhile
};

}  // namespace pt::fake
