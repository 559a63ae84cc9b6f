// Both programs end to end under Wine, each from a program folder of its own (copies of
// the programs and the converter libraries in a temporary folder): several runs of the
// changer over a tree of BMP, GIF and PNG pictures, the
// history and the bitmap it leaves, the desktop's values read back with `reg query`; then
// the configuration tool driven by button clicks, and the changer reading what it saved.
// Needs a display (the windows are real); no modal box may appear, as it would stop a run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/win32/Win32PaneltroveConfigView.h"
#include "tests/support/Bitmap.h"
#include "tests/win32/Win32Testing.h"

namespace pt::win32 {
namespace {

using namespace pt::win32::testing;

constexpr const char* kSettingsKey = "Software\\VB and VBA Program Settings\\Paneltrove";
constexpr const char* kDesktopKey = "Control Panel\\Desktop";

// The Windows path of a folder of the build (Wine's Z: drive is the Unix root).
std::string BuildPath(std::string unixPath) {
    for (char& c : unixPath) c = c == '/' ? '\\' : c;
    return "Z:" + unixPath;
}

// A value saved before the test and put back after it (removed when there was none).
class SavedValue {
public:
    SavedValue(std::string key, std::string name) : key_(std::move(key)), name_(std::move(name)) {
        HKEY k = nullptr;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_QUERY_VALUE, &k) != 0) return;
        char data[1024];
        DWORD size = sizeof data;
        existed_ = ::RegQueryValueExA(k, name_.c_str(), nullptr, &type_,
                                      reinterpret_cast<BYTE*>(data), &size) == 0;
        if (existed_) data_.assign(data, size);
        ::RegCloseKey(k);
    }
    ~SavedValue() {
        HKEY k = nullptr;
        if (::RegCreateKeyA(HKEY_CURRENT_USER, key_.c_str(), &k) != 0) return;
        if (existed_) {
            ::RegSetValueExA(k, name_.c_str(), 0, type_,
                             reinterpret_cast<const BYTE*>(data_.data()),
                             static_cast<DWORD>(data_.size()));
        } else {
            ::RegDeleteValueA(k, name_.c_str());
        }
        ::RegCloseKey(k);
    }

private:
    std::string key_, name_, data_;
    DWORD type_ = REG_SZ;
    bool existed_ = false;
};

void SetText(const std::string& key, const std::string& name, const std::string& value) {
    HKEY k = nullptr;
    ASSERT_EQ(::RegCreateKeyW(HKEY_CURRENT_USER, W(key).c_str(), &k), 0);
    const std::wstring data = W(value);
    ::RegSetValueExW(k, W(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(k);
}

std::string GetText(const std::string& key, const std::string& name) {
    HKEY k = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, W(key).c_str(), 0, KEY_QUERY_VALUE, &k) != 0) return "?";
    wchar_t data[1024] = {};
    DWORD size = sizeof data - sizeof(wchar_t);
    const LONG rc = ::RegQueryValueExW(k, W(name).c_str(), nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(data), &size);
    ::RegCloseKey(k);
    return rc == 0 ? U(data) : "?";
}

// Runs a command line to its end (at most `seconds`), returning its standard output;
// a run that does not end is stopped and fails the test.
std::string RunProgram(const std::string& commandLine, int seconds, HANDLE* process = nullptr) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ::CreatePipe(&readEnd, &writeEnd, &inherit, 0);
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    PROCESS_INFORMATION pi = {};
    std::wstring line = W(commandLine);
    const BOOL started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                          nullptr, &si, &pi);
    ::CloseHandle(writeEnd);
    if (!started) {
        ::CloseHandle(readEnd);
        ADD_FAILURE() << "cannot start " << commandLine;
        return {};
    }
    ::CloseHandle(pi.hThread);
    if (process) {
        *process = pi.hProcess;
        ::CloseHandle(readEnd);
        return {};
    }
    std::string out;
    char buffer[4096];
    DWORD got = 0;
    // The output is small; read it, then wait for the end.
    const DWORD waited = ::WaitForSingleObject(pi.hProcess, static_cast<DWORD>(seconds) * 1000);
    if (waited != WAIT_OBJECT_0) {
        ::TerminateProcess(pi.hProcess, 1);
        ADD_FAILURE() << commandLine << " did not end (a message box?)";
    }
    while (::PeekNamedPipe(readEnd, nullptr, 0, nullptr, &got, nullptr) && got > 0 &&
           ::ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        out.append(buffer, got);
    }
    ::CloseHandle(readEnd);
    ::CloseHandle(pi.hProcess);
    return out;
}

// A bitmap of `width` × 1 pixels, so that each picture of the tree is told by its size.
std::string Bitmap(int width) {
    return pt::testing::BlackBitmap(width, 1);
}

class Programs : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "needs a display";
        program = temp.path() + "\\program";
        MakeFolder(program);
        for (const char* exe :
             {"Paneltrove.exe", "PaneltroveConfig.exe", "gif2bmp.dll", "imgconv.dll"}) {
            ASSERT_TRUE(::CopyFileA((BuildPath(PT_PROGRAMS_DIR) + "\\" + exe).c_str(),
                                    (program + "\\" + exe).c_str(), FALSE))
                << exe;
        }
    }

    std::string Changer() { return RunProgram("\"" + program + "\\Paneltrove.exe\"", 30); }
    // Starts the changer without waiting; its process handle.
    HANDLE StartChanger() {
        HANDLE process = nullptr;
        RunProgram("\"" + program + "\\Paneltrove.exe\"", 30, &process);
        return process;
    }
    // Waits for a started changer to end (a box would keep it from ending); true when it
    // ended by itself with exit code 0.
    static bool EndedWell(HANDLE process, DWORD milliseconds = 30000) {
        if (!process) return false;
        const bool ended = ::WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0;
        DWORD code = 1;
        if (!ended) ::TerminateProcess(process, 1);
        ::GetExitCodeProcess(process, &code);
        ::CloseHandle(process);
        return ended && code == 0;
    }
    // A source folder of `count` bitmaps, told apart by their widths, in the settings.
    void UseBitmaps(int count) {
        const std::string src = temp.path() + "\\pics";
        MakeFolder(src);
        for (int i = 1; i <= count; ++i)
            MakeFile(src + "\\" + std::to_string(i) + ".bmp", Bitmap(i));
        SetText(std::string(kSettingsKey) + "\\FileListConf", "SourceDir", src);
        SetText(std::string(kSettingsKey) + "\\FileListConf", "TileMode", "0");
    }
    // The names in the program folder.
    std::set<std::string> ProgramFolderNames() {
        std::set<std::string> names;
        WIN32_FIND_DATAW data;
        const HANDLE h = ::FindFirstFileW(W(program + "\\*").c_str(), &data);
        if (h == INVALID_HANDLE_VALUE) return names;
        do {
            const std::string name = U(data.cFileName);
            if (name != "." && name != "..") names.insert(name);
        } while (::FindNextFileW(h, &data));
        ::FindClose(h);
        return names;
    }
    std::string Desktop(const std::string& name) {
        return RunProgram("reg query \"HKCU\\" + std::string(kDesktopKey) + "\" /v " + name, 30);
    }

    TempFolder temp;
    std::string program;
    SavedValue sourceDir{std::string(kSettingsKey) + "\\FileListConf", "SourceDir"};
    SavedValue tileMode{std::string(kSettingsKey) + "\\FileListConf", "TileMode"};
    SavedValue wallpaper{kDesktopKey, "Wallpaper"};
    SavedValue tile{kDesktopKey, "TileWallpaper"};
    SavedValue style{kDesktopKey, "WallpaperStyle"};
};

TEST_F(Programs, TheChangerShowsEveryPictureOnceAsABitmapAndSetsTheWallpaperEachRun) {
    const std::string src = temp.path() + "\\写真";
    for (const char* f : {"", "\\sub", "\\sub\\deeper"}) MakeFolder(src + f);
    MakeFile(src + "\\a.bmp", Bitmap(1));
    MakeFile(src + "\\sub\\b.gif", kGif);
    MakeFile(src + "\\sub\\deeper\\c.PNG", kPng);
    SetText(std::string(kSettingsKey) + "\\FileListConf", "SourceDir", src);
    SetText(std::string(kSettingsKey) + "\\FileListConf", "TileMode", "1");

    std::set<std::string> shown;
    for (int run = 0; run < 3; ++run) {
        Changer();
        const std::string bitmap = ContentOf(program + "\\Paneltrove.bmp");
        ASSERT_GE(bitmap.size(), 54u);
        EXPECT_EQ(bitmap.substr(0, 2), "BM");
        shown.insert(bitmap);
        for (const char* staged : {"BMP", "GIF", "PNG"})
            EXPECT_FALSE(Exists(program + "\\PaneltroveNext." + staged));
    }
    EXPECT_EQ(shown.size(), 3u);  // the one shown longest ago first: each once

    const std::string history = ContentOf(program + "\\Paneltrove.db");
    for (const char* p : {"\\a.bmp\t", "\\sub\\b.gif\t", "\\sub\\deeper\\c.PNG\t"})
        EXPECT_THAT(history, ::testing::HasSubstr(p));
    EXPECT_THAT(history, ::testing::Not(::testing::HasSubstr("00000000000000")));

    EXPECT_THAT(Desktop("TileWallpaper"), ::testing::ContainsRegex("TileWallpaper +REG_SZ +1"));
    EXPECT_THAT(Desktop("WallpaperStyle"), ::testing::ContainsRegex("WallpaperStyle +REG_SZ +0"));
    EXPECT_THAT(Desktop("Wallpaper"), ::testing::HasSubstr("Paneltrove.bmp"));
    EXPECT_EQ(GetText(kDesktopKey, "Wallpaper"), program + "\\Paneltrove.bmp");
}

TEST_F(Programs, WhatTheConfigurationToolSavesTheChangerReads) {
    const std::string first = temp.path() + "\\first", second = temp.path() + "\\second";
    MakeFolder(first);
    MakeFolder(second);
    MakeFile(first + "\\one.bmp", Bitmap(1));
    MakeFile(second + "\\two.bmp", Bitmap(2));
    SetText(std::string(kSettingsKey) + "\\FileListConf", "SourceDir", first);
    SetText(std::string(kSettingsKey) + "\\FileListConf", "TileMode", "0");

    HANDLE tool = nullptr;
    RunProgram("\"" + program + "\\PaneltroveConfig.exe\"", 30, &tool);
    HWND window = nullptr;
    for (int i = 0; i < 300 && !window; ++i) {
        window = ::FindWindowW(L"PaneltroveConfigForm", nullptr);
        if (!window) ::Sleep(50);
    }
    ASSERT_NE(window, nullptr);
    ::Sleep(200);  // past its load
    HWND frame = ::GetDlgItem(window, kPaneltroveConfigFrame);
    HWND dirText = ::GetDlgItem(frame, kDirText);
    wchar_t loaded[260] = {};
    ::SendMessageW(dirText, WM_GETTEXT, 260, reinterpret_cast<LPARAM>(loaded));
    EXPECT_EQ(U(loaded), first);
    EXPECT_EQ(::SendMessageW(::GetDlgItem(frame, kOptCenter), BM_GETCHECK, 0, 0), BST_CHECKED);

    ::SendMessageW(dirText, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(W(second).c_str()));
    ::SendMessageW(::GetDlgItem(frame, kOptEnl), BM_CLICK, 0, 0);
    ::SendMessageW(::GetDlgItem(window, kSaveCmd), BM_CLICK, 0, 0);
    ::PostMessageW(::GetDlgItem(window, kCloseCmd), BM_CLICK, 0, 0);
    EXPECT_EQ(::WaitForSingleObject(tool, 20000), WAIT_OBJECT_0);
    ::TerminateProcess(tool, 1);
    ::CloseHandle(tool);
    EXPECT_EQ(GetText(std::string(kSettingsKey) + "\\FileListConf", "SourceDir"), second);
    EXPECT_EQ(GetText(std::string(kSettingsKey) + "\\FileListConf", "TileMode"), "2");

    Changer();
    EXPECT_EQ(ContentOf(program + "\\Paneltrove.bmp"), Bitmap(2));
    EXPECT_THAT(ContentOf(program + "\\Paneltrove.db"), ::testing::HasSubstr("\\two.bmp\t"));
    EXPECT_EQ(GetText(kDesktopKey, "TileWallpaper"), "0");
    EXPECT_EQ(GetText(kDesktopKey, "WallpaperStyle"), "2");
}

TEST_F(Programs, TwoChangersStartedTogetherEachMakeTheirOwnChange) {
    UseBitmaps(3);
    const HANDLE first = StartChanger(), second = StartChanger();
    EXPECT_TRUE(EndedWell(first));  // no box, no error
    EXPECT_TRUE(EndedWell(second));
    // Two pictures stamped, one each: the second run read what the first one wrote.
    const std::string history = ContentOf(program + "\\Paneltrove.db");
    int lines = 0, neverShown = 0;
    for (std::size_t at = 0; (at = history.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    for (std::size_t at = 0; (at = history.find("\t00000000000000", at)) != std::string::npos; ++at)
        ++neverShown;
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(neverShown, 1);
    EXPECT_THAT(ProgramFolderNames(),
                ::testing::UnorderedElementsAre("Paneltrove.exe", "PaneltroveConfig.exe",
                                                "gif2bmp.dll", "imgconv.dll", "Paneltrove.db",
                                                "Paneltrove.bmp", "Paneltrove.lock"));
}

TEST_F(Programs, ARunWaitsWhileAnotherProcessHoldsTheLockAndGoesOnOnceItIsLetGo) {
    UseBitmaps(1);
    // This test's process is the other holder.
    const HANDLE held = ::CreateFileW(W(program + "\\Paneltrove.lock").c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    OVERLAPPED at = {};
    ASSERT_TRUE(
        ::LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
    const HANDLE run = StartChanger();
    // Long past the timer's second, when a run that did not wait has written its history.
    EXPECT_EQ(::WaitForSingleObject(run, 4000), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the run did not wait";
    EXPECT_FALSE(Exists(program + "\\Paneltrove.db"));
    ::UnlockFileEx(held, 0, 1, 0, &at);
    ::CloseHandle(held);
    EXPECT_TRUE(EndedWell(run));
    EXPECT_THAT(ContentOf(program + "\\Paneltrove.db"), ::testing::HasSubstr("\\1.bmp\t2"));
}

TEST_F(Programs, WhatKilledRunsLeftIsRemovedAndTheRunSucceeds) {
    UseBitmaps(1);  // 1.bmp, so the staging copy is PaneltroveNext.BMP
    struct Entry {
        const char* name;
        bool leftover;
    };
    const Entry entries[] = {
        {"PaneltroveNext.BMP", true},  // read-only, as a killed copy of a read-only picture
        {"PaneltroveNext.PNG", true},
        {"Paneltrove.tmp.0A1B2C3D", true},  // a history written and never put in place
        {"ptn1A2B.tmp", false},
        {"Paneltrove.tmp.keep", false},
    };
    for (const Entry& e : entries) {
        MakeFile(program + "\\" + e.name, std::string(4096, 'x'));
        SetAttributes(program + "\\" + e.name,
                      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    }
    EXPECT_TRUE(EndedWell(StartChanger()));
    for (const Entry& e : entries)
        EXPECT_EQ(Exists(program + "\\" + e.name), !e.leftover) << e.name;
    EXPECT_EQ(ContentOf(program + "\\Paneltrove.bmp"), Bitmap(1));
}

}  // namespace
}  // namespace pt::win32
