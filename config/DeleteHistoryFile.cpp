#include "config/DeleteHistoryFile.h"

#include "shared/RuntimeError.h"
#include "shared/SystemNames.h"
#include "shared/Text.h"

namespace pt {

void DeleteHistoryFile(FileSystem& files) {
    const std::string path = JoinPath(files.ProgramFolder(), kHistoryFileName);
    try {
        files.DeleteFile(path);
    } catch (const RuntimeError& e) {
        if (e.number() == kFileNotFound || e.number() == kPathNotFound) return;
        throw;
    }
}

}  // namespace pt
