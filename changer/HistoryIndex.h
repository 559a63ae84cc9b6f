// The display history's stamps of the listed paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "changer/GrowingArray.h"
#include "changer/PathList.h"

namespace pt {

// For each listed path, the stamp that a search of the history's lines from the top finds:
// only lines above the first one with an empty path count, and where a path stands on
// several lines the first one wins. The history is taken a piece at a time as it is read
// and never held whole: the paths are indexed, each line is looked up among them as it
// comes, and only the stamps found are kept.
class HistoryIndex {
public:
    // Indexes the paths, which must stay as they are while the index lives.
    explicit HistoryIndex(const PathList& paths);
    HistoryIndex(const HistoryIndex&) = delete;
    HistoryIndex& operator=(const HistoryIndex&) = delete;

    // Takes the history's next lines: whole lines, in the file's order. Raises the
    // invalid-argument error for a line without a TAB (an empty line included), wherever
    // it stands.
    void Read(std::string_view lines);
    // Ends the reading: the index of the paths is freed, so that what comes next can use
    // its memory; the stamps found stay. Read raises the invalid-argument error after it.
    void EndReading();

    // The stamp of path i (from 0): the text after the TAB of its first line, or empty
    // text where no line has the path.
    std::string_view StampOf(std::size_t i) const {
        const Found& f = found_[i];
        return f.at1 == 0 ? std::string_view()
                          : std::string_view(stamps_.data() + (f.at1 - 1), f.length);
    }

private:
    // 8 bytes a slot: the path's number, and the upper half of its hash to skip most
    // comparisons.
    struct Slot {
        std::uint32_t path1 = 0;  // the path's number + 1; 0 marks a free slot
        std::uint32_t tag = 0;
    };
    // Where a path's stamp stands among the stamps found.
    struct Found {
        std::uint32_t at1 = 0;  // offset + 1; 0: no line has the path (yet)
        std::uint32_t length = 0;
    };
    // A line waiting for its lookup, which runs in steps kAhead lines ahead.
    struct Waiting {
        const char* path;
        std::size_t pathLength;
        const char* stamp;
        std::size_t stampLength;
        std::uint64_t hash;
        std::uint32_t candidate1;  // the path number of the first slot whose tag fits + 1
    };
    static constexpr std::size_t kAhead = 16;

    // A path's hash, made of its folder part's hash (kNoFolder where it has no
    // separator) and its name, as the list splits it.
    static constexpr std::uint64_t kNoFolder = 0x2545F4914F6CDD1Dull;
    static std::uint64_t FolderHash(std::string_view folder);
    static std::uint64_t PathHash(std::uint64_t folderHash, std::string_view name);
    static std::uint64_t HashOf(std::string_view path);
    std::size_t Home(std::uint64_t hash) const { return hash & (slots_.size() - 1); }
    // The lookup's steps: the slot is fetched, then where its path is kept and its stamp
    // goes, then the path.
    void FetchSlot(Waiting& w) const;
    void FetchBounds(Waiting& w) const;
    void FetchPath(const Waiting& w) const;
    // Finds the line's path among the listed ones and keeps the stamp of its first line.
    void Take(const Waiting& w);

    const PathList& paths_;
    std::vector<Slot> slots_;
    std::vector<Found> found_;   // by path number
    GrowingArray<char> stamps_;  // the stamps found, one after another
    // Listed paths that stand in the list twice: (the later number, the first one).
    std::vector<std::pair<std::size_t, std::size_t>> repeated_;
    bool ended_ = false;  // a line with an empty path has been read
};

}  // namespace pt
