// The display history by path.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace pt {

// An index over the history text (lines of path, TAB, stamp) that answers exactly as a
// search of the lines from the top would: only lines above the first one with an empty
// path count, and where a path stands on several lines the first one wins. The index
// keeps views into the text, which must outlive it.
class HistoryIndex {
  public:
    // Indexes the text. Raises the invalid-argument error for a line without a TAB (an
    // empty line included), wherever it stands.
    void Read(std::string_view text);

    // The stamps of the paths (empty text where the history has none), looked up
    // together so that the lookups overlap.
    std::vector<std::string_view> FindAll(const std::vector<std::string_view>& paths) const;

  private:
    // One slot per 16 bytes: offsets into the text instead of pointers, and the upper
    // half of the path's hash to skip most comparisons.
    struct Slot {
        std::uint32_t lineStart1 = 0;  // offset of the line + 1; 0 marks a free slot
        std::uint32_t pathLength = 0;
        std::uint32_t stampLength = 0;
        std::uint32_t tag = 0;
    };

    // The slot that holds the path, or the free slot where it belongs.
    const Slot& Probe(std::string_view path, std::uint64_t hash) const;
    std::string_view PathOf(const Slot& s) const {
        return text_.substr(s.lineStart1 - 1, s.pathLength);
    }

    std::string_view text_;
    std::vector<Slot> slots_;
};

}  // namespace pt
