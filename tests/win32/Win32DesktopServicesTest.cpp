// The registry text values, the desktop wallpaper and the chooser's drives for real, under
// Wine: each read back apart from the service under test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32Drives.h"
#include "platform/win32/Win32LibraryLoader.h"
#include "platform/win32/Win32Registry.h"
#include "tests/support/Bitmap.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/Rows.h"
#include "tests/win32/Win32Testing.h"

namespace pt::win32 {
namespace {

using namespace pt::win32::testing;

using pt::testing::ErrorOf;

// A value as the registry holds it: its type and its bytes, read with RegQueryValueExA.
struct Stored {
    LONG status = -1;
    DWORD type = 0;
    std::string bytes;
};

Stored Query(const std::string& subkey, const std::string& name) {
    Stored out;
    HKEY key = nullptr;
    out.status = ::RegOpenKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_QUERY_VALUE, &key);
    if (out.status != ERROR_SUCCESS) return out;
    char data[256];
    DWORD size = sizeof data;
    out.status = ::RegQueryValueExA(key, name.c_str(), nullptr, &out.type,
                                    reinterpret_cast<BYTE*>(data), &size);
    if (out.status == ERROR_SUCCESS) out.bytes.assign(data, size);
    ::RegCloseKey(key);
    return out;
}

class Win32RegistryTest : public ::testing::Test {
protected:
    void TearDown() override { DeleteRegistryTree(base); }

    const std::string base = "Software\\" + UniqueName("Paneltrove registry ");
    const std::string subkey = base + "\\Control Panel\\desktop";
    Win32LibraryLoader loader;
    Win32Api api{loader};
    Win32Registry registry{api};
};

struct TextCase {
    const char* name;
    const char* value;
    std::uint32_t byteCount;
    const char* stored;  // the bytes read back, without the NUL
    std::size_t size;    // their count with the NUL (0: no data)
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class Win32RegistryText : public Win32RegistryTest,
                          public ::testing::WithParamInterface<TextCase> {};

TEST_P(Win32RegistryText, IsStoredAsAnsiTextWithItsNul) {
    RegistryKey key = 0;
    ASSERT_EQ(registry.CreateKey(kHkeyCurrentUser, subkey, key), kRegistrySuccess);
    EXPECT_EQ(registry.SetValueEx(key, "TileWallpaper", 0, kRegSz, GetParam().value,
                                  GetParam().byteCount),
              kRegistrySuccess);
    EXPECT_EQ(registry.CloseKey(key), kRegistrySuccess);
    const Stored s = Query(subkey, "TileWallpaper");
    ASSERT_EQ(s.status, ERROR_SUCCESS);
    EXPECT_EQ(s.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(s.bytes.size(), GetParam().size);
    EXPECT_EQ(s.bytes.substr(0, s.bytes.find('\0')), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Win32RegistryText,
    ::testing::Values(TextCase{"DigitWithTwoBytes", "1", 2, "1", 2},
                      TextCase{"EmptyWithNoData", "", 0, "", 0},
                      TextCase{"CountBeyondTheTextStopsAtItsNul", "2", 40, "2", 2},
                      TextCase{"CountInsideTheTextCutsIt", "12", 1, "1", 2},
                      // "壁紙" is 6 bytes of UTF-8 and 4 of the Japanese code page
                      TextCase{"JapaneseInTheCodePage", "壁紙", 6, "\x95\xc7\x8e\x86", 5}),
    pt::testing::RowName());

TEST_F(Win32RegistryTest, KeysAreCreatedOnceOpenedAgainAndNamesIgnoreCase) {
    RegistryKey first = 0, again = 0, nested = 0;
    ASSERT_EQ(registry.CreateKey(kHkeyCurrentUser, subkey, first), kRegistrySuccess);
    ASSERT_EQ(registry.CreateKey(kHkeyCurrentUser, base + "\\CONTROL PANEL\\Desktop", again),
              kRegistrySuccess);
    registry.SetValueEx(first, "WallpaperStyle", 0, kRegSz, "0", 2);
    registry.SetValueEx(again, "wallpaperstyle", 0, kRegSz, "2", 2);
    // A key that CreateKey opened is a root for the next one.
    ASSERT_EQ(registry.CreateKey(first, "Inner", nested), kRegistrySuccess);
    EXPECT_EQ(registry.SetValueEx(nested, "x", 0, kRegSz, "y", 2), kRegistrySuccess);
    for (RegistryKey k : {first, again, nested}) EXPECT_EQ(registry.CloseKey(k), kRegistrySuccess);

    EXPECT_EQ(Query(subkey, "WallpaperStyle").bytes, std::string("2\0", 2));
    EXPECT_EQ(Query(subkey + "\\Inner", "x").bytes, std::string("y\0", 2));
}

TEST_F(Win32RegistryTest, FailuresReturnTheStatusAndWriteNothing) {
    RegistryKey key = 0;
    ASSERT_EQ(registry.CreateKey(kHkeyCurrentUser, subkey, key), kRegistrySuccess);
    // "é" has no place in the Japanese code page; 3 bytes end inside "壁".
    EXPECT_NE(registry.SetValueEx(key, "a", 0, kRegSz, "é", 4), kRegistrySuccess);
    EXPECT_NE(registry.SetValueEx(key, "b", 0, kRegSz, "壁紙", 4), kRegistrySuccess);
    registry.CloseKey(key);
    EXPECT_EQ(Query(subkey, "a").status, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Query(subkey, "b").status, ERROR_FILE_NOT_FOUND);
    EXPECT_NE(registry.CloseKey(key), kRegistrySuccess);  // closed already
    RegistryKey untouched = 7;
    EXPECT_NE(registry.CreateKey(kHkeyCurrentUser, base + "\\é", untouched), kRegistrySuccess);
    EXPECT_EQ(untouched, 7u);
}

// The desktop's wallpaper value, restored after each test.
class Win32DesktopTest : public ::testing::Test {
protected:
    void SetUp() override { before = Query("Control Panel\\Desktop", "Wallpaper"); }
    void TearDown() override {
        if (before.status != ERROR_SUCCESS) return;
        HKEY key = nullptr;
        ::RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_SET_VALUE, &key);
        ::RegSetValueExA(key, "Wallpaper", 0, before.type,
                         reinterpret_cast<const BYTE*>(before.bytes.data()),
                         static_cast<DWORD>(before.bytes.size()));
        ::RegCloseKey(key);
    }

    Stored before;
    TempFolder temp;
    Win32LibraryLoader loader;
    Win32Api api{loader};
    Win32Desktop desktop{api};
};

TEST_F(Win32DesktopTest, ABitmapBecomesTheWallpaperKeptInTheProfile) {
    const std::string path = temp.path() + "\\Paneltrove.bmp";
    MakeFile(path, pt::testing::BlackBitmap(2, 2));
    ASSERT_NE(desktop.SystemParametersInfo(kSpiSetDeskWallpaper, 0, path,
                                           kSpifUpdateIniFile | kSpifSendWinIniChange),
              0);
    EXPECT_EQ(desktop.LastFailure().answer, "");
    const Stored s = Query("Control Panel\\Desktop", "Wallpaper");
    EXPECT_EQ(s.bytes.substr(0, s.bytes.find('\0')), path);
}

TEST_F(Win32DesktopTest, APathOutsideTheCodePageIsRefusedWithItsReason) {
    EXPECT_EQ(desktop.SystemParametersInfo(kSpiSetDeskWallpaper, 0, temp.path() + "\\é.bmp",
                                           kSpifUpdateIniFile),
              0);
    EXPECT_EQ(desktop.LastFailure().desktop, "Windows");
    EXPECT_EQ(desktop.LastFailure().answer, StandardDescription(kBadFileNameOrNumber));
}

TEST_F(Win32DesktopTest, AFailedCallGivesTheSystemsText) {
    // An action the system does not know.
    EXPECT_EQ(desktop.SystemParametersInfo(0xFFFF, 0, "", 0), 0);
    EXPECT_EQ(desktop.LastFailure().desktop, "Windows");
    EXPECT_FALSE(desktop.LastFailure().answer.empty());
}

class Win32DrivesTest : public ::testing::Test {
protected:
    std::string At(const std::string& rel) { return temp.path() + "\\" + rel; }

    TempFolder temp;
    Win32LibraryLoader loader;
    Win32Api api{loader};
    Win32Drives drives{api};
};

TEST_F(Win32DrivesTest, TheDriveLettersAreListedWithTheirRoots) {
    const std::vector<Drive> list = drives.List();
    ASSERT_FALSE(list.empty());
    bool hasC = false;
    for (const Drive& d : list) {
        EXPECT_EQ(d.root.size(), 3u) << d.root;
        EXPECT_EQ(d.root.substr(1), ":\\");
        EXPECT_EQ(d.text.substr(0, 2), d.root.substr(0, 2));
        EXPECT_TRUE(d.text.size() == 2 || d.text.substr(2, 2) == " [") << d.text;
        hasC = hasC || d.root == "C:\\";
    }
    EXPECT_TRUE(hasC);
}

TEST_F(Win32DrivesTest, APathsDriveIsItsLetter) {
    EXPECT_EQ(drives.DriveOf("c:\\windows"), "C:\\");
    EXPECT_EQ(drives.DriveOf("Q:"), "Q:\\");  // listed or not
    for (const char* none : {"", "c", "windows", "\\\\server\\share", "1:\\", ":\\"})
        EXPECT_EQ(drives.DriveOf(none), "") << none;
}

TEST_F(Win32DrivesTest, ADrivesCurrentFolderIsTheProcesssOne) {
    char current[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, current);
    EXPECT_EQ(drives.CurrentFolderOf(drives.DriveOf(current)), current);
    const std::string other = std::string(current).substr(0, 1) == "C" ? "Z:\\" : "C:\\";
    if (::GetFileAttributesA(other.c_str()) != INVALID_FILE_ATTRIBUTES) {
        EXPECT_EQ(drives.DriveOf(drives.CurrentFolderOf(other)), other);
    }
    // A letter with no drive behind it.
    for (char letter = 'Y'; letter > 'D'; --letter) {
        const std::string root = std::string(1, letter) + ":\\";
        if (::GetFileAttributesA(root.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        EXPECT_NE(ErrorOf([&] { drives.CurrentFolderOf(root); }), 0) << root;
        break;
    }
}

TEST_F(Win32DrivesTest, AFolderOpensWithItsVisibleSubFoldersSorted) {
    for (const char* name : {"b", "A", "c", "hidden", "system"}) MakeFolder(At(name));
    MakeFile(At("file"));
    SetAttributes(At("hidden"), FILE_ATTRIBUTE_HIDDEN);
    SetAttributes(At("system"), FILE_ATTRIBUTE_SYSTEM);
    MakeFolder(At("c\\写真"));

    const OpenedFolder opened = drives.OpenFolder(temp.path());
    EXPECT_EQ(opened.path, temp.path());
    EXPECT_THAT(opened.subFolders, ::testing::ElementsAre("A", "b", "c"));
    const OpenedFolder resolved = drives.OpenFolder(At("b\\..\\.\\c\\\\"));
    EXPECT_EQ(resolved.path, At("c"));
    EXPECT_THAT(resolved.subFolders, ::testing::ElementsAre("写真"));
    EXPECT_EQ(drives.OpenFolder("C:\\").path, "C:\\");
}

TEST_F(Win32DrivesTest, NamesTheCodePageCannotHoldAreLeftOutAndTheRestSortAsTheSystemSorts) {
    // "x¥y" would come back from the ANSI functions as "x\y" and "Café" as "Cafe": other
    // folders. Kana and kanji come after the Latin letters, as in the system's lists, not
    // before them as their lead bytes would put them.
    for (const char* name :
         {"x¥y", "Café", "naïve", "한글", "写真", "ｶﾒﾗ", "カメラ", "b", "A", "zoo", "Cafe", "あ"}) {
        MakeFolder(At(name));
    }
    const OpenedFolder opened = drives.OpenFolder(temp.path());
    EXPECT_THAT(opened.subFolders,
                ::testing::ElementsAre("A", "b", "Cafe", "zoo", "あ", "ｶﾒﾗ", "カメラ", "写真"));
    for (const std::string& name : opened.subFolders) {
        EXPECT_EQ(drives.OpenFolder(At(name)).path, At(name));
    }
}

TEST_F(Win32DrivesTest, WhatIsNoFolderIsPathNotFound) {
    MakeFile(At("file"));
    EXPECT_EQ(ErrorOf([&] { drives.OpenFolder(At("missing")); }), kPathNotFound);
    EXPECT_EQ(ErrorOf([&] { drives.OpenFolder(At("file")); }), kPathNotFound);
    EXPECT_EQ(ErrorOf([&] { drives.OpenFolder("relative"); }), kPathNotFound);
}

}  // namespace
}  // namespace pt::win32
