// The changer's start-up window, described once for both builds. Its timer StartTimer is
// not drawn and so not here.
#pragma once

#include "shared/SystemNames.h"
#include "shared/WindowLayout.h"

namespace pt {

// The emblem on the left: the white card, then the orange, red and green rectangles.
inline constexpr ShapeElement kStartUpEmblem[] = {
    {3, {0, 0, 1695, 1815}, Rgb{255, 255, 255}, Border::Plain},
    {0, {120, 120, 1215, 1335}, Rgb{192, 64, 0}},
    {1, {240, 240, 1215, 1335}, Rgb{192, 0, 0}},
    {2, {360, 360, 1215, 1335}, Rgb{0, 128, 0}},
};

// From the bottom up: the frame hides Shape2, Text3 lies above the frame and Text2 in it.
// None takes the focus.
inline constexpr ControlLayout kPaneltroveFormControls[] = {
    {.name = "Shape1",
     .kind = ControlKind::Shapes,
     .at = {0, 120, 1695, 1815},
     .elements = kStartUpEmblem},
    {.name = "Shape2",
     .kind = ControlKind::Shape,
     .at = {2040, 120, 615, 615},
     .border = Border::Plain},
    {.name = "Label1",
     .kind = ControlKind::Label,
     .at = {0, 2040, 2895, 255},
     .caption = "(C) Paneltrove プロジェクト"},
    {.name = "Frame1",
     .kind = ControlKind::Frame,
     .at = {1800, 120, 1095, 1815},
     .border = Border::Plain},
    {.name = "Text2",
     .kind = ControlKind::TextBox,
     .at = {360, 360, 612, 264},
     .caption = "Text2",
     .container = "Frame1"},
    {.name = "Text3",
     .kind = ControlKind::TextBlock,
     .at = {1920, 360, 855, 1455},
     .caption = "Panel\r\nTrove\r\n\r\n\r\n\r\n\r\nver." PT_VERSION_TEXT "\r\n",
     .face = {kMinchoFace, 9.75}},
    {.name = "TmpImageBox", .kind = ControlKind::Image, .at = {3360, 120, 5655, 2055}},
};

// Sizable, where the system puts it; the standard face of the Japanese desktop.
inline constexpr WindowLayout kPaneltroveFormLayout{
    .name = "PaneltroveForm",
    .title = kChangerTitle,
    .clientWidth = 2940,
    .clientHeight = 2250,
    .face = {kGothicFace, 9},
    .controls = kPaneltroveFormControls,
};

}  // namespace pt
