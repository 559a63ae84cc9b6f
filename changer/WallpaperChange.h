// One wallpaper change, the body of the changer's run.
#pragma once

namespace pt {

class WallpaperChange {
public:
    virtual ~WallpaperChange() = default;
    // Changes the wallpaper once. Reports what it handles itself; raises a RuntimeError
    // for anything else; may end the program (ProgramEnd) from inside.
    virtual void ChangeWallpaper() = 0;
};

}  // namespace pt
