#include "platform/qt/windows/Fonts.h"

#include <fontconfig/fontconfig.h>

#include "platform/qt/windows/FontAliases.h"  // generated from packaging/fontconfig: kFontAliases

namespace pt::qt {

bool LoadFontAliases() {
    FcConfig* config = FcConfigGetCurrent();
    if (!config) return false;
    return FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontAliases),
                                          FcTrue) == FcTrue;
}

}  // namespace pt::qt
