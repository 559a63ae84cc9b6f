// The wallpaper of sway and the compositors that take its commands: "output * bg", sent
// with swaymsg, started with an argument vector (never through a shell).
#pragma once

#include <QStringList>
#include <optional>

#include "platform/qt/desktop/WallpaperSetter.h"

namespace pt::qt {

// The arguments of swaymsg: output * bg FILE center|tile|stretch. sway reads the joined
// command with its own quoting and then expands the file name as a shell word, so the
// file goes as a single-quoted word inside double quotes, which both leave as it is.
// Nothing when the path holds what that form cannot carry: a quote, a backslash, "$",
// a control character or two spaces in a row. None given is centred: sway keeps no
// placement of its own.
std::optional<QStringList> SwayArguments(const std::string& file, Placement placement);

class SwayWallpaper : public WallpaperSetter {
public:
    std::string Name() const override { return "sway"; }
    // swaybg reads PNG in every build, bitmaps only in some.
    FileForm Form() const override { return FileForm::kPng; }
    // Runs swaymsg (found on PATH) and waits at most ten seconds; accepted when it ends
    // with status 0.
    SetterAnswer Set(const std::string& file, Placement placement) override;
};

}  // namespace pt::qt
