// The small emblem that both configuration windows show, and the application icon drawn
// from it.
#pragma once

#include <QIcon>

class QWidget;

namespace pt::qt {

// Adds the emblem's rectangles to `parent`, its white rectangle's top-left corner at
// (left, top) twips: the white rectangle (element 3, 975 × 1095, with a border), then the
// orange (element 6), red (5) and green (4) ones of 495 × 615, each 120 twips right of
// and below the one before, filled and borderless. Later ones lie over earlier ones.
// Their object names are "Shape1_3" to "Shape1_6"; they take no input.
void AddEmblem(QWidget* parent, int left, int top, double dpi);

// The emblem as an icon, for the windows and the task bar.
QIcon EmblemIcon();

}  // namespace pt::qt
