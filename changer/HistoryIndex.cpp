#include "HistoryIndex.h"

#include <cstring>
#include <functional>

#include "RuntimeError.h"

namespace pt {

namespace {

// The end of the line that starts at `at`: the offset of its line feed, or the text's end.
std::size_t LineEnd(std::string_view text, std::size_t at) {
    const void* lf = std::memchr(text.data() + at, '\n', text.size() - at);
    return lf ? static_cast<const char*>(lf) - text.data() : text.size();
}

}  // namespace

std::uint64_t HistoryIndex::HashOf(std::string_view path) {
    return std::hash<std::string_view>()(path);
}

void HistoryIndex::Read(std::string_view text) {
    if (text.size() >= UINT32_MAX) throw RuntimeError(kOutOfMemory);
    text_ = text;

    // The lines are counted first, so that the table is made once, at most half full.
    std::size_t lines = 0;
    for (std::size_t at = 0; at < text.size(); at = LineEnd(text, at) + 1) ++lines;
    std::size_t capacity = 16;
    while (capacity < lines * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});

    // A path goes in once its slot has been fetched: kAhead lines wait, by number modulo
    // kAhead.
    struct Waiting {
        std::uint32_t start, length;
        std::uint64_t hash;
    };
    Waiting waiting[kAhead];
    std::size_t read = 0, placed = 0;
    auto place = [&](const Waiting& w) {
        const auto tag = static_cast<std::uint32_t>(w.hash >> 32);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Home(w.hash);; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.lineStart1 == 0) {
                s = {w.start + 1, tag};
                return;
            }
            // An earlier line has the path: it counts.
            if (s.tag == tag &&
                text.substr(s.lineStart1 - 1, w.length + 1) == text.substr(w.start, w.length + 1)) {
                return;
            }
        }
    };

    // Every line is checked for its TAB, also below an end marker.
    bool ended = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = LineEnd(text, at);
        const void* tab = std::memchr(text.data() + at, '\t', end - at);
        if (!tab) throw RuntimeError(kInvalidArgument);
        const std::size_t length = static_cast<const char*>(tab) - (text.data() + at);
        if (length == 0) ended = true;
        if (!ended) {
            const std::uint64_t hash = HashOf(text.substr(at, length));
            Prefetch(&slots_[Home(hash)]);
            if (read - placed == kAhead) place(waiting[placed++ % kAhead]);
            waiting[read++ % kAhead] = {static_cast<std::uint32_t>(at),
                                        static_cast<std::uint32_t>(length), hash};
        }
        at = end + 1;
    }
    while (placed < read) place(waiting[placed++ % kAhead]);
}

void HistoryIndex::FetchLine(std::uint64_t hash, std::size_t length) const {
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Home(hash);; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.lineStart1 == 0) return;
        if (s.tag == tag) {
            const char* line = text_.data() + (s.lineStart1 - 1);
            Prefetch(line);
            Prefetch(line + length);
            return;
        }
    }
}

std::string_view HistoryIndex::Find(std::string_view path, std::uint64_t hash) const {
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Home(hash);; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.lineStart1 == 0) return {};
        if (s.tag != tag) continue;
        // The line's path is the text before its first TAB: the same characters followed
        // by a TAB, where the path holds none.
        const std::size_t start = s.lineStart1 - 1;
        if (start + path.size() < text_.size() && text_[start + path.size()] == '\t' &&
            text_.compare(start, path.size(), path) == 0 &&
            path.find('\t') == std::string_view::npos) {
            const std::size_t stamp = start + path.size() + 1;
            std::size_t end = LineEnd(text_, stamp);
            if (end > stamp && text_[end - 1] == '\r') --end;
            return text_.substr(stamp, end - stamp);
        }
    }
}

std::vector<std::string_view> HistoryIndex::FindAll(
    const std::vector<std::string_view>& paths) const {
    std::vector<std::string_view> stamps(paths.size());
    FindEach(paths, [&](std::size_t i, std::string_view stamp) { stamps[i] = stamp; });
    return stamps;
}

}  // namespace pt
