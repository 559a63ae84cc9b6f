#include "tests/fake/FakePlatform.h"

#include <algorithm>
#include <new>

namespace pt::fake {

std::string P(std::string path) {
    std::replace(path.begin(), path.end(), '/', kSep);
    return path;
}

bool FakeFileSystem::LinkFile(const std::string& path, const std::string& link) {
    log.push_back("link " + path + " -> " + link);
    try {
        CheckFailure(path, "link");  // a failure set on the path: no second names there
    } catch (const RuntimeError&) {
        return false;
    }
    const Node* n = Find(path);
    if (!n || n->folder || Find(link)) return false;
    const Node copy = *n;
    AddFile(link, copy.content, copy.attributes);
    return true;
}

namespace {

std::string StoreKey(const std::string& app, const std::string& section, const std::string& key) {
    return app + "/" + section + "/" + key;
}

std::pair<std::string, std::string> SplitLast(const std::string& path) {
    const std::size_t pos = path.rfind(kSep);
    if (pos == std::string::npos) return {"", path};
    std::string folder = path.substr(0, pos);
    if (folder.empty()) folder = std::string(1, kSep);
    return {folder, path.substr(pos + 1)};
}

// The fake keeps paths without doubled or trailing separators.
std::string Normal(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == kSep && !out.empty() && out.back() == kSep) continue;
        out.push_back(c);
    }
    if (out.size() > 1 && out.back() == kSep) out.pop_back();
    return out;
}

bool WildcardMatch(const char* p, const char* s) {
    if (*p == '\0') return *s == '\0';
    if (*p == '*') return WildcardMatch(p + 1, s) || (*s != '\0' && WildcardMatch(p, s + 1));
    if (*s == '\0') return false;
    return (*p == '?' || *p == *s) && WildcardMatch(p + 1, s + 1);
}

}  // namespace

std::string FakeSettings::Get(const std::string& app, const std::string& section,
                              const std::string& key, const std::string& fallback) {
    log.push_back("get " + key);
    if (failure) throw *failure;
    auto it = values.find(StoreKey(app, section, key));
    return it == values.end() ? fallback : it->second;
}

void FakeSettings::Save(const std::string& app, const std::string& section, const std::string& key,
                        const std::string& value) {
    log.push_back("save " + key + "=" + value);
    if (failure) throw *failure;
    values[StoreKey(app, section, key)] = value;
}

FakeFileSystem::FakeFileSystem()
    : programFolder(P("/prog")), currentFolder(P("/home")), windowsDirectory(P("/windows")) {
    Node root;
    root.folder = true;
    root.attributes = kAttrDirectory;
    root.id = nextId_++;
    nodes_.emplace(std::string(1, kSep), root);
    AddFolder(programFolder);
}

FakeFileSystem::Node* FakeFileSystem::Find(const std::string& path) {
    auto it = nodes_.find(Normal(path));
    return it == nodes_.end() ? nullptr : &it->second;
}

const FakeFileSystem::Node* FakeFileSystem::Find(const std::string& path) const {
    auto it = nodes_.find(Normal(path));
    return it == nodes_.end() ? nullptr : &it->second;
}

FakeFileSystem::Node& FakeFileSystem::Parent(const std::string& path) {
    const std::string folder = SplitLast(Normal(path)).first;
    if (!Find(folder)) AddFolder(folder);
    return *Find(folder);
}

void FakeFileSystem::AddFolder(const std::string& path, std::int32_t attributes) {
    const std::string key = Normal(path);
    if (Node* n = Find(key)) {
        n->attributes = attributes;
        return;
    }
    Node& parent = Parent(key);
    parent.children.push_back(SplitLast(key).second);
    Node node;
    node.folder = true;
    node.attributes = attributes;
    node.id = nextId_++;
    nodes_.emplace(key, node);
}

void FakeFileSystem::AddFile(const std::string& path, const std::string& content,
                             std::int32_t attributes) {
    const std::string key = Normal(path);
    if (Node* n = Find(key)) {
        n->content = content;
        n->attributes = attributes;
        return;
    }
    Node& parent = Parent(key);
    parent.children.push_back(SplitLast(key).second);
    Node node;
    node.attributes = attributes;
    node.content = content;
    nodes_.emplace(key, node);
}

bool FakeFileSystem::Exists(const std::string& path) const {
    return Find(path) != nullptr;
}

bool FakeFileSystem::IsFolder(const std::string& path) const {
    const Node* n = Find(path);
    return n && n->folder;
}

const std::string& FakeFileSystem::Content(const std::string& path) const {
    const Node* n = Find(path);
    if (!n) throw RuntimeError(kFileNotFound);
    return n->content;
}

std::int32_t& FakeFileSystem::AttributesOf(const std::string& path) {
    Node* n = Find(path);
    if (!n) throw RuntimeError(kFileNotFound);
    return n->attributes;
}

void FakeFileSystem::Remove(const std::string& path) {
    const std::string key = Normal(path);
    if (!Find(key)) return;
    auto [folder, name] = SplitLast(key);
    auto& siblings = Find(folder)->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), name), siblings.end());
    nodes_.erase(key);
}

void FakeFileSystem::FailOn(const std::string& path, RuntimeError error,
                            const std::string& operation) {
    failures_.insert_or_assign({Normal(path), operation}, std::move(error));
}

void FakeFileSystem::ExhaustMemoryOn(const std::string& path, const std::string& operation) {
    outOfMemory_.insert({Normal(path), operation});
}

void FakeFileSystem::CheckFailure(const std::string& path, const std::string& operation) const {
    for (const std::string& op : {std::string(), operation}) {
        auto it = failures_.find({Normal(path), op});
        if (it != failures_.end()) throw it->second;
        if (outOfMemory_.count({Normal(path), op})) throw std::bad_alloc();
    }
}

DirectoryContents FakeFileSystem::List(const std::string& pattern) {
    log.push_back("list " + pattern);
    if (onList) onList(pattern);
    auto [folder, namePattern] = SplitLast(pattern);
    CheckFailure(folder, "list");
    DirectoryContents out;
    const Node* dir = Find(folder);
    if (!dir || !dir->folder) return out;
    out.folder = {0, dir->id, true};
    if (namePattern.empty() || namePattern == "*.*") namePattern = "*";
    for (const std::string& name : dir->children) {
        if (!NameFitsHistory(name) || !WildcardMatch(namePattern.c_str(), name.c_str())) continue;
        out.entries.push_back({name, Find(JoinPath(folder, name))->attributes});
    }
    return out;
}

void FakeFileSystem::ReadTextFileInPieces(const std::string& path, const TextSink& take) {
    log.push_back("read " + path);
    CheckFailure(path, "read");
    const Node* n = Find(path);
    if (!n || n->folder) throw RuntimeError(kFileNotFound);
    const std::string content = n->content;  // what `take` does cannot change it meanwhile
    for (std::size_t at = 0; at < content.size();) {
        const std::size_t lf = content.find('\n', at);
        const std::size_t end = lf == std::string::npos ? content.size() : lf + 1;
        take(std::string_view(content).substr(at, end - at));
        at = end;
    }
}

void FakeFileSystem::ReplaceTextFileInPieces(const std::string& path, const TextPieces& pieces) {
    log.push_back("replace " + path);
    CheckFailure(path, "replace");
    if (!IsFolder(SplitLast(Normal(path)).first)) throw RuntimeError(kPathNotFound);
    const Node* n = Find(path);
    if (n && !n->folder && (n->attributes & kAttrReadOnly)) throw RuntimeError(kPermissionDenied);
    std::string content;
    for (std::string_view piece = pieces(); !piece.empty(); piece = pieces()) content += piece;
    AddFile(path, content, n ? n->attributes : kAttrNormal);
}

void FakeFileSystem::DeleteFile(const std::string& path) {
    log.push_back("delete " + path);
    CheckFailure(path, "delete");
    const Node* n = Find(path);
    if (!n || n->folder) throw RuntimeError(kFileNotFound);
    if (n->attributes & kAttrReadOnly) throw RuntimeError(kPermissionDenied);
    Remove(path);
}

namespace {

class FakeItem : public FileSystemItem {
public:
    FakeItem(FakeFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
    std::int32_t Attributes() override {
        fs_.CheckFailure(path_, "attr");
        return fs_.AttributesOf(path_);
    }
    void SetAttributes(std::int32_t value) override {
        fs_.log.push_back("setattr " + path_ + "=" + std::to_string(value));
        fs_.CheckFailure(path_, "attr");
        std::int32_t& a = fs_.AttributesOf(path_);
        constexpr std::int32_t kSettable = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
        a = (a & ~kSettable) | (value & kSettable);
    }

private:
    FakeFileSystem& fs_;
    std::string path_;
};

}  // namespace

bool FakeFileSystemObject::FolderExists(const std::string& path) {
    return fs_.IsFolder(path);
}

std::unique_ptr<FileSystemItem> FakeFileSystemObject::GetFolder(const std::string& path) {
    if (!fs_.IsFolder(path)) throw RuntimeError(kPathNotFound);
    return std::make_unique<FakeItem>(fs_, path);
}

std::unique_ptr<FileSystemItem> FakeFileSystemObject::GetFile(const std::string& path) {
    fs_.CheckFailure(path, "attr");
    if (!fs_.Exists(path) || fs_.IsFolder(path)) throw RuntimeError(kFileNotFound);
    return std::make_unique<FakeItem>(fs_, path);
}

void FakeFileSystemObject::CopyFile(const std::string& source, const std::string& destination,
                                    bool overwrite, std::uint64_t maxBytes) {
    fs_.log.push_back("copy " + source + " -> " + destination);
    fs_.copyLimits[destination] = maxBytes;
    fs_.CheckFailure(source, "copy");
    fs_.CheckFailure(destination, "copy");
    if (!fs_.Exists(source) || fs_.IsFolder(source)) throw RuntimeError(kFileNotFound);
    if (fs_.Content(source).size() > maxBytes) throw RuntimeError(kInvalidPicture);
    if (fs_.Exists(destination)) {
        if (!overwrite) throw RuntimeError(kFileAlreadyExists);
        if (fs_.IsFolder(destination) || (fs_.AttributesOf(destination) & kAttrReadOnly)) {
            throw RuntimeError(kPermissionDenied);
        }
    }
    const std::string content = fs_.Content(source);
    try {
        fs_.CheckFailure(destination, "write");
    } catch (...) {
        // A copy cut short (a full disk): part of the file is there, made as the source is.
        fs_.AddFile(destination, content.substr(0, content.size() / 2), fs_.AttributesOf(source));
        throw;
    }
    fs_.AddFile(destination, content, fs_.AttributesOf(source));
}

bool FakeProgramLock::TryAcquire(const std::string& path) {
    fs_.log.push_back("lock " + path);
    fs_.CheckFailure(path, "lock");
    if (!fs_.IsFolder(SplitLast(Normal(path)).first)) throw RuntimeError(kPathNotFound);
    for (const auto& [file, holder] : fs_.locks) {
        if (holder == this) return true;
    }
    if (!fs_.Exists(path)) fs_.AddFile(path);
    const auto [at, taken] = fs_.locks.emplace(Normal(path), this);
    return taken;
}

void FakeProgramLock::Release() {
    std::erase_if(fs_.locks, [this](const auto& entry) { return entry.second == this; });
}

std::unique_ptr<FileSystemObject> FakeFileSystemObjectFactory::Create() {
    if (!available) throw RuntimeError(kCannotCreateObject);
    ++created;
    return std::make_unique<FakeFileSystemObject>(fs_);
}

}  // namespace pt::fake
