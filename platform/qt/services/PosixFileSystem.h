// The Linux file system: POSIX directory reading and text files, the per-user data folder
// as the program folder, the Pictures folder for the Windows directory.
#pragma once

#include "shared/services/FileSystem.h"

namespace pt::qt {

// Attribute bits of an entry on Linux: hidden = the name starts with "."; system =
// neither a regular file nor a folder (after following a link; a dangling link too);
// read-only = no owner write bit; folder = a folder or a link to one.
std::int32_t AttributesOf(std::string_view name, mode_t mode);

class PosixFileSystem : public FileSystem {
public:
    // Folders and regular files only, links followed; names matched by fnmatch (letter
    // case counts). See FileSystem::List for what is left out.
    DirectoryContents List(const std::string& pattern) override;
    // Straight from the directory reads.
    void ListEach(const std::string& pattern, ListingVisitor& visitor) override;
    void ReadTextFileInPieces(const std::string& path, const TextSink& take) override;
    void ReplaceTextFileInPieces(const std::string& path, const TextPieces& pieces) override;
    void DeleteFile(const std::string& path) override;
    bool LinkFile(const std::string& path, const std::string& link) override;
    // $XDG_DATA_HOME/Paneltrove (by default ~/.local/share/Paneltrove), made on first use.
    std::string ProgramFolder() override;
    std::string CurrentFolder() override;
    // The user's Pictures folder.
    std::string WindowsDirectory() override;

private:
    std::string programFolder_;
};

}  // namespace pt::qt
