#include "HistoryIndex.h"

#include <cstddef>
#include <functional>

#include "RuntimeError.h"
#include "Text.h"

namespace pt {

namespace {

// How many lookups run ahead of the one being answered: each touches an unrelated part
// of memory, so fetching them early keeps several in flight.
constexpr std::size_t kAhead = 8;

std::uint64_t HashOf(std::string_view path) {
    return std::hash<std::string_view>()(path);
}

void Prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

}  // namespace

void HistoryIndex::Read(std::string_view text) {
    if (text.size() >= UINT32_MAX) throw RuntimeError(kOutOfMemory);
    text_ = text;

    // Every line is checked for its TAB, also below an end marker.
    struct Entry {
        std::string_view path, stamp;
    };
    std::vector<Entry> entries;
    bool ended = false;
    for (std::string_view line : SplitLines(text)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) throw RuntimeError(kInvalidArgument);
        if (tab == 0) ended = true;
        if (!ended) entries.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }

    std::size_t capacity = 16;
    while (capacity < entries.size() * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
    std::vector<std::uint64_t> hashes(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) hashes[i] = HashOf(entries[i].path);

    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i + kAhead < entries.size()) Prefetch(&slots_[hashes[i + kAhead] & mask]);
        Slot& slot = const_cast<Slot&>(Probe(entries[i].path, hashes[i]));
        if (slot.lineStart1 != 0) continue;  // an earlier line has the path
        const auto start = static_cast<std::uint32_t>(entries[i].path.data() - text.data());
        slot = {start + 1, static_cast<std::uint32_t>(entries[i].path.size()),
                static_cast<std::uint32_t>(entries[i].stamp.size()),
                static_cast<std::uint32_t>(hashes[i] >> 32)};
    }
}

const HistoryIndex::Slot& HistoryIndex::Probe(std::string_view path, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.lineStart1 == 0) return s;
        if (s.tag == tag && s.pathLength == path.size() && PathOf(s) == path) return s;
    }
}

std::vector<std::string_view> HistoryIndex::FindAll(
    const std::vector<std::string_view>& paths) const {
    std::vector<std::string_view> stamps(paths.size());
    if (slots_.empty()) return stamps;
    std::vector<std::uint64_t> hashes(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) hashes[i] = HashOf(paths[i]);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i + kAhead < paths.size()) Prefetch(&slots_[hashes[i + kAhead] & mask]);
        const Slot& s = Probe(paths[i], hashes[i]);
        if (s.lineStart1 != 0) {
            stamps[i] = text_.substr(s.lineStart1 - 1 + s.pathLength + 1, s.stampLength);
        }
    }
    return stamps;
}

}  // namespace pt
