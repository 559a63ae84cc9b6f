// The folder scanner: every supported picture under a folder tree, depth first, kept in
// one list that is read back one path at a time, or seen whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "changer/GrowingArray.h"
#include "changer/Prefetch.h"
#include "shared/DirListing.h"
#include "shared/SystemNames.h"
#include "shared/services/MessageBox.h"

namespace pt {

// True when the last four characters of the name, upper-cased, are one of the ten
// supported extensions.
bool IsPictureName(std::string_view name);

// Paths kept one after another in one text, each found by where it ends: a path costs its
// characters and one number, and adding one allocates nothing most of the time.
class PathList {
public:
    void Clear() {
        text_.clear();
        ends_.clear();
    }
    // Adds folder + separator + name (the path as the scanner makes it).
    void Add(std::string_view folder, std::string_view name);
    void Add(std::string_view path);

    std::size_t size() const { return ends_.size(); }
    // The path in place i (from 0), valid until the list changes.
    std::string_view operator[](std::size_t i) const {
        const std::size_t start = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_.data() + start, ends_[i] - start);
    }
    // Fetches where path i is kept, ahead of reading it.
    void FetchBounds(std::size_t i) const {
        Prefetch(&ends_[i]);
        if (i > 0) Prefetch(&ends_[i - 1]);
    }

private:
    GrowingArray<char> text_;
    GrowingArray<std::size_t> ends_;
};

class Recursive {
public:
    Recursive(DirListing& listing, MessageBox& messages) : listing_(listing), messages_(messages) {}
    Recursive(const Recursive&) = delete;
    Recursive& operator=(const Recursive&) = delete;

    // Empties the list and puts the read-back cursor before its first entry.
    void ResetFileList();

    // With a folder: scans it and all its sub-folders and returns the list's total count
    // as decimal text, "-1" after an error that a message box has reported, or "-2" when
    // the folder's first listing failed (no message). With empty text: returns the next
    // listed path, or empty text past the end.
    std::string ScanFolder(const std::string& folder);

    void AddListedFile(std::string_view path);
    std::string NextListedFile();

    std::int64_t Count() const { return static_cast<std::int64_t>(fileList_.size()); }

    // The whole list as it stands, in list order, without moving the read-back cursor:
    // what the read-back would return one path at a time.
    const PathList& ListedFiles() const { return fileList_; }

private:
    struct FolderIdHash {
        std::size_t operator()(const FolderId& id) const {
            return std::hash<std::uint64_t>()(id.device * 0x9E3779B97F4A7C15ull ^ id.inode);
        }
    };

    DirListing& listing_;
    MessageBox& messages_;
    PathList fileList_;  // slot k of the list is fileList_[k - 1]
    std::int64_t cursor_ = 0;
    std::unordered_set<FolderId, FolderIdHash> entered_;  // folders scanned since the reset
};

}  // namespace pt
