// The wallpaper change: which picture comes next, and turning it into the wallpaper.
#pragma once

#include <string>

#include "DirListing.h"
#include "Random.h"
#include "Recursive.h"
#include "WallConf.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"

namespace pt {

inline constexpr const char* kHistoryFileName = "Paneltrove.db";
inline constexpr const char* kNeverShown = "00000000000000";

class Wall {
public:
    struct Services {
        Recursive& scanner;
        WallConf& conf;
        DirListing& listing;
        FileSystem& files;
        MessageBox& messages;
        Clock& clock;
        Random& random;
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

private:
    Services s_;
};

}  // namespace pt
