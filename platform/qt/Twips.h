// Window geometry in twips (1/1440 inch) turned into the pixels of a screen.
#pragma once

#include <cmath>

namespace pt::posix {

// pixels = twips × dpi / 1440, to the nearest pixel (1440 twips at 96 dpi give 96 pixels).
inline int TwipsToPixels(int twips, double dpi) {
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

}  // namespace pt::posix
