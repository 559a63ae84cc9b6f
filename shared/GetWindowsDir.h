// The Windows directory, the default source folder.
#pragma once

#include <string>

#include "shared/services/FileSystem.h"

namespace pt {

// The Windows directory as the platform reports it; empty text when it cannot tell.
inline std::string GetWindowsDir(FileSystem& files) {
    return files.WindowsDirectory();
}

}  // namespace pt
