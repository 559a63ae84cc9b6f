#include "platform/win32/Win32ProgramLock.h"

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Errors.h"
#include "platform/win32/Win32Text.h"

namespace pt::win32 {

Win32ProgramLock::~Win32ProgramLock() {
    Release();
}

bool Win32ProgramLock::TryAcquire(const std::string& path) {
    Kernel32& k = api_.kernel32;
    if (held_) return true;
    if (!file_) {
        // A link at the name is opened as itself: nothing is made where it points.
        const std::wstring name = WideFromUtf8(k, path);
        const HANDLE h = k.CreateFileW(
            name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h == INVALID_HANDLE_VALUE) throw ErrorFromWin32(k.GetLastError(), kPathNotFound);
        file_ = h;
    }
    OVERLAPPED at = {};
    if (k.LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        held_ = true;
        return true;
    }
    const DWORD err = k.GetLastError();
    if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING) return false;
    throw ErrorFromWin32(err);
}

void Win32ProgramLock::Release() {
    if (!file_) return;
    Kernel32& k = api_.kernel32;
    if (held_) {
        OVERLAPPED at = {};
        k.UnlockFileEx(file_, 0, 1, 0, &at);
    }
    k.CloseHandle(file_);
    file_ = nullptr;
    held_ = false;
}

}  // namespace pt::win32
