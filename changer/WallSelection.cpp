// The Wall module's selection: which picture comes next, by the display history.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "changer/EachMonitor.h"
#include "changer/HistoryIndex.h"
#include "changer/Prefetch.h"
#include "changer/Wall.h"
#include "shared/RuntimeError.h"
#include "shared/Text.h"

namespace pt {

std::string Wall::SelectNextPicture() {
    const std::vector<std::string> picks = SelectPictures({});
    return picks.empty() ? std::string() : picks.front();
}

std::vector<std::string> Wall::SelectNextPictures(const std::vector<ScreenRect>& monitors) {
    return SelectPictures(monitors);
}

std::vector<std::string> Wall::SelectPictures(const std::vector<ScreenRect>& monitors) {
    std::vector<std::string> result;
    try {
        const std::size_t count = ScanSourceFolder();
        // The history stays in place until the new one replaces it, so an error on the
        // way leaves the rotation state as it was.
        const std::string historyPath = JoinPath(s_.files.ProgramFolder(), kHistoryFileName);
        const PathList& listed = ReadListedPaths(count);
        HistoryIndex history(listed);
        ReadHistory(historyPath, history);
        history.EndReading();
        std::vector<PictureRow> table = JoinWithHistory(listed, history);
        Shuffle(table);
        const std::vector<std::size_t> picks = monitors.size() <= 1
                                                   ? std::vector<std::size_t>{OldestRow(table)}
                                                   : RowsForMonitors(table, listed, monitors);
        for (std::size_t row : picks) result.push_back(listed.Path(table[row].path));
        const std::string now = FormatStamp(s_.clock.Now());
        for (std::size_t row : picks) {
            table[row] = {now.data(), static_cast<std::uint32_t>(now.size()), table[row].path};
        }
        // The old history keeps a second name until the pause, so that the rename drops
        // a name only; a read-only one, which is not replaced, is not given one.
        DropOldHistory();
        if (s_.listing.NormalFilePresent(historyPath) &&
            !(s_.listing.LastAttributes() & kAttrReadOnly)) {
            oldHistory_ = KeepAside(historyPath);
        }
        try {
            s_.files.ReplaceTextFileInPieces(historyPath, HistoryText(table, listed));
        } catch (...) {
            DropOldHistory();
            throw;
        }
    } catch (...) {
        const RuntimeError e = ErrorInFlight();
        s_.outcome.Failed(RunEnd::kHistoryError);
        s_.messages.Show("Error: " + e.description(), kChangerTitle);
    }
    return result;
}

std::vector<std::size_t> Wall::RowsForMonitors(const std::vector<PictureRow>& table,
                                               const PathList& paths,
                                               const std::vector<ScreenRect>& monitors) {
    // Each monitor in turn takes the row that the pick would take among the rows not yet
    // taken (the oldest stamp, the first of equal ones), or, of the first kLooked of them
    // in that order, the first whose picture suits the monitor's shape.
    constexpr std::size_t kLooked = 32;
    const auto before = [&table](std::size_t a, std::size_t b) {
        const std::string_view sa = table[a].Stamp(), sb = table[b].Stamp();
        return sa != sb ? sa < sb : a < b;
    };
    std::vector<bool> taken(table.size(), false);
    std::vector<std::size_t> picks;
    std::vector<std::size_t> free;
    for (const ScreenRect& monitor : monitors) {
        if (picks.size() == table.size()) {
            // Fewer pictures than monitors: the picks come round again in the same order.
            picks.push_back(picks[picks.size() % table.size()]);
            continue;
        }
        free.clear();
        for (std::size_t r = 0; r < table.size(); ++r) {
            if (!taken[r]) free.push_back(r);
        }
        const std::size_t looked = std::min(kLooked, free.size());
        std::partial_sort(free.begin(), free.begin() + looked, free.end(), before);
        std::size_t pick = free[0];
        if (s_.monitorPictures != nullptr) {
            for (std::size_t i = 0; i < looked; ++i) {
                if (ShapeFits(s_.monitorPictures->ShapeOf(paths.Path(table[free[i]].path)),
                              monitor)) {
                    pick = free[i];
                    break;
                }
            }
        }
        taken[pick] = true;
        picks.push_back(pick);
    }
    return picks;
}

std::size_t Wall::ScanSourceFolder() {
    s_.scanner.ResetFileList();
    const std::string sourceDir = s_.conf.GetSourceDir();
    const std::int32_t n = ToLong(s_.scanner.ScanFolder(sourceDir));
    if (n < 0) {
        s_.outcome.Failed(RunEnd::kFileError);
        s_.messages.Show("File Error", kChangerTitle);
        EndProgram();
    }
    if (n == 0) {
        s_.outcome.Failed(RunEnd::kNoPicture);
        s_.messages.Show("No Image file(supported) found", kChangerTitle);
        EndProgram();
    }
    return static_cast<std::size_t>(n);
}

const PathList& Wall::ReadListedPaths(std::size_t count) {
    // The rows number their paths in 32 bits.
    if (count > UINT32_MAX) throw RuntimeError(kOutOfMemory);
    return s_.scanner.ListedFiles();
}

void Wall::ReadHistory(const std::string& historyPath, HistoryIndex& history) {
    if (!s_.listing.NormalFilePresent(historyPath)) return;
    s_.files.ReadTextFileInPieces(historyPath,
                                  [&history](std::string_view lines) { history.Read(lines); });
}

std::vector<Wall::PictureRow> Wall::JoinWithHistory(const PathList& paths,
                                                    const HistoryIndex& history) {
    std::vector<PictureRow> table;
    table.reserve(paths.size());
    for (std::size_t r = 0; r < paths.size(); ++r) {
        std::string_view stamp = history.StampOf(r);
        if (stamp.empty()) stamp = kNeverShown;
        // A stamp is a part of a history line, which the index keeps below 4 GB.
        table.push_back({stamp.data(), static_cast<std::uint32_t>(stamp.size()),
                         static_cast<std::uint32_t>(r)});
    }
    return table;
}

void Wall::Shuffle(std::vector<PictureRow>& table) {
    const std::size_t n = table.size();
    // The draws are taken early, in row order, so that the rows they name are fetched
    // before they change places.
    auto draw = [&](std::size_t) {
        const auto to =
            static_cast<std::size_t>(std::floor(static_cast<double>(n) * s_.random.Next()));
        Prefetch(&table[to]);
        return to;
    };
    LookAhead<16, decltype(draw)> drawn(n, draw);
    for (std::size_t i = 0; i < n; ++i) std::swap(table[i], table[drawn.At(i)]);
}

std::size_t Wall::OldestRow(const std::vector<PictureRow>& table) {
    // The stamps lie all over the stamps that the history gave.
    auto fetchStamp = [&table](std::size_t i) { Prefetch(table[i].stamp); };
    LookAhead<16, decltype(fetchStamp)> ahead(table.size(), fetchStamp);
    std::size_t best = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        ahead.At(i);
        if (table[best].Stamp() > table[i].Stamp()) best = i;
    }
    return best;
}

TextPieces Wall::HistoryText(const std::vector<PictureRow>& table, const PathList& paths) {
    // Pieces of about a megabyte: few writes, and a piece stays in the cache (one write of
    // a whole long text costs several times the writes of its pieces).
    static constexpr std::size_t kPiece = 1 << 20;
    // Each row's path and stamp stand in places of their own: the rows ahead are fetched
    // in two steps, where the path is kept and then the path and the stamp themselves.
    auto fetchBounds = [&table, &paths](std::size_t row) { paths.FetchBounds(table[row].path); };
    auto fetchText = [&table, &paths](std::size_t row) {
        paths.FetchPath(table[row].path);
        Prefetch(table[row].stamp);
    };
    return [&table, &paths, row = std::size_t(0), piece = std::string(),
            bounds = LookAhead<32, decltype(fetchBounds)>(table.size(), fetchBounds),
            text = LookAhead<16, decltype(fetchText)>(table.size(), fetchText)]() mutable {
        // A short history in a piece of about its size.
        if (piece.empty()) piece.resize(std::min(kPiece, (table.size() - row) * 256 + 256));
        std::size_t used = 0;
        for (; row < table.size(); ++row) {
            bounds.At(row);
            text.At(row);
            const std::size_t path = table[row].path;
            const std::string_view stamp = table[row].Stamp();
            const std::size_t length = paths.Length(path) + 1 + stamp.size() + 2;
            if (used + length > piece.size()) {
                if (used > 0) break;
                piece.resize(length);  // a line longer than a piece is a piece
            }
            char* at = paths.CopyTo(path, piece.data() + used);
            *at++ = '\t';
            std::memcpy(at, stamp.data(), stamp.size());
            at += stamp.size();
            *at++ = '\r';
            *at++ = '\n';
            used += length;
        }
        return std::string_view(piece).substr(0, used);
    };
}

}  // namespace pt
