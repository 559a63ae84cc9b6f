// The Japanese faces that the windows name, mapped to fonts found on Linux.
#pragma once

namespace pt::qt {

// Adds the font aliases shipped with the programs to fontconfig's configuration. Call it
// before the QApplication is made. Returns false when fontconfig refused them (the
// windows then fall back to the desktop's own fonts).
bool LoadFontAliases();

}  // namespace pt::qt
