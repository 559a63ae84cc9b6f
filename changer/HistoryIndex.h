// The display history by path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Prefetch.h"

namespace pt {

// An index over the history text (lines of path, TAB, stamp) that answers exactly as a
// search of the lines from the top would: only lines above the first one with an empty
// path count, and where a path stands on several lines the first one wins. The index
// keeps offsets into the text, which must outlive it.
class HistoryIndex {
  public:
    // Indexes the text. Raises the invalid-argument error for a line without a TAB (an
    // empty line included), wherever it stands.
    void Read(std::string_view text);

    // Looks up paths[0] to paths[n - 1] in that order, n = paths.size() (anything with
    // size() and operator[] giving text), and calls found(i, stamp) for each one: its stamp,
    // or empty text where the history has none. The lookups overlap: each touches an
    // unrelated part of memory, so the ones ahead are fetched early.
    template <class Paths, class Found>
    void FindEach(const Paths& paths, Found&& found) const;

    // The stamps of the paths (empty text where the history has none).
    std::vector<std::string_view> FindAll(const std::vector<std::string_view>& paths) const;

  private:
      // 8 bytes a slot: where the line starts, and the upper half of the path's hash to skip
      // most comparisons.
      struct Slot {
          std::uint32_t lineStart1 = 0;  // offset of the line + 1; 0 marks a free slot
          std::uint32_t tag = 0;
    };
    static constexpr std::size_t kAhead = 16;  // lookups fetched ahead of the one answered

    static std::uint64_t HashOf(std::string_view path);
    std::size_t Home(std::uint64_t hash) const { return hash & (slots_.size() - 1); }
    // Fetches the line that the path's lookup will compare with.
    void FetchLine(std::uint64_t hash, std::size_t length) const;
    // The stamp of the path, or empty text.
    std::string_view Find(std::string_view path, std::uint64_t hash) const;

    std::string_view text_;
    std::vector<Slot> slots_;
};

template <class Paths, class Found>
void HistoryIndex::FindEach(const Paths& paths, Found&& found) const {
    const std::size_t n = paths.size();
    if (slots_.empty()) {
        for (std::size_t i = 0; i < n; ++i) found(i, std::string_view());
        return;
    }
    // Two steps run ahead of the answer: the slot of the path kAhead places on is fetched,
    // and then, half-way, the line that its slot points to. The hashes of the lookups
    // under way, by place modulo kAhead:
    std::uint64_t ahead[kAhead];
    auto start = [&](std::size_t i) {
        const std::uint64_t h = HashOf(paths[i]);
        ahead[i % kAhead] = h;
        Prefetch(&slots_[Home(h)]);
    };
    constexpr std::size_t kHalf = kAhead / 2;
    for (std::size_t i = 0; i < n && i < kAhead; ++i) start(i);
    for (std::size_t i = 0; i < n && i < kHalf; ++i) FetchLine(ahead[i], paths[i].size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t h = ahead[i % kAhead];
        if (i + kAhead < n) start(i + kAhead);
        if (i + kHalf < n) FetchLine(ahead[(i + kHalf) % kAhead], paths[i + kHalf].size());
        found(i, Find(paths[i], h));
    }
}

}  // namespace pt
