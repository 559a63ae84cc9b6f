// The Windows file system: the directory listing over FindFirstFileW/FindNextFileW with the
// real attribute bits, text files in the ANSI code page, the folder of the running program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/RuntimeError.h"
#include "shared/services/FileSystem.h"

namespace pt::win32 {

class Win32Api;
class Kernel32;

// Makes a new, empty temporary file named by TemporaryFileName in `folder` (ANSI text,
// with or without a final separator) and opens it for writing; its ANSI path goes to
// `path`. Returns the file's handle (a HANDLE); raises a RuntimeError when no file can be
// made there.
void* CreateTemporaryFile(Kernel32& k, const std::string& folder, std::string& path);

// Puts `bytes` in place of the file at `path` (UTF-8, converted to the ANSI code page) in one step:
// a temporary file (CreateTemporaryFile) beside it, written, flushed and moved over it with
// MoveFileExA (replace, write through). A read-only target is refused with the permission-denied
// error, as Windows refuses to move a file over one. Raises a RuntimeError on failure
// (`missing` for an error that names no known cause); the target then keeps its content
// and no temporary file is left.
void ReplaceFileBytes(Kernel32& k, const std::string& path, std::string_view bytes,
                      std::int32_t missing = kFileNotFound);

class Win32FileSystem : public FileSystem {
public:
    explicit Win32FileSystem(Win32Api& api) : api_(api) {}

    // Names are matched as FindFirstFileW matches them (letter case ignored). A folder
    // that does not exist, or a path that is not one, gives no entries; the folder's
    // identity is not known on this platform. A pattern that the ANSI code page cannot
    // hold exactly raises the bad-file-name error; a name it cannot hold exactly is left
    // out (a folder too), as the rest of the system passes paths in that code page.
    DirectoryContents List(const std::string& pattern) override;
    // Straight from FindNextFileW.
    void ListEach(const std::string& pattern, ListingVisitor& visitor) override;
    bool ListsConcurrently() const override { return true; }
    // The file's text is in the ANSI code page; it comes back as UTF-8, a piece of whole
    // lines at a time.
    void ReadTextFileInPieces(const std::string& path, const TextSink& take) override;
    // Writes the text in the ANSI code page, each piece turned into it as it comes, to a
    // temporary file (CreateTemporaryFile) in the destination's folder, flushes it and
    // moves it over `path` with MoveFileExA (replace existing, write through). A read-only
    // file at `path` raises the permission-denied error (also where Wine run as root would
    // replace it) before anything is written; text that the code page cannot hold raises
    // the bad-file-name error, and the temporary file goes.
    void ReplaceTextFileInPieces(const std::string& path, const TextPieces& pieces) override;
    void DeleteFile(const std::string& path) override;
    bool LinkFile(const std::string& path, const std::string& link) override;
    // The folder of the running program's module (GetModuleFileNameA).
    std::string ProgramFolder() override;
    std::string CurrentFolder() override;
    // GetWindowsDirectoryA with a buffer of 256 characters: its first n characters, or empty
    // text when the call fails (n = 0) or the buffer was too small (n of 256 or more).
    std::string WindowsDirectory() override;

private:
    Win32Api& api_;
};

}  // namespace pt::win32
