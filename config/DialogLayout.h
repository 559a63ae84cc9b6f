// The folder chooser, described once for both builds.
#pragma once

#include "config/EmblemLayout.h"
#include "shared/WindowLayout.h"

namespace pt {

inline constexpr ControlLayout kDialogControls[] = {
    {.name = "OKButton",
     .kind = ControlKind::PushButton,
     .at = {3720, 2160, 1215, 375},
     .caption = "OK",
     .tabIndex = 0,
     .tabStop = true},
    {.name = "CancelButton",
     .kind = ControlKind::PushButton,
     .at = {3720, 2640, 1215, 375},
     .caption = "CANCEL",
     .tabIndex = 1,
     .tabStop = true},
    {.name = "Drive_list",
     .kind = ControlKind::DriveList,
     .at = {120, 120, 4815, 300},
     .face = {kMinchoFace, 9},
     .tabIndex = 2,
     .tabStop = true},
    {.name = "Dir_list",
     .kind = ControlKind::FolderList,
     .at = {120, 480, 3495, 2610},
     .face = {kMinchoFace, 9},
     .tabIndex = 3,
     .tabStop = true},
    {.name = "Shape1",
     .kind = ControlKind::Shapes,
     .at = {3840, 720, kEmblemWidth, kEmblemHeight},
     .elements = kEmblem},
};

// A fixed dialog at a fixed place on the screen (kept inside its work area), the focus on
// OKButton; the buttons in the window's face, the standard one of the Japanese desktop.
inline constexpr WindowLayout kDialogLayout{
    .name = "Dialog",
    .title = "ディレクトリの選択",
    .clientWidth = 5040,
    .clientHeight = 3195,
    .face = {kGothicFace, 9},
    .controls = kDialogControls,
    .position = Twips{2760, 3750, 0, 0},
};

}  // namespace pt
