// The wallpaper change: which picture comes next, and turning it into the wallpaper.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "changer/Converters.h"
#include "changer/GetAttr.h"
#include "changer/HistoryIndex.h"
#include "changer/ImgAPI.h"
#include "changer/Recursive.h"
#include "changer/RegAPI.h"
#include "changer/RunOutcome.h"
#include "changer/WallpaperChange.h"
#include "shared/DirListing.h"
#include "shared/Random.h"
#include "shared/SystemNames.h"
#include "shared/WallConf.h"
#include "shared/services/Clock.h"
#include "shared/services/FileSystem.h"
#include "shared/services/MessageBox.h"
#include "shared/services/Monitors.h"

namespace pt {

inline constexpr std::uint32_t kWallpaperPause = 2000;  // milliseconds

class Wall : public WallpaperChange {
public:
    struct Services {
        Recursive& scanner;
        WallConf& conf;
        DirListing& listing;
        FileSystem& files;
        MessageBox& messages;
        Clock& clock;
        Random& random;
        GetAttr& attr;
        Converters& converters;
        ImgAPI& imgApi;
        ImageBox& imageBox;  // the start-up window's TmpImageBox
        RegAPI& regApi;
        RunOutcome& outcome;  // how the run ended, recorded with each box
        // The monitors and their pictures, for a picture of its own on each monitor; none:
        // one picture for every monitor, whatever the setting says.
        Monitors* monitors = nullptr;
        MonitorPictures* monitorPictures = nullptr;
    };

    explicit Wall(const Services& services) : s_(services) {}
    Wall(const Wall&) = delete;
    Wall& operator=(const Wall&) = delete;

    // Lists every picture under the source folder, joins the list with the display
    // history, shuffles, takes the picture shown longest ago, stamps it with the current
    // time, writes the history anew (the old one keeps a second, temporary name until the
    // change's pause deletes it) and returns the picture's path. A run-time error is
    // reported ("Error: " and its description) and the path held at that moment (empty
    // before the pick) is returned. "File Error" and "No Image file(supported) found" end
    // the program.
    std::string SelectNextPicture();

    // The same with one picture for each monitor (their rectangles, in the order they are
    // served): each is the one the pick above would take among the pictures not yet taken,
    // or, of the first 32 of those in that order, the first whose shape suits the monitor;
    // all are stamped with the current time. With fewer pictures than monitors the picks
    // come round again in the same order; with one monitor or none it is the pick above.
    // Errors as above: the picks made by then are returned.
    std::vector<std::string> SelectNextPictures(const std::vector<ScreenRect>& monitors);

    // One wallpaper change: what killed runs left in the program folder (temporary files,
    // staging copies, read-only ones too) is removed, the next picture is copied to the
    // staging file beside the program (a failed copy leaves no partial one) and turned
    // into Paneltrove.bmp (a bitmap is copied; a GIF goes to fGif2Bmp, every other
    // picture to autoconv; a PNG, JPG or GIF that they reject to the picture conversion),
    // in up to three attempts; the bitmap that a converter replaces keeps a second,
    // temporary name meanwhile. Then the placement mode and the wallpaper are applied,
    // and after a pause of two seconds, in which that second name is deleted first, the
    // staging file goes.
    // After three failed attempts one message box says so and nothing else changes.
    // With the EachMonitor setting "1" and more than one monitor, each monitor gets its own
    // picture (SelectNextPictures), each made into a bitmap of its own as above, and
    // Paneltrove.bmp is composed of them over all monitors and set tiled from the screen's
    // origin; a failure on any picture ends in its failure box and changes nothing.
    // Raises every run-time error of the steps (copy, attributes, a missing converter).
    void ChangeWallpaper() override;

private:
    // A row of the picture table: the path's place in the scanner's list and a view of
    // its stamp (one that the history gave, or the never-shown or current stamp), so that
    // a row is small and shuffling moves no text.
    struct PictureRow {
        const char* stamp;
        std::uint32_t stampLength;
        std::uint32_t path;
        std::string_view Stamp() const { return {stamp, stampLength}; }
    };

    // The selection with one pick (no monitors given) or one a monitor.
    std::vector<std::string> SelectPictures(const std::vector<ScreenRect>& monitors);
    // The rows picked for the monitors, in the monitors' order.
    std::vector<std::size_t> RowsForMonitors(const std::vector<PictureRow>& table,
                                             const PathList& paths,
                                             const std::vector<ScreenRect>& monitors);
    // The change with a picture of its own on each of the monitors (more than one).
    void ChangeEachMonitor(const std::vector<MonitorArea>& monitors);
    // Copies the picture to the staging file and makes `output` of it in up to three
    // attempts, as ChangeWallpaper describes. The last attempt's status (unset or 0 is
    // success); the staging file's path in `staging`.
    // A bitmap being replaced keeps a second name meanwhile when `keptAside` is given (that
    // name, or empty text, goes there).
    std::optional<std::int16_t> MakeBitmap(const std::string& picture, std::string output,
                                           std::string* keptAside, std::string& staging);
    // The failure box of a picture that no attempt made into a bitmap.
    void ShowLoadFailure(const std::string& picture, std::int16_t status);

    // The steps of a selection, in the order a run takes them.
    // Scans the source folder; "File Error" or "No Image file(supported) found" end the
    // program, otherwise the number of pictures listed.
    std::size_t ScanSourceFolder();
    // The listed paths, in list order: the scanner's list itself.
    const PathList& ReadListedPaths(std::size_t count);
    // Hands the history's lines to the index as they are read; nothing when there is no
    // history file (only a file without the hidden and system attributes counts).
    void ReadHistory(const std::string& historyPath, HistoryIndex& history);
    // Each path with its stamp from the history, or the never-shown stamp.
    static std::vector<PictureRow> JoinWithHistory(const PathList& paths,
                                                   const HistoryIndex& history);
    // One draw per row: row i changes places with row floor(n × draw).
    void Shuffle(std::vector<PictureRow>& table);
    // The first row with the smallest stamp.
    static std::size_t OldestRow(const std::vector<PictureRow>& table);
    // The new history: path, TAB, stamp, CR LF, a line per row in table order, made a
    // piece at a time as the file takes it.
    static TextPieces HistoryText(const std::vector<PictureRow>& table, const PathList& paths);

    // Gives a file about to be replaced a second, temporary name (see Wall.cpp); the name,
    // or empty text. The history's second name, kept from its replacement to the pause,
    // is deleted by DropOldHistory.
    std::string KeepAside(const std::string& file);
    void DropOldHistory();

    Services s_;
    std::string oldHistory_;
};

}  // namespace pt
