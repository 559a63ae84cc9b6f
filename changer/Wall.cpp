#include "Wall.h"

#include <cmath>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "RuntimeError.h"
#include "Text.h"

namespace pt {

namespace {

struct PictureRow {
    std::string path;
    std::string stamp;
};

// The display history by path. Only lines above the first one with an empty path
// count, and where a path stands on several lines the first one wins: the same answers
// as a search of the lines from the top that stops at an empty path.
class HistoryIndex {
public:
    void Read(const std::vector<std::string>& lines) {
        bool ended = false;
        stamps_.reserve(lines.size());
        for (const std::string& line : lines) {
            const std::size_t tab = line.find('\t');
            if (tab == std::string::npos) throw RuntimeError(kInvalidArgument);
            if (ended) continue;
            if (tab == 0) {
                ended = true;
                continue;
            }
            stamps_.try_emplace(line.substr(0, tab), line.substr(tab + 1));
        }
    }

    // The stamp of the path, or empty text when the history has none.
    std::string_view Find(const std::string& path) const {
        auto it = stamps_.find(path);
        return it == stamps_.end() ? std::string_view() : std::string_view(it->second);
    }

private:
    std::unordered_map<std::string, std::string> stamps_;
};

}  // namespace

std::string Wall::SelectNextPicture() {
    std::string result;
    try {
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

        std::vector<PictureRow> table(static_cast<std::size_t>(n));

        // The history stays in place until the new one replaces it, so an error on the
        // way leaves the rotation state as it was.
        const std::string historyPath = JoinPath(s_.files.ProgramFolder(), kHistoryFileName);
        HistoryIndex history;
        if (s_.listing.NormalFilePresent(historyPath)) {
            history.Read(s_.files.ReadTextLines(historyPath));
        }

        for (PictureRow& row : table) {
            row.path = s_.scanner.ScanFolder("");
            row.stamp = history.Find(row.path);
            if (row.stamp.empty()) row.stamp = kNeverShown;
        }

        for (std::size_t i = 0; i < table.size(); ++i) {
            const double r = s_.random.Next();
            const auto j = static_cast<std::size_t>(std::floor(static_cast<double>(n) * r));
            std::swap(table[i], table[j]);
        }

        std::size_t best = 0;
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[best].stamp > table[i].stamp) best = i;
        }
        result = table[best].path;
        table[best].stamp = FormatStamp(s_.clock.Now());

        std::vector<std::string> lines;
        lines.reserve(table.size());
        for (PictureRow& row : table) {
            std::string line = std::move(row.path);
            line.push_back('\t');
            line.append(row.stamp);
            lines.push_back(std::move(line));
        }
        s_.files.ReplaceTextFile(historyPath, lines);
    } catch (const RuntimeError& e) {
        s_.messages.Show("Error: " + e.description(), kChangerTitle);
    }
    return result;
}

}  // namespace pt
