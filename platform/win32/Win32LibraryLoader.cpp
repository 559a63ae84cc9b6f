#include "platform/win32/Win32LibraryLoader.h"

#include "platform/win32/Win32Headers.h"

namespace pt::win32 {

namespace {

// Keeps the thread's last-error value across a binding.
class LastErrorKept {
public:
    LastErrorKept() : saved_(::GetLastError()) {}
    ~LastErrorKept() { ::SetLastError(saved_); }
    LastErrorKept(const LastErrorKept&) = delete;
    LastErrorKept& operator=(const LastErrorKept&) = delete;

private:
    DWORD saved_;
};

}  // namespace

void* Win32LibraryLoader::Open(const std::string& fileName) {
    LastErrorKept kept;
    return reinterpret_cast<void*>(::LoadLibraryA(fileName.c_str()));
}

void* Win32LibraryLoader::Symbol(void* library, const std::string& entry) {
    LastErrorKept kept;
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), entry.c_str()));
}

}  // namespace pt::win32
