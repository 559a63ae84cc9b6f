// The configuration tool's part of the settings module: clearing the display history.
#pragma once

#include "shared/services/FileSystem.h"

namespace pt {

// Deletes the display history "Paneltrove.db" in the program folder (the folder, a
// separator, the name: a second separator after a root). No file there is no failure:
// there is nothing to clear. A file that stays (read-only, locked, no permission) raises
// the RuntimeError of the deletion, with its description; the file is left in place.
void DeleteHistoryFile(FileSystem& files);

}  // namespace pt
