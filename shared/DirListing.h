// The directory listing: one process-wide cursor, entries selected by an attribute mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/services/FileSystem.h"

namespace pt {

// Mask bits that add entries besides ordinary files.
enum ListMask : std::int32_t {
    kListHidden = kAttrHidden,
    kListSystem = kAttrSystem,
    kListDirectories = kAttrDirectory,
};

class DirListing {
public:
    explicit DirListing(FileSystem& files) : files_(files) {}
    DirListing(const DirListing&) = delete;
    DirListing& operator=(const DirListing&) = delete;

    // Starts a new listing, abandoning the previous one, and returns the first name that
    // matches `pattern` (see FileSystem::List) and passes the mask, or empty text. An
    // entry that carries the hidden, system or directory attribute is returned only when
    // the mask holds that bit; read-only and archive play no part. Raises what the
    // platform raises for a folder that cannot be read.
    std::string Start(const std::string& pattern, std::int32_t mask);

    // A listing of `pattern` handed straight to the visitor as the folder is read (see
    // FileSystem::ListEach), only the entries that pass the mask (as Start selects them);
    // it abandons the current listing, and ListedFolder then names the folder it read.
    void Each(const std::string& pattern, std::int32_t mask, ListingVisitor& visitor);

    // The next name of the current listing, or empty text at its end (and after it).
    // Raises the invalid-argument error when no listing was started.
    std::string Next();

    // The file system it lists.
    FileSystem& Files() const { return files_; }

    // The attribute bits of the name last returned.
    std::int32_t LastAttributes() const { return lastAttributes_; }
    // The identity of the folder that the current listing reads.
    const FolderId& ListedFolder() const { return contents_.folder; }

    // True when a file matches `path` exactly and is neither hidden, system nor a folder
    // (a listing with mask 0; it replaces the current listing).
    bool NormalFilePresent(const std::string& path) { return !Start(path, 0).empty(); }

private:
    std::string Advance();

    FileSystem& files_;
    DirectoryContents contents_;
    std::size_t position_ = 0;
    std::int32_t mask_ = 0;
    std::int32_t lastAttributes_ = 0;
    bool started_ = false;
};

}  // namespace pt
