// The Linux file system: POSIX directory reading and text files, the per-user data folder
// as the program folder, the Pictures folder for the Windows directory.
#pragma once

#include "shared/services/FileSystem.h"

namespace pt::qt {

// Attribute bits of an entry on Linux: hidden = the name starts with "."; system =
// neither a regular file nor a folder (after following a link; a dangling link too);
// read-only = no owner write bit; folder = a folder or a link to one.
std::int32_t AttributesOf(std::string_view name, mode_t mode);

// Makes a new file, open for writing, under a temporary name (TemporaryFileName) in
// `folder`, with the permission bits `mode` (less the umask): never an entry that is
// there already, and never through a link (O_CREAT | O_EXCL | O_NOFOLLOW), so that a
// file put in place of another by renaming it over the name replaces a link itself
// rather than what it points to. Its descriptor; `path` is set to its path. Raises a
// RuntimeError when no such file can be made (a folder that is not there: the
// path-not-found error).
int CreateTemporaryFile(const std::string& folder, std::string& path, mode_t mode);

// The folder part of a path ("." for a bare name, "/" for a name in the root).
std::string FolderOf(const std::string& path);

class PosixFileSystem : public FileSystem {
public:
    // Folders and regular files only, links followed; names matched by fnmatch (letter
    // case counts). See FileSystem::List for what is left out.
    DirectoryContents List(const std::string& pattern) override;
    // Straight from the directory reads.
    void ListEach(const std::string& pattern, ListingVisitor& visitor) override;
    bool ListsConcurrently() const override { return true; }
    // Symbolic links whose target stat cannot find.
    std::vector<std::string> DanglingLinks(const std::string& folder) override;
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
