// The small emblem that both windows of the configuration tool show (a control array of
// rectangles, elements 3 to 6), and that the application icon is drawn from.
#pragma once

#include "shared/WindowLayout.h"

namespace pt {

// From the bottom up, relative to the emblem's corner: the white card with a border, then
// the orange, red and green rectangles, each 120 twips right of and below the one before.
inline constexpr ShapeElement kEmblem[] = {
    {3, {0, 0, 975, 1095}, Rgb{255, 255, 255}, Border::Plain},
    {6, {120, 120, 495, 615}, Rgb{192, 64, 0}},
    {5, {240, 240, 495, 615}, Rgb{192, 0, 0}},
    {4, {360, 360, 495, 615}, Rgb{0, 128, 0}},
};

// The emblem's size in twips.
inline constexpr int kEmblemWidth = 975;
inline constexpr int kEmblemHeight = 1095;

}  // namespace pt
