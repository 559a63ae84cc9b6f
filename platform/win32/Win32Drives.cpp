#include "platform/win32/Win32Drives.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Errors.h"
#include "platform/win32/Win32Text.h"
#include "shared/RuntimeError.h"

namespace pt::win32 {

namespace {

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// As the system's own lists sort names: by the user's locale, letter case ignored.
bool SortsBefore(Kernel32& k, const std::string& a, const std::string& b) {
    return k.CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                            static_cast<int>(a.size()), b.data(),
                            static_cast<int>(b.size())) == CSTR_LESS_THAN;
}

// The error of a drive or folder that could not be read.
RuntimeError DriveError(DWORD code) {
    if (code == ERROR_NOT_READY) return RuntimeError(kDeviceUnavailable);
    return ErrorFromWin32(code, kPathNotFound);
}

}  // namespace

std::vector<Drive> Win32Drives::List() {
    Kernel32& k = api_.kernel32;
    std::vector<Drive> drives;
    char buffer[512] = {};
    const DWORD n = k.GetLogicalDriveStringsA(sizeof buffer, buffer);
    if (n == 0 || n > sizeof buffer) return drives;
    for (const char* p = buffer; *p; p += std::char_traits<char>::length(p) + 1) {
        const std::string root = p;
        if (root.size() < 2 || !IsLetter(root[0])) continue;
        std::string text = std::string(1, Upper(root[0])) + ":";
        char label[MAX_PATH + 1] = {};
        if (k.GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr,
                                    nullptr, 0) &&
            label[0]) {
            text += " [" + Utf8FromAnsi(k, label) + "]";
        }
        drives.push_back({std::string(1, Upper(root[0])) + ":\\", text});
    }
    return drives;
}

std::string Win32Drives::DriveOf(const std::string& path) {
    if (path.size() < 2 || path[1] != ':' || !IsLetter(path[0])) return {};
    return std::string(1, Upper(path[0])) + ":\\";
}

std::string Win32Drives::FullPath(const std::string& ansiPath) {
    Kernel32& k = api_.kernel32;
    std::string full(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = k.GetFullPathNameA(ansiPath.c_str(), static_cast<DWORD>(full.size()),
                                           full.data(), nullptr);
        if (n == 0) throw DriveError(k.GetLastError());
        if (n < full.size()) {
            full.resize(n);
            return full;
        }
        full.resize(n + 1);
    }
}

std::string Win32Drives::CurrentFolderOf(const std::string& root) {
    Kernel32& k = api_.kernel32;
    const std::string drive = DriveOf(root);
    if (drive.empty()) throw RuntimeError(kDeviceUnavailable);
    if (k.GetFileAttributesA(drive.c_str()) == INVALID_FILE_ATTRIBUTES)
        throw DriveError(k.GetLastError());
    // Wine ends the folder with a separator, Windows does not.
    std::string full = FullPath(drive.substr(0, 2));
    while (full.size() > 3 && full.back() == '\\') full.pop_back();
    return Utf8FromAnsi(k, full);
}

OpenedFolder Win32Drives::OpenFolder(const std::string& path) {
    Kernel32& k = api_.kernel32;
    if (DriveOf(path).empty()) throw RuntimeError(kPathNotFound);
    std::string full = FullPath(AnsiFromUtf8(k, path));
    while (full.size() > 3 && (full.back() == '\\' || full.back() == '/')) full.pop_back();

    const DWORD attributes = k.GetFileAttributesA(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw DriveError(k.GetLastError());
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) throw RuntimeError(kPathNotFound);

    OpenedFolder out{Utf8FromAnsi(k, full), {}};
    // Listed with the wide functions, so that a name is seen as it is: one that the code
    // page cannot hold exactly ("x¥y" would come back as "x\y", "Café" as "Cafe") is
    // left out, as the scanner leaves it out, rather than shown as another folder's name.
    const std::wstring pattern =
        WideFromUtf8(k, out.path + (out.path.back() == '\\' ? "*" : "\\*"));
    WIN32_FIND_DATAW found;
    HANDLE search = k.FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD code = k.GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_NO_MORE_FILES) return out;
        throw DriveError(code);
    }
    constexpr DWORD kLeftOut = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    std::vector<std::string> ansiNames;
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (found.dwFileAttributes & kLeftOut)) {
            continue;
        }
        if (std::optional<std::string> ansi = ExactAnsiFromWide(k, name)) {
            ansiNames.push_back(std::move(*ansi));
        }
    } while (k.FindNextFileW(search, &found));
    const DWORD code = k.GetLastError();
    k.FindClose(search);
    if (code != ERROR_NO_MORE_FILES) throw DriveError(code);
    std::stable_sort(
        ansiNames.begin(), ansiNames.end(),
        [&k](const std::string& a, const std::string& b) { return SortsBefore(k, a, b); });
    for (const std::string& name : ansiNames) out.subFolders.push_back(Utf8FromAnsi(k, name));
    return out;
}

}  // namespace pt::win32
