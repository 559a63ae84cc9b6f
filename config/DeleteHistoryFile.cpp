#include "DeleteHistoryFile.h"

#include "RuntimeError.h"
#include "SystemNames.h"
#include "Text.h"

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
