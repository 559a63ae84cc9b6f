#include "Wall.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "HistoryIndex.h"
#include "RuntimeError.h"
#include "Text.h"

namespace pt {

namespace {

// A row of the picture table: views into the run's own texts (the listed paths, the
// history, the new stamp), so that shuffling moves no text.
struct PictureRow {
    std::string_view path;
    std::string_view stamp;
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

        const auto count = static_cast<std::size_t>(n);

        // The history stays in place until the new one replaces it, so an error on the
        // way leaves the rotation state as it was.
        const std::string historyPath = JoinPath(s_.files.ProgramFolder(), kHistoryFileName);
        std::string historyText;
        HistoryIndex history;
        if (s_.listing.NormalFilePresent(historyPath)) {
            historyText = s_.files.ReadTextFile(historyPath);
            history.Read(historyText);
        }

        // The listed paths, read back in list order into one text.
        std::string listed;
        std::vector<std::size_t> ends(count);
        for (std::size_t r = 0; r < count; ++r) {
            listed += s_.scanner.ScanFolder("");
            ends[r] = listed.size();
        }
        std::vector<std::string_view> paths(count);
        for (std::size_t r = 0, start = 0; r < count; start = ends[r++]) {
            paths[r] = std::string_view(listed).substr(start, ends[r] - start);
        }

        const std::vector<std::string_view> stamps = history.FindAll(paths);
        std::vector<PictureRow> table(count);
        for (std::size_t r = 0; r < count; ++r) {
            table[r] = {paths[r], stamps[r].empty() ? std::string_view(kNeverShown) : stamps[r]};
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
        const std::string now = FormatStamp(s_.clock.Now());
        table[best].stamp = now;

        std::size_t size = 0;
        for (const PictureRow& row : table) size += row.path.size() + row.stamp.size() + 3;
        std::string text;
        text.reserve(size);
        for (const PictureRow& row : table) {
            text.append(row.path);
            text.push_back('\t');
            text.append(row.stamp);
            text.append("\r\n");
        }
        s_.files.ReplaceTextFile(historyPath, text);
    } catch (const RuntimeError& e) {
        s_.messages.Show("Error: " + e.description(), kChangerTitle);
    }
    return result;
}

void Wall::ChangeWallpaper() {
    std::string picture = SelectNextPicture();
    const std::string programFolder = s_.files.ProgramFolder();
    std::string output = JoinPath(programFolder, kBitmapFileName);
    const std::string extension = UpperCase(LastChars(picture, 4));
    std::string staging = JoinPath(programFolder, std::string("Paneltrove") + "Next" + extension);

    s_.attr.CopyFileOver(picture, staging);
    s_.attr.SetPathAttributes(staging, kAttrNormal);

    // The status starts unset, which counts as success.
    std::optional<std::int16_t> status;
    const bool hasFallback = extension == ".PNG" || extension == ".JPG" || extension == ".GIF";
    for (int attempt = 0; attempt < 3; ++attempt) {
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
        s_.messages.Show("Failed to load " + picture + " (CODE:" + SignedNumberText(*status) + " " +
                             s_.imgApi.GetLastErrorDescription() + ")",
                         kChangerTitle);
        return;
    }

    const std::string mode = s_.conf.GetTileMode();
    s_.regApi.ApplyWallpaper(mode, output);
    s_.clock.Sleep(kWallpaperPause);
    s_.files.DeleteFile(staging);
}

}  // namespace pt
