// The folder scanner: every supported picture under a folder tree, depth first, kept in
// one list that is read back one path at a time, or seen whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "changer/PathList.h"
#include "shared/DirListing.h"
#include "shared/SystemNames.h"
#include "shared/services/MessageBox.h"

namespace pt {

// True when the last four characters of the name, upper-cased, are one of the ten
// supported extensions.
bool IsPictureName(std::string_view name);

// How a scan shares its work: a large tree is read by several threads where the file
// system lists on several at once, a small one on the calling thread alone.
struct ScanThreads {
    // The threads that read a large tree, the calling one among them; 0: as many as the
    // machine has cores, at most 4 (1 on a machine of one core).
    unsigned threads = 0;
    // The folders the calling thread reads alone before the others start: a tree of fewer
    // folders starts no thread.
    std::size_t foldersAlone = 48;
};

class Recursive {
public:
    Recursive(DirListing& listing, MessageBox& messages, ScanThreads threads = {})
        : listing_(listing), messages_(messages), threads_(threads) {}
    Recursive(const Recursive&) = delete;
    Recursive& operator=(const Recursive&) = delete;

    // Empties the list and puts the read-back cursor before its first entry.
    void ResetFileList();

    // With a folder: scans it and all its sub-folders and returns the list's total count
    // as decimal text, "-1" after an error that a message box has reported, or "-2" when
    // the folder's first listing failed (no message). With empty text: returns the next
    // listed path, or empty text past the end. The list, the answer and the message boxes
    // are the same however many threads read the tree: the folders are listed depth
    // first, a folder's pictures in its listing order before its sub-folders', and the
    // scan ends at the first folder (in that order) that cannot be read.
    std::string ScanFolder(const std::string& folder);

    void AddListedFile(std::string_view path);
    std::string NextListedFile();

    std::int64_t Count() const { return static_cast<std::int64_t>(fileList_.size()); }

    // The whole list as it stands, in list order, without moving the read-back cursor:
    // what the read-back would return one path at a time.
    const PathList& ListedFiles() const { return fileList_; }

private:
    class Sweep;
    // The scan on the calling thread alone, and on several: the count, -1 or -2.
    std::int64_t ScanAlone(const std::string& folder);
    std::int64_t ScanShared(const std::string& folder);

    struct FolderIdHash {
        std::size_t operator()(const FolderId& id) const {
            return std::hash<std::uint64_t>()(id.device * 0x9E3779B97F4A7C15ull ^ id.inode);
        }
    };

    DirListing& listing_;
    MessageBox& messages_;
    ScanThreads threads_;
    PathList fileList_;  // slot k of the list is fileList_[k - 1]
    std::int64_t cursor_ = 0;
    std::unordered_set<FolderId, FolderIdHash> entered_;  // folders scanned since the reset
};

}  // namespace pt
