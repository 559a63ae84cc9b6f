#include "changer/PathList.h"

namespace pt {

void PathList::Clear() {
    folderText_.clear();
    folderEnds_.clear();
    names_.clear();
    entries_.clear();
    steps_.clear();
}

void PathList::AddSplit(std::string_view folder, bool hasFolder, std::string_view name) {
    auto k = static_cast<std::uint32_t>(folderEnds_.size());
    if (hasFolder && (k == 0 || Folder(k) != folder)) {
        std::memcpy(folderText_.Extend(folder.size()), folder.data(), folder.size());
        folderEnds_.push_back(folderText_.size());
        k = static_cast<std::uint32_t>(folderEnds_.size());
    }
    std::memcpy(names_.Extend(name.size()), name.data(), name.size());
    const std::size_t end = names_.size();
    while ((end >> offsetBits_) > steps_.size()) steps_.push_back(entries_.size());
    entries_.push_back({hasFolder ? k : 0,
                        static_cast<std::uint32_t>(end & ((std::size_t(1) << offsetBits_) - 1))});
}

void PathList::Add(std::string_view folder, std::string_view name) {
    if (name.find(kSep) == std::string_view::npos) return AddSplit(folder, true, name);
    std::string path(folder);
    path += kSep;
    path += name;
    Add(path);
}

void PathList::Add(std::string_view path) {
    const std::size_t sep = path.rfind(kSep);
    if (sep == std::string_view::npos) return AddSplit({}, false, path);
    AddSplit(path.substr(0, sep), true, path.substr(sep + 1));
}

}  // namespace pt
