// The wallpaper change: which picture comes next, and turning it into the wallpaper.
#pragma once

#include <string>

#include "Converters.h"
#include "DirListing.h"
#include "GetAttr.h"
#include "ImgAPI.h"
#include "Random.h"
#include "Recursive.h"
#include "RegAPI.h"
#include "WallConf.h"
#include "WallpaperChange.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"

namespace pt {

inline constexpr const char* kHistoryFileName = "Paneltrove.db";
inline constexpr const char* kNeverShown = "00000000000000";
inline constexpr const char* kBitmapFileName = "Paneltrove.bmp";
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
    };

    explicit Wall(const Services& services) : s_(services) {}
    Wall(const Wall&) = delete;
    Wall& operator=(const Wall&) = delete;

    // Lists every picture under the source folder, joins the list with the display
    // history, shuffles, takes the picture shown longest ago, stamps it with the current
    // time, writes the history anew and returns the picture's path. A run-time error is
    // reported ("Error: " and its description) and the path held at that moment (empty
    // before the pick) is returned. "File Error" and "No Image file(supported) found" end
    // the program.
    std::string SelectNextPicture();

    // One wallpaper change: what killed runs left in the program folder (temporary files,
    // staging copies, read-only ones too) is removed, the next picture is copied to the
    // staging file beside the program (a failed copy leaves no partial one) and turned
    // into Paneltrove.bmp (a bitmap is copied; a GIF goes to fGif2Bmp, every other
    // picture to autoconv; a PNG, JPG or GIF that they reject to the picture conversion),
    // in up to three attempts. Then the placement mode and the
    // wallpaper are applied, and after a pause of two seconds the staging file goes.
    // After three failed attempts one message box says so and nothing else changes.
    // Raises every run-time error of the steps (copy, attributes, a missing converter).
    void ChangeWallpaper() override;

private:
    Services s_;
};

}  // namespace pt
