// The Wall module's wallpaper change: the picture picked turned into the wallpaper.
#include "changer/Wall.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "changer/EachMonitor.h"
#include "changer/PictureLimits.h"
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
// refused; a link is removed as itself, and its attributes are never set (the object
// refuses to set them: they would be those of what it points to).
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
// replaced in one step, monitors' own bitmaps, and staging copies (a read-only one would refuse
// every later copy onto its name); and links to nothing under the program's own names (the
// bitmap, the history, and those above), which the listing leaves out. `keep`, this run's
// own, stays.
void RemoveLeftovers(FileSystem& files, GetAttr& attr, const std::string& programFolder,
                     const std::string& keep) {
    for (const DirEntry& e : files.List(JoinPath(programFolder, "*")).entries) {
        if (e.attributes & kAttrDirectory || JoinPath(programFolder, e.name) == keep) continue;
        if (IsTemporaryFileName(e.name) || IsStagingName(e.name) || IsMonitorBitmapName(e.name)) {
            RemoveLeftover(files, attr, JoinPath(programFolder, e.name));
        }
    }
    for (const std::string& name : files.DanglingLinks(programFolder)) {
        if (IsTemporaryFileName(name) || IsStagingName(name) || IsMonitorBitmapName(name) ||
            name == kBitmapFileName || name == kHistoryFileName || name == kBackgroundFileName) {
            try {
                files.DeleteFile(JoinPath(programFolder, name));
            } catch (const RuntimeError&) {
            }
        }
    }
}

}  // namespace

// Gives a file (the bitmap a conversion is about to replace, the history) a second,
// temporary name, so that putting the new one in place only drops a name: the old one's
// room on the disk is given back when that name is deleted, inside the pause. The name,
// or empty text when there was no such file or the file system keeps no second names. A
// run killed before the pause leaves it to the next run's clean-up of temporary files.
std::string Wall::KeepAside(const std::string& file) {
    const std::string name =
        JoinPath(s_.files.ProgramFolder(), TemporaryFileName(TemporaryNumber()));
    return s_.files.LinkFile(file, name) ? name : std::string();
}

// Deleted as it stands: its attributes are the history's own, which stay as they are.
void Wall::DropOldHistory() {
    if (oldHistory_.empty()) return;
    try {
        s_.files.DeleteFile(oldHistory_);
    } catch (const RuntimeError&) {
    }
    oldHistory_.clear();
}

void Wall::ChangeWallpaper() {
    if (s_.monitors != nullptr && s_.monitorPictures != nullptr &&
        s_.conf.GetEachMonitor() == "1") {
        const std::vector<MonitorArea> monitors = ServingOrder(s_.monitors->List());
        if (monitors.size() > 1) return ChangeEachMonitor(monitors);
    }
    std::string picture = SelectNextPicture();
    const std::string programFolder = s_.files.ProgramFolder();
    std::string output = JoinPath(programFolder, kBitmapFileName);

    // The staging step, under the run lock: what earlier runs left goes first.
    RemoveLeftovers(s_.files, s_.attr, programFolder, oldHistory_);
    std::string staging, keptAside;
    const std::optional<std::int16_t> status = MakeBitmap(picture, output, &keptAside, staging);

    if (status.value_or(0) != 0) {
        // The bitmap stayed: only its second name goes (its attributes are left as they
        // are; a read-only one is the next run's to remove).
        try {
            if (!keptAside.empty()) s_.files.DeleteFile(keptAside);
        } catch (const RuntimeError&) {
        }
        DropOldHistory();
        ShowLoadFailure(picture, *status);
        return;
    }

    const std::string mode = s_.conf.GetTileMode();
    s_.regApi.ApplyWallpaper(mode, output);
    // The pause: the old bitmap's and the old history's room is given back first, then
    // what remains is waited.
    const std::uint32_t pauseStart = s_.clock.Milliseconds();
    if (!keptAside.empty()) RemoveLeftover(s_.files, s_.attr, keptAside);
    DropOldHistory();
    const std::uint32_t spent = s_.clock.Milliseconds() - pauseStart;
    if (spent < kWallpaperPause) s_.clock.Sleep(kWallpaperPause - spent);
    s_.files.DeleteFile(staging);
}

void Wall::ChangeEachMonitor(const std::vector<MonitorArea>& monitors) {
    std::vector<ScreenRect> rects;
    for (const MonitorArea& m : monitors) rects.push_back(m.rect);
    const std::vector<std::string> pictures = SelectNextPictures(rects);
    const std::string programFolder = s_.files.ProgramFolder();
    const std::string output = JoinPath(programFolder, kBitmapFileName);

    RemoveLeftovers(s_.files, s_.attr, programFolder, oldHistory_);
    std::vector<std::string> bitmaps;
    const auto removeBitmaps = [&] {
        for (const std::string& b : bitmaps) RemoveLeftover(s_.files, s_.attr, b);
    };
    for (std::size_t k = 0; k < monitors.size(); ++k) {
        // A failed selection returns fewer pictures: the first missing one fails its copy
        // as the one picture of a run does.
        const std::string picture = k < pictures.size() ? pictures[k] : std::string();
        bitmaps.push_back(JoinPath(programFolder, MonitorBitmapName(k + 1)));
        std::string staging;
        std::optional<std::int16_t> status;
        try {
            status = MakeBitmap(picture, bitmaps.back(), nullptr, staging);
        } catch (...) {
            removeBitmaps();
            throw;
        }
        s_.files.DeleteFile(staging);
        if (status.value_or(0) != 0) {
            removeBitmaps();
            DropOldHistory();
            ShowLoadFailure(picture, *status);
            return;
        }
    }

    try {
        ComposeMonitors(*s_.monitorPictures, monitors, bitmaps, s_.conf.GetTileMode(), output);
    } catch (...) {
        removeBitmaps();
        throw;
    }
    s_.regApi.ApplyComposedWallpaper(output);
    const std::uint32_t pauseStart = s_.clock.Milliseconds();
    removeBitmaps();
    DropOldHistory();
    const std::uint32_t spent = s_.clock.Milliseconds() - pauseStart;
    if (spent < kWallpaperPause) s_.clock.Sleep(kWallpaperPause - spent);
}

std::optional<std::int16_t> Wall::MakeBitmap(const std::string& picture, std::string output,
                                             std::string* keptAside, std::string& staging) {
    const std::string programFolder = s_.files.ProgramFolder();
    const std::string extension = UpperCase(LastChars(picture, 4));
    staging = JoinPath(programFolder, std::string(kStagingPrefix) + extension);
    // A copy that fails takes its partial target with it.
    try {
        s_.attr.CopyFileOver(picture, staging, MaxPictureBytes(extension));
    } catch (...) {
        RemoveLeftover(s_.files, s_.attr, staging);
        throw;
    }
    s_.attr.SetPathAttributes(staging, kAttrNormal);

    // A bitmap picture is copied into the bitmap itself, which frees its room at once.
    if (keptAside != nullptr && extension != ".BMP") {
        *keptAside = KeepAside(output);
    }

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
            // A picture that the converter found damaged in its pixels goes to no other
            // loader, which might fill in what it lacks.
            status = *status == kConverterFoundDamage
                         ? s_.imgApi.RefuseDamagedPicture()
                         : s_.imgApi.ConvertPictureToBitmap(s_.imageBox, staging, output);
        }
        if (status.value_or(0) == 0) break;
    }
    return status;
}

void Wall::ShowLoadFailure(const std::string& picture, std::int16_t status) {
    s_.outcome.Failed(RunEnd::kLoadFailed);
    s_.messages.Show("Failed to load " + picture + " (CODE:" + SignedNumberText(status) + " " +
                         s_.imgApi.GetLastErrorDescription() + ")",
                     kChangerTitle);
}

}  // namespace pt
