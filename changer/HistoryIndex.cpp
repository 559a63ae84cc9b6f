#include "changer/HistoryIndex.h"

#include <cstring>
#include <functional>

#include "changer/Prefetch.h"
#include "shared/RuntimeError.h"
#include "shared/Text.h"

namespace pt {

namespace {

// Listed paths i and j, alike in their hash, are the same text.
bool SamePathIn(const PathList& paths, std::size_t i, std::size_t j) {
    return paths.FolderOf(i) == paths.FolderOf(j) ? paths.Name(i) == paths.Name(j)
                                                  : paths.Is(i, paths.Path(j));
}

// The end of the line that starts at `at`: the offset of its line feed, or the text's end.
std::size_t LineEnd(std::string_view text, std::size_t at) {
    const void* lf = std::memchr(text.data() + at, '\n', text.size() - at);
    return lf ? static_cast<const char*>(lf) - text.data() : text.size();
}

}  // namespace

std::uint64_t HistoryIndex::FolderHash(std::string_view folder) {
    return std::hash<std::string_view>()(folder);
}

std::uint64_t HistoryIndex::PathHash(std::uint64_t folderHash, std::string_view name) {
    // Folded and mixed, so that both halves spread over the slots and the tags.
    std::uint64_t h = folderHash * 0x9E3779B97F4A7C15ull + std::hash<std::string_view>()(name);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

std::uint64_t HistoryIndex::HashOf(std::string_view path) {
    // Split as the list splits it: at the last separator.
    const std::size_t sep = path.rfind(kSep);
    if (sep == std::string_view::npos) return PathHash(kNoFolder, path);
    return PathHash(FolderHash(path.substr(0, sep)), path.substr(sep + 1));
}

HistoryIndex::HistoryIndex(const PathList& paths) : paths_(paths), found_(paths.size()) {
    if (paths.size() >= UINT32_MAX) throw RuntimeError(kOutOfMemory);
    std::size_t capacity = 16;
    while (capacity < paths.size() * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
    // Each folder's text is hashed once for all its paths.
    std::vector<std::uint64_t> folderHashes(paths.Folders() + 1, kNoFolder);
    for (std::uint32_t k = 1; k < folderHashes.size(); ++k) {
        folderHashes[k] = FolderHash(paths.Folder(k));
    }

    // A path goes in once its slot has been fetched.
    auto hashAndFetch = [this, &folderHashes](std::size_t i) {
        const std::uint64_t hash = PathHash(folderHashes[paths_.FolderOf(i)], paths_.Name(i));
        Prefetch(&slots_[Home(hash)]);
        return hash;
    };
    LookAhead<kAhead, decltype(hashAndFetch)> hashes(paths.size(), hashAndFetch);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::uint64_t hash = hashes.At(i);
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t at = Home(hash);; at = (at + 1) & mask) {
            Slot& s = slots_[at];
            if (s.path1 == 0) {
                s = {static_cast<std::uint32_t>(i + 1), tag};
                break;
            }
            if (s.tag == tag && SamePathIn(paths_, s.path1 - 1, i)) {
                repeated_.push_back({i, s.path1 - 1});
                break;
            }
        }
    }
}

void HistoryIndex::FetchSlot(Waiting& w) const {
    Prefetch(&slots_[Home(w.hash)]);
}

void HistoryIndex::FetchBounds(Waiting& w) const {
    const auto tag = static_cast<std::uint32_t>(w.hash >> 32);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = Home(w.hash);; at = (at + 1) & mask) {
        const Slot& s = slots_[at];
        if (s.path1 == 0) return;
        if (s.tag == tag) {
            w.candidate1 = s.path1;
            paths_.FetchBounds(s.path1 - 1);
            Prefetch(&found_[s.path1 - 1]);
            return;
        }
    }
}

void HistoryIndex::FetchPath(const Waiting& w) const {
    if (w.candidate1 != 0) paths_.FetchPath(w.candidate1 - 1);
}

void HistoryIndex::Take(const Waiting& w) {
    const std::string_view path(w.path, w.pathLength);
    const auto tag = static_cast<std::uint32_t>(w.hash >> 32);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = Home(w.hash);; at = (at + 1) & mask) {
        const Slot& s = slots_[at];
        if (s.path1 == 0) return;  // not a listed path
        if (s.tag != tag || !paths_.Is(s.path1 - 1, path)) continue;
        Found& f = found_[s.path1 - 1];
        if (f.at1 != 0) return;  // an earlier line has the path: it counts
        if (stamps_.size() + w.stampLength >= UINT32_MAX) throw RuntimeError(kOutOfMemory);
        f = {static_cast<std::uint32_t>(stamps_.size() + 1),
             static_cast<std::uint32_t>(w.stampLength)};
        std::memcpy(stamps_.Extend(w.stampLength), w.stamp, w.stampLength);
        return;
    }
}

void HistoryIndex::EndReading() {
    std::vector<Slot>().swap(slots_);
}

void HistoryIndex::Read(std::string_view lines) {
    if (slots_.empty()) throw RuntimeError(kInvalidArgument);
    // Each line that counts waits kAhead - 1 lines for its lookup: its slot is fetched as
    // it is parsed, where the slot's path is kept kBounds lines later, and that path
    // kPath lines later.
    constexpr std::size_t kBounds = 5, kPath = 11;
    std::size_t at = 0;
    // The next line that counts, or one without a path after the last. Every line is
    // checked for its TAB, also below an end marker.
    auto parse = [&](std::size_t) {
        while (at < lines.size()) {
            const std::size_t end = LineEnd(lines, at);
            const char* line = lines.data() + at;
            const void* tab = std::memchr(line, '\t', end - at);
            if (!tab) throw RuntimeError(kInvalidArgument);
            const std::size_t length = static_cast<const char*>(tab) - line;
            const std::size_t stampAt = at + length + 1;
            at = end + 1;
            if (length == 0) ended_ = true;
            if (ended_) continue;
            std::size_t stampEnd = end;
            if (stampEnd > stampAt && lines[stampEnd - 1] == '\r') --stampEnd;
            Waiting w = {line,
                         length,
                         lines.data() + stampAt,
                         stampEnd - stampAt,
                         HashOf(std::string_view(line, length)),
                         0};
            FetchSlot(w);
            return w;
        }
        return Waiting{};
    };
    LookAhead<kAhead, decltype(parse)> waiting(SIZE_MAX, parse);
    for (std::size_t i = 0;; ++i) {
        const Waiting& w = waiting.At(i);
        if (!w.path) break;
        const std::size_t newest = i + kAhead - 1;
        if (Waiting* b = waiting.Prepared(newest - kBounds); b && b->path) FetchBounds(*b);
        if (Waiting* p = waiting.Prepared(newest - kPath); p && p->path) FetchPath(*p);
        Take(w);
    }

    for (const auto& [later, first] : repeated_) found_[later] = found_[first];
}

}  // namespace pt
