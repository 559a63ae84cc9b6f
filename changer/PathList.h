// The list of picture paths that the scanner makes and the selection reads: each folder's
// text kept once, and each path's name after it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "changer/GrowingArray.h"
#include "changer/Prefetch.h"
#include "shared/Text.h"

namespace pt {

// Paths kept as a folder part and a name: a path is its folder's text (kept once for all
// the paths of that folder added one after another), a separator and its name; a path
// without a separator is a name alone. The split is always at the path's last separator,
// however the path was added. A path costs its name's characters and 8 bytes, and adding
// one allocates nothing most of the time. The names' text is found by 32-bit offsets;
// where it grows past 4 GB, the list notes the first path of each further 4 GB, so that
// the list holds any length of text.
class PathList {
public:
    // `offsetBits` below 32 makes the list note its names' text in smaller steps (as a
    // list past 4 GB does), to see those steps work on a small list.
    explicit PathList(unsigned offsetBits = 32) : offsetBits_(offsetBits) {}

    void Clear();
    // Adds folder + separator + name (the path as the scanner makes it).
    void Add(std::string_view folder, std::string_view name);
    void Add(std::string_view path);

    std::size_t size() const { return entries_.size(); }

    // The folders of the list, numbered from 1: path i's folder, or 0 where the path has
    // no separator, and folder k's text (without the separator after it).
    std::uint32_t FolderOf(std::size_t i) const { return entries_[i].folder; }
    std::size_t Folders() const { return folderEnds_.size(); }
    std::string_view Folder(std::uint32_t k) const {
        const std::size_t start = k == 1 ? 0 : folderEnds_[k - 2];
        return std::string_view(folderText_.data() + start, folderEnds_[k - 1] - start);
    }
    // Path i's name: what follows its last separator (the whole path without one).
    std::string_view Name(std::size_t i) const {
        const std::size_t start = i == 0 ? 0 : NameEnd(i - 1);
        return std::string_view(names_.data() + start, NameEnd(i) - start);
    }

    // Path i (from 0): its length, a copy of it written at `to` (returns the end), as
    // text, and whether it is `path`.
    std::size_t Length(std::size_t i) const {
        const std::uint32_t k = FolderOf(i);
        return (k == 0 ? 0 : Folder(k).size() + 1) + Name(i).size();
    }
    char* CopyTo(std::size_t i, char* to) const {
        const std::uint32_t k = FolderOf(i);
        if (k != 0) {
            const std::string_view folder = Folder(k);
            std::memcpy(to, folder.data(), folder.size());
            to += folder.size();
            *to++ = kSep;
        }
        const std::string_view name = Name(i);
        std::memcpy(to, name.data(), name.size());
        return to + name.size();
    }
    std::string Path(std::size_t i) const {
        std::string path(Length(i), '\0');
        CopyTo(i, path.data());
        return path;
    }
    bool Is(std::size_t i, std::string_view path) const {
        const std::string_view name = Name(i);
        if (path.size() < name.size() || !path.ends_with(name)) return false;
        const std::uint32_t k = FolderOf(i);
        if (k == 0) return path.size() == name.size();
        const std::string_view folder = Folder(k);
        return path.size() == folder.size() + 1 + name.size() && path[folder.size()] == kSep &&
               path.starts_with(folder);
    }

    // Fetches where path i is kept, ahead of reading it, and then the path itself.
    void FetchBounds(std::size_t i) const {
        Prefetch(&entries_[i]);
        if (i > 0) Prefetch(&entries_[i - 1]);
    }
    void FetchPath(std::size_t i) const {
        const std::string_view name = Name(i);
        Prefetch(name.data());
        Prefetch(name.data() + name.size());  // a name can span two cache lines
        if (const std::uint32_t k = FolderOf(i); k != 0) Prefetch(Folder(k).data());
    }

private:
    struct Entry {
        std::uint32_t folder;   // the folder's number, 0 for none
        std::uint32_t nameEnd;  // the lower offsetBits_ bits of where the name ends
    };
    // Where name i ends in the names' text: its noted lower bits, and above them the
    // steps of the text's size that the names up to it have passed.
    std::size_t NameEnd(std::size_t i) const {
        if (steps_.empty()) return entries_[i].nameEnd;
        const auto passed = static_cast<std::size_t>(
            std::upper_bound(steps_.begin(), steps_.end(), i) - steps_.begin());
        return passed << offsetBits_ | entries_[i].nameEnd;
    }
    // Adds the name to the folder, which is the last one added unless its text differs.
    void AddSplit(std::string_view folder, bool hasFolder, std::string_view name);

    unsigned offsetBits_;
    GrowingArray<char> folderText_;
    GrowingArray<std::size_t> folderEnds_;  // where each folder's text ends
    GrowingArray<char> names_;
    GrowingArray<Entry> entries_;
    // Step k: the first path whose name ends at (k + 1) << offsetBits_ or beyond.
    std::vector<std::size_t> steps_;
};

}  // namespace pt
