// The converters' files on Windows, through the ANSI functions (the paths come in the
// system's ANSI code page).
#include <windows.h>

#include <cerrno>

#include "codec/File.h"

namespace pt::codec {

namespace {

HANDLE Handle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// errno for the system's last error.
void SetErrno() {
    switch (GetLastError()) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            errno = EEXIST;
            break;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            errno = ENOENT;
            break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_WRITE_PROTECT:
            errno = EACCES;
            break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            errno = ENOSPC;
            break;
        default:
            errno = EIO;
            break;
    }
}

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// The most bytes handed to one ReadFile or WriteFile.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

}  // namespace

InFile::InFile(const char* path) {
    const HANDLE h =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        SetErrno();
        return;
    }
    LARGE_INTEGER size{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size) || size.QuadPart < 0) {
        CloseHandle(h);
        errno = EINVAL;
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(h);
    size_ = static_cast<std::uint64_t>(size.QuadPart);
}

InFile::~InFile() {
    if (ok()) CloseHandle(Handle(handle_));
}

std::size_t InFile::ReadAt(std::uint64_t offset, std::uint8_t* dst, std::size_t n) {
    std::size_t done = 0;
    while (ok() && done < n) {
        OVERLAPPED at = At(offset + done);
        DWORD got = 0;
        const DWORD chunk = static_cast<DWORD>(n - done < kMaxChunk ? n - done : kMaxChunk);
        if (!ReadFile(Handle(handle_), dst + done, chunk, &got, &at) || got == 0) break;
        done += got;
    }
    return done;
}

OutFile::~OutFile() {
    if (ok()) CloseHandle(Handle(handle_));
}

bool OutFile::Create(const std::string& path) {
    // CREATE_NEW fails on any name that is taken, a link of either kind included.
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        SetErrno();
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(h);
    return true;
}

bool OutFile::WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t n) {
    if (!ok()) {
        errno = EBADF;
        return false;
    }
    for (std::size_t done = 0; done < n;) {
        OVERLAPPED at = At(offset + done);
        DWORD put = 0;
        const DWORD chunk = static_cast<DWORD>(n - done < kMaxChunk ? n - done : kMaxChunk);
        if (!WriteFile(Handle(handle_), data + done, chunk, &put, &at)) {
            SetErrno();
            return false;
        }
        if (put == 0) {
            errno = ENOSPC;
            return false;
        }
        done += put;
    }
    return true;
}

bool OutFile::Close() {
    if (!ok()) return true;
    const HANDLE h = Handle(handle_);
    handle_ = kNone;
    if (CloseHandle(h)) return true;
    SetErrno();
    return false;
}

bool MoveOver(const std::string& from, const std::string& to) {
    const DWORD attributes = GetFileAttributesA(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        errno = EACCES;
        return false;
    }
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    SetErrno();
    return false;
}

void RemoveFile(const std::string& path) {
    DeleteFileA(path.c_str());
}

std::string FolderOf(const std::string& path) {
    const std::size_t end = path.find_last_of("\\/:");
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

}  // namespace pt::codec
