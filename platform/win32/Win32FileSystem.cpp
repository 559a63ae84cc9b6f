#include "platform/win32/Win32FileSystem.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Errors.h"
#include "platform/win32/Win32Text.h"
#include "shared/TemporaryFiles.h"

namespace pt::win32 {

namespace {

constexpr std::uint32_t kWindowsDirBuffer = 256;

class FindHandle {
public:
    FindHandle(Kernel32& k, HANDLE h) : k_(k), h_(h) {}
    ~FindHandle() { k_.FindClose(h_); }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

private:
    Kernel32& k_;
    HANDLE h_;
};

class FileHandle {
public:
    FileHandle(Kernel32& k, HANDLE h) : k_(k), h_(h) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return h_; }
    // Closes the handle; false (with the last error set) when closing failed.
    bool Close() {
        if (h_ == INVALID_HANDLE_VALUE) return true;
        const BOOL ok = k_.CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok != FALSE;
    }

private:
    Kernel32& k_;
    HANDLE h_;
};

bool IsDotName(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// The folder part of a path with its separator ("." for a bare name).
std::string FolderOf(const std::string& path) {
    const std::size_t sep = path.find_last_of("\\/");
    if (sep != std::string::npos) return path.substr(0, sep + 1);
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    return ".";
}

}  // namespace

void* CreateTemporaryFile(Kernel32& k, const std::string& folder, std::string& path) {
    std::string base = folder;
    if (!base.empty() && base.back() != '\\' && base.back() != '/' && base.back() != ':') {
        base += '\\';
    }
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        path = base + TemporaryFileName(TemporaryNumber());
        const HANDLE h = k.CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        const DWORD err = k.GetLastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) {
            throw ErrorFromWin32(err, kPathNotFound);
        }
    }
    throw RuntimeError(kFileAlreadyExists);
}

DirectoryContents Win32FileSystem::List(const std::string& pattern) {
    return ListThroughEach(pattern);
}

void Win32FileSystem::ListEach(const std::string& pattern, ListingVisitor& visitor) {
    Kernel32& k = api_.kernel32;
    // A pattern that the code page cannot hold is refused, as by every "A" function.
    AnsiFromUtf8(k, pattern);
    // What an entry's full path takes in the code page before its name: the ANSI
    // functions open no path of MAX_PATH characters or more.
    const std::size_t folderBytes = AnsiFromUtf8(k, FolderOf(pattern)).size();
    std::wstring query = WideFromUtf8(k, pattern);
    // An empty last part matches every name.
    if (query.empty() || query.back() == L'\\' || query.back() == L'/' || query.back() == L':') {
        query += L'*';
    }
    WIN32_FIND_DATAW data;
    const HANDLE h = k.FindFirstFileW(query.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) {
        switch (const DWORD err = k.GetLastError()) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_NO_MORE_FILES:
            case ERROR_DIRECTORY:
                visitor.Enter({});  // nothing there, or nothing that matches: no entries
                return;
            default:
                throw ErrorFromWin32(err, kPathNotFound);
        }
    }
    FindHandle closer(k, h);
    if (!visitor.Enter({})) return;  // no folder identity here
    do {
        if (IsDotName(data.cFileName)) continue;
        // Listed with the wide functions, so that a name the code page cannot hold is
        // seen as it is and left out, rather than handed on as a look-alike or as "?".
        const std::optional<std::string> ansi = ExactAnsiFromWide(k, data.cFileName);
        if (!ansi || folderBytes + ansi->size() >= MAX_PATH) continue;
        const std::string name = Utf8FromWide(k, data.cFileName);
        if (!NameFitsHistory(name)) continue;
        visitor.Take(name, static_cast<std::int32_t>(data.dwFileAttributes));
    } while (k.FindNextFileW(h, &data));
    if (const DWORD err = k.GetLastError(); err != ERROR_NO_MORE_FILES) {
        throw ErrorFromWin32(err, kPathNotFound);
    }
}

void Win32FileSystem::ReadTextFileInPieces(const std::string& path, const TextSink& take) {
    Kernel32& k = api_.kernel32;
    const std::string name = AnsiFromUtf8(k, path);
    FileHandle file(k, k.CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) throw ErrorFromWin32(k.GetLastError());
    // Whole lines are converted and handed on; what follows the last line feed waits for
    // the next read. A line feed is never part of a character in an ANSI code page (the
    // second byte of a double-byte character is 0x40 or above).
    std::string buffer(1 << 20, '\0');
    std::size_t held = 0;  // bytes at the buffer's start not handed on yet
    for (;;) {
        if (held == buffer.size()) buffer.resize(buffer.size() * 2);
        DWORD n = 0;
        const DWORD room = static_cast<DWORD>(std::min<std::size_t>(buffer.size() - held, 1 << 30));
        if (!k.ReadFile(file.get(), buffer.data() + held, room, &n, nullptr)) {
            throw ErrorFromWin32(k.GetLastError());
        }
        if (n == 0) break;
        const std::size_t lf = std::string_view(buffer.data() + held, n).rfind('\n');
        const std::size_t filled = held + n;
        held = filled;
        if (lf == std::string_view::npos) continue;
        const std::size_t whole = filled - n + lf + 1;
        take(Utf8FromAnsi(k, std::string_view(buffer.data(), whole)));
        held = filled - whole;
        std::memmove(buffer.data(), buffer.data() + whole, held);
    }
    if (held > 0) take(Utf8FromAnsi(k, std::string_view(buffer).substr(0, held)));
}

namespace {

// Puts the bytes that `pieces` hands over in place of the file at `path`, as
// ReplaceFileBytes tells.
void ReplaceFileWithPieces(Kernel32& k, const std::string& path, const TextPieces& pieces,
                           std::int32_t missing) {
    // The folder is cut from the UTF-8 path: in the ANSI code page a separator byte can be
    // the second byte of a character.
    const std::string target = AnsiFromUtf8(k, path);
    const std::string folder = AnsiFromUtf8(k, FolderOf(path));
    // A read-only file is refused as Windows refuses to move a file over one, also where
    // the platform would let the process do so (Wine run as root).
    const DWORD existing = k.GetFileAttributesA(target.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY) &&
        !(existing & FILE_ATTRIBUTE_DIRECTORY)) {
        throw RuntimeError(kPermissionDenied);
    }

    std::string tempPath;
    const HANDLE made = CreateTemporaryFile(k, folder, tempPath);
    const char* temp = tempPath.c_str();
    auto fail = [&](DWORD err) {
        k.DeleteFileA(temp);
        throw ErrorFromWin32(err, missing);
    };
    {
        FileHandle file(k, made);
        try {
            for (std::string_view bytes = pieces(); !bytes.empty(); bytes = pieces()) {
                while (!bytes.empty()) {
                    const DWORD chunk =
                        static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
                    DWORD written = 0;
                    if (!k.WriteFile(file.get(), bytes.data(), chunk, &written, nullptr)) {
                        throw ErrorFromWin32(k.GetLastError(), missing);
                    }
                    bytes.remove_prefix(written);
                }
            }
            if (!k.FlushFileBuffers(file.get())) throw ErrorFromWin32(k.GetLastError(), missing);
        } catch (...) {
            file.Close();
            k.DeleteFileA(temp);
            throw;
        }
        if (!file.Close()) fail(k.GetLastError());
    }
    if (!k.MoveFileExA(temp, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fail(k.GetLastError());
    }
}

}  // namespace

void ReplaceFileBytes(Kernel32& k, const std::string& path, std::string_view bytes,
                      std::int32_t missing) {
    bool given = false;
    ReplaceFileWithPieces(
        k, path, [&]() { return std::exchange(given, true) ? std::string_view() : bytes; },
        missing);
}

void Win32FileSystem::ReplaceTextFileInPieces(const std::string& path, const TextPieces& pieces) {
    Kernel32& k = api_.kernel32;
    // Each piece is turned into the code page as it comes.
    std::string ansi;
    ReplaceFileWithPieces(
        k, path,
        [&]() -> std::string_view {
            const std::string_view piece = pieces();
            if (piece.empty()) return {};
            ansi = AnsiFromUtf8(k, piece);
            return ansi;
        },
        kFileNotFound);
}

void Win32FileSystem::DeleteFile(const std::string& path) {
    Kernel32& k = api_.kernel32;
    const std::string name = AnsiFromUtf8(k, path);
    if (!k.DeleteFileA(name.c_str())) throw ErrorFromWin32(k.GetLastError());
}

bool Win32FileSystem::LinkFile(const std::string& path, const std::string& link) {
    Kernel32& k = api_.kernel32;
    const std::string existing = AnsiFromUtf8(k, path);
    const std::string name = AnsiFromUtf8(k, link);
    return k.CreateHardLinkA(name.c_str(), existing.c_str(), nullptr) != FALSE;
}

std::string Win32FileSystem::ProgramFolder() {
    Kernel32& k = api_.kernel32;
    std::string buf(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = k.GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) throw ErrorFromWin32(k.GetLastError(), kPathNotFound);
        if (n < buf.size()) {
            buf.resize(n);
            break;
        }
        buf.resize(buf.size() * 2);
    }
    // Converted before it is cut: in a double-byte code page a backslash byte can be the
    // second half of a character.
    const std::string module = Utf8FromAnsi(k, buf);
    const std::size_t sep = module.rfind('\\');
    if (sep == std::string::npos) return module;
    // A root keeps its separator ("C:\").
    if (sep == 2 && module[1] == ':') return module.substr(0, 3);
    return module.substr(0, sep);
}

std::string Win32FileSystem::CurrentFolder() {
    Kernel32& k = api_.kernel32;
    std::string buf(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = k.GetCurrentDirectoryA(static_cast<DWORD>(buf.size()), buf.data());
        if (n == 0) throw ErrorFromWin32(k.GetLastError(), kPathNotFound);
        if (n < buf.size()) {
            buf.resize(n);
            return Utf8FromAnsi(k, buf);
        }
        buf.resize(n);  // n is the size needed, its terminator included
    }
}

std::string Win32FileSystem::WindowsDirectory() {
    Kernel32& k = api_.kernel32;
    char buf[kWindowsDirBuffer] = {};
    const UINT n = k.GetWindowsDirectoryA(buf, kWindowsDirBuffer);
    if (n == 0 || n >= kWindowsDirBuffer) return {};
    return Utf8FromAnsi(k, std::string_view(buf, n));
}

}  // namespace pt::win32
