#include "changer/Wall.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "changer/HistoryIndex.h"
#include "changer/PictureLimits.h"
#include "changer/Prefetch.h"
#include "shared/RuntimeError.h"
#include "shared/TemporaryFiles.h"
#include "shared/Text.h"

namespace pt {

namespace {

// A name that the staging copy can have: the prefix and at most four characters (the last
// four of the picture's path, upper-cased).
bool IsStagingName(std::string_view name) {
    return name.starts_with(kStagingPrefix) && name.size() <= kStagingPrefix.size() + 4;
}

// Removes a file of the program folder whatever its attributes; one that will not go
// stays. It is deleted as it stands first and its attributes cleared only when it is
// refused, so that a link is removed without touching what it points to.
void RemoveLeftover(FileSystem& files, GetAttr& attr, const std::string& path) {
    try {
        files.DeleteFile(path);
        return;
    } catch (const RuntimeError& e) {
        if (e.number() != kPermissionDenied) return;
    }
    try {
        attr.SetPathAttributes(path, kAttrNormal);
        files.DeleteFile(path);
    } catch (const RuntimeError&) {
    }
}

// What runs killed on their way left in the program folder: temporary files of a file
// replaced in one step, and staging copies (a read-only one would refuse every later copy
// onto its name).
void RemoveLeftovers(FileSystem& files, GetAttr& attr, const std::string& programFolder) {
    for (const DirEntry& e : files.List(JoinPath(programFolder, "*")).entries) {
        if (e.attributes & kAttrDirectory) continue;
        if (IsTemporaryFileName(e.name) || IsStagingName(e.name)) {
            RemoveLeftover(files, attr, JoinPath(programFolder, e.name));
        }
    }
}

// Gives the bitmap that a conversion is about to replace a second, temporary name, so
// that putting the new one in place only drops a name: the old one's room on the disk
// is given back when that name is deleted, inside the pause. The name, or empty text when
// there was no bitmap or the file system keeps no second names. A run killed before the
// pause leaves it to the next run's clean-up of temporary files.
std::string KeepAside(FileSystem& files, const std::string& programFolder,
                      const std::string& bitmap) {
    const std::string name = JoinPath(programFolder, TemporaryFileName(TemporaryNumber()));
    return files.LinkFile(bitmap, name) ? name : std::string();
}

}  // namespace

std::string Wall::SelectNextPicture() {
    std::string result;
    try {
        const std::size_t count = ScanSourceFolder();
        // The history stays in place until the new one replaces it, so an error on the
        // way leaves the rotation state as it was.
        const std::string historyPath = JoinPath(s_.files.ProgramFolder(), kHistoryFileName);
        const PathList& listed = ReadListedPaths(count);
        HistoryIndex history(listed);
        ReadHistory(historyPath, history);
        std::vector<PictureRow> table = JoinWithHistory(listed, history);
        Shuffle(table);
        PictureRow& pick = table[OldestRow(table)];
        result = listed[pick.path];
        const std::string now = FormatStamp(s_.clock.Now());
        pick = {now.data(), static_cast<std::uint32_t>(now.size()), pick.path};
        s_.files.ReplaceTextFileInPieces(historyPath, HistoryText(table, listed));
    } catch (...) {
        const RuntimeError e = ErrorInFlight();
        s_.messages.Show("Error: " + e.description(), kChangerTitle);
    }
    return result;
}

std::size_t Wall::ScanSourceFolder() {
    s_.scanner.ResetFileList();
    const std::string sourceDir = s_.conf.GetSourceDir();
    const std::int32_t n = ToLong(s_.scanner.ScanFolder(sourceDir));
    if (n < 0) {
        s_.messages.Show("File Error", kChangerTitle);
        EndProgram();
    }
    if (n == 0) {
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
    // The draws are taken kAhead rows early, in the same order, so that the rows they
    // name can be fetched before they change places. The draws waiting, by row modulo
    // kAhead:
    constexpr std::size_t kAhead = 16;
    std::size_t drawn[kAhead];
    const std::size_t n = table.size();
    auto draw = [&](std::size_t i) {
        drawn[i % kAhead] =
            static_cast<std::size_t>(std::floor(static_cast<double>(n) * s_.random.Next()));
        Prefetch(&table[drawn[i % kAhead]]);
    };
    for (std::size_t i = 0; i < n && i < kAhead; ++i) draw(i);
    for (std::size_t i = 0; i < n; ++i) {
        std::swap(table[i], table[drawn[i % kAhead]]);
        if (i + kAhead < n) draw(i + kAhead);
    }
}

std::size_t Wall::OldestRow(const std::vector<PictureRow>& table) {
    // The stamps lie all over the stamps that the history gave: those ahead are fetched
    // early.
    constexpr std::size_t kAhead = 16;
    std::size_t best = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i + kAhead < table.size()) Prefetch(table[i + kAhead].stamp);
        if (table[best].Stamp() > table[i].Stamp()) best = i;
    }
    return best;
}

TextPieces Wall::HistoryText(const std::vector<PictureRow>& table, const PathList& paths) {
    // Pieces of about a megabyte: few writes, and a piece stays in the cache (one write of
    // a whole long text costs several times the writes of its pieces).
    constexpr std::size_t kPiece = 1 << 20;
    // Each row's path and stamp stand in places of their own: the rows ahead are fetched
    // in two steps, where the path is kept and then the path and the stamp themselves.
    constexpr std::size_t kAhead = 32, kHalf = kAhead / 2;
    return [&table, &paths, row = std::size_t(0), piece = std::string()]() mutable {
        if (piece.empty()) piece.resize(kPiece);
        std::size_t used = 0;
        for (; row < table.size(); ++row) {
            if (row + kAhead < table.size()) paths.FetchBounds(table[row + kAhead].path);
            if (row + kHalf < table.size()) {
                const std::string_view path = paths[table[row + kHalf].path];
                Prefetch(path.data());
                Prefetch(path.data() + path.size());  // a path can span two cache lines
                Prefetch(table[row + kHalf].stamp);
            }
            const std::string_view path = paths[table[row].path];
            const std::string_view stamp = table[row].Stamp();
            const std::size_t length = path.size() + 1 + stamp.size() + 2;
            if (used + length > piece.size()) {
                if (used > 0) break;
                piece.resize(length);  // a line longer than a piece is a piece
            }
            char* at = piece.data() + used;
            std::memcpy(at, path.data(), path.size());
            at += path.size();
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

void Wall::ChangeWallpaper() {
    std::string picture = SelectNextPicture();
    const std::string programFolder = s_.files.ProgramFolder();
    std::string output = JoinPath(programFolder, kBitmapFileName);
    const std::string extension = UpperCase(LastChars(picture, 4));
    std::string staging = JoinPath(programFolder, std::string(kStagingPrefix) + extension);

    // The staging step, under the run lock: what earlier runs left goes first; a copy that
    // fails takes its partial target with it.
    RemoveLeftovers(s_.files, s_.attr, programFolder);
    try {
        s_.attr.CopyFileOver(picture, staging, MaxPictureBytes(extension));
    } catch (...) {
        RemoveLeftover(s_.files, s_.attr, staging);
        throw;
    }
    s_.attr.SetPathAttributes(staging, kAttrNormal);

    // A bitmap picture is copied into the bitmap itself, which frees its room at once.
    const std::string keptAside =
        extension == ".BMP" ? std::string() : KeepAside(s_.files, programFolder, output);

    // The status starts unset, which counts as success.
    std::optional<std::int16_t> status;
    const bool hasFallback = extension == ".PNG" || extension == ".JPG" || extension == ".GIF";
    for (int attempt = 0; attempt < kConversionAttempts; ++attempt) {
        if (extension == ".BMP") {
            // The bitmap goes to the desktop as it is, so it is checked first: a cut one
            // ends like a damaged picture that no loader reads, with code 9.
            status = s_.imgApi.CheckPictureFile(staging);
            if (*status == kConvertDone) {
                s_.attr.CopyFileOver(staging, output);
                s_.attr.SetPathAttributes(output, kAttrNormal);
            }
        } else if (extension == ".GIF") {
            status = CallConverter(s_.converters.fGif2Bmp, staging, output, s_.converters.codePage);
        } else {
            status = CallConverter(s_.converters.autoconv, staging, output, s_.converters.codePage);
        }
        if (status.value_or(0) != 0 && hasFallback) {
            status = s_.imgApi.ConvertPictureToBitmap(s_.imageBox, staging, output);
        }
        if (status.value_or(0) == 0) break;
    }

    if (status.value_or(0) != 0) {
        // The bitmap stayed: only its second name goes (its attributes are left as they
        // are; a read-only one is the next run's to remove).
        try {
            if (!keptAside.empty()) s_.files.DeleteFile(keptAside);
        } catch (const RuntimeError&) {
        }
        s_.messages.Show("Failed to load " + picture + " (CODE:" + SignedNumberText(*status) + " " +
                             s_.imgApi.GetLastErrorDescription() + ")",
                         kChangerTitle);
        return;
    }

    const std::string mode = s_.conf.GetTileMode();
    s_.regApi.ApplyWallpaper(mode, output);
    // The pause: the old bitmap's room is given back first, then what remains is waited.
    const std::uint32_t pauseStart = s_.clock.Milliseconds();
    if (!keptAside.empty()) RemoveLeftover(s_.files, s_.attr, keptAside);
    const std::uint32_t spent = s_.clock.Milliseconds() - pauseStart;
    if (spent < kWallpaperPause) s_.clock.Sleep(kWallpaperPause - spent);
    s_.files.DeleteFile(staging);
}

}  // namespace pt
