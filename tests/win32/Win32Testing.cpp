#include "tests/win32/Win32Testing.h"

namespace pt::win32::testing {

const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00"
    "\x00\x02\x01\x03\x00\x00\x00\xa7\xba\xf4\x59\x00\x00\x00\x03\x50\x4c\x54\x45\xff\x00\x00"
    "\x19\xe2\x09\x37\x00\x00\x00\x0c\x49\x44\x41\x54\x08\xd7\x63\x60\x60\x60\x00\x00\x00\x04"
    "\x00\x01\x27\x34\x27\x0a\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    84);
const std::string kGif(
    "\x47\x49\x46\x38\x39\x61\x03\x00\x02\x00\xf0\x00\x00\x00\x00\xff\x00\x00\x00\x21\xf9\x04"
    "\x00\x00\x00\x00\x00\x2c\x00\x00\x00\x00\x03\x00\x02\x00\x00\x02\x02\x84\x5f\x00\x3b",
    43);

std::wstring W(const std::string& utf8) {
    std::wstring w(utf8.size(), L'\0');
    w.resize(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(),
                                                            static_cast<int>(utf8.size()), w.data(),
                                                            static_cast<int>(w.size()))));
    return w;
}

std::string U(const std::wstring& wide) {
    std::string s(wide.size() * 3, '\0');
    s.resize(static_cast<std::size_t>(
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), s.data(),
                              static_cast<int>(s.size()), nullptr, nullptr)));
    return s;
}

std::string UniqueName(const std::string& prefix) {
    static int counter = 0;
    return prefix + std::to_string(::GetCurrentProcessId()) + "-" +
           std::to_string(::GetTickCount()) + "-" + std::to_string(++counter);
}

void MakeFolder(const std::string& path) {
    ::CreateDirectoryW(W(path).c_str(), nullptr);
}

void MakeFile(const std::string& path, const std::string& content) {
    const HANDLE h = ::CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    ::CloseHandle(h);
}

std::string ContentOf(const std::string& path) {
    const HANDLE h = ::CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    std::string content;
    char buf[4096];
    DWORD n = 0;
    while (h != INVALID_HANDLE_VALUE && ::ReadFile(h, buf, sizeof buf, &n, nullptr) && n) {
        content.append(buf, n);
    }
    ::CloseHandle(h);
    return content;
}

bool Exists(const std::string& path) {
    return AttributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

DWORD AttributesOf(const std::string& path) {
    return ::GetFileAttributesW(W(path).c_str());
}

void SetAttributes(const std::string& path, DWORD attributes) {
    ::SetFileAttributesW(W(path).c_str(), attributes);
}

void DeleteRegistryTree(const std::string& key) {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, W(key).c_str());
}

}  // namespace pt::win32::testing
