// The Win32 services on what the contract suite leaves open: binding by name, the classic
// settings key, the folders the system reports, the file-system object's creation and
// folder attributes, the translation of the platform's error codes, the clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/win32/RegistrySettingsStore.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32Errors.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32FileSystemObject.h"
#include "platform/win32/Win32LibraryLoader.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/Rows.h"
#include "tests/win32/Win32Testing.h"

namespace pt::win32 {
namespace {

using namespace pt::win32::testing;

using pt::testing::ErrorOf;

// Counts what the real loader is asked.
struct CountingLoader : LibraryLoader {
    void* Open(const std::string& fileName) override {
        opened.push_back(fileName);
        return real.Open(fileName);
    }
    void* Symbol(void* library, const std::string& entry) override {
        bound.push_back(entry);
        return real.Symbol(library, entry);
    }
    Win32LibraryLoader real;
    std::vector<std::string> opened, bound;
};

TEST(Win32Binding, EachEntryIsBoundAtItsFirstCallOnlyAndKeepsTheLastError) {
    CountingLoader loader;
    Win32Api api(loader);
    EXPECT_TRUE(loader.bound.empty());
    // Binding GetLastError must not disturb the code it is about to read.
    ::SetLastError(ERROR_SHARING_VIOLATION);
    EXPECT_EQ(api.kernel32.GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    api.kernel32.GetACP();
    api.kernel32.GetACP();
    EXPECT_THAT(loader.bound, ::testing::ElementsAre("GetLastError", "GetACP"));
    EXPECT_THAT(loader.opened, ::testing::ElementsAre("kernel32.dll", "kernel32.dll"));

    LazyFunction<void WINAPI()> noLibrary(loader, "pt-no-such-library.dll", "Entry");
    LazyFunction<void WINAPI()> noEntry(loader, "kernel32.dll", "PtNoSuchEntry");
    EXPECT_EQ(ErrorOf([&] { noLibrary(); }), kDllLoadError);
    EXPECT_EQ(ErrorOf([&] { noEntry(); }), kDllEntryNotFound);
}

TEST(Win32Folders, TheProgramAndTheWindowsFolderAreThePlatformsOwn) {
    Win32LibraryLoader loader;
    Win32Api api(loader);
    Win32FileSystem files(api);
    wchar_t module[MAX_PATH];
    const std::wstring path(module, ::GetModuleFileNameW(nullptr, module, MAX_PATH));
    EXPECT_EQ(files.ProgramFolder(), U(path.substr(0, path.rfind(L'\\'))));

    wchar_t windows[MAX_PATH];
    const UINT n = ::GetWindowsDirectoryW(windows, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(files.WindowsDirectory(), U(std::wstring(windows, n)));
    EXPECT_TRUE(AttributesOf(files.WindowsDirectory()) & FILE_ATTRIBUTE_DIRECTORY);
}

// The key of the platform's classic per-user program settings, so that what an earlier
// install stored is found and what is saved here is found by it.
class ClassicSettingsKey : public ::testing::Test {
protected:
    void TearDown() override { DeleteRegistryTree(std::string(kProgramSettingsKey) + "\\" + app); }
    std::wstring Key() const {
        return W(std::string(kProgramSettingsKey) + "\\" + app + "\\FileListConf");
    }

    const std::string app = UniqueName("Paneltrove test ");
    Win32LibraryLoader loader;
    Win32Api api{loader};
    RegistrySettingsStore store{api};
};

TEST_F(ClassicSettingsKey, SavedTextIsAStringValueOfTheSectionKey) {
    store.Save(app, "FileListConf", "SourceDir", "C:\\Pictures\\");
    wchar_t data[64] = {};
    DWORD size = sizeof data, type = 0;
    ASSERT_EQ(::RegGetValueW(HKEY_CURRENT_USER, Key().c_str(), L"SourceDir", RRF_RT_ANY, &type,
                             data, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::wstring(data), L"C:\\Pictures\\");
}

TEST_F(ClassicSettingsKey, ValuesStoredBeforeAreFoundAndOnlyTextCounts) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, Key().c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t mode[] = L"2";
    ::RegSetValueExW(key, L"TileMode", 0, REG_SZ, reinterpret_cast<const BYTE*>(mode), sizeof mode);
    ::RegSetValueExW(key, L"Empty", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t));
    const DWORD number = 2;
    ::RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                     sizeof number);
    ::RegCloseKey(key);

    EXPECT_EQ(store.Get(app, "FileListConf", "TileMode", "x"), "2");
    EXPECT_EQ(store.Get(app, "FileListConf", "Empty", "x"), "");
    EXPECT_EQ(store.Get(app, "FileListConf", "Missing", "x"), "x");
    EXPECT_EQ(store.Get(app, "OtherSection", "TileMode", "x"), "x");
    EXPECT_EQ(ErrorOf([&] { store.Get(app, "FileListConf", "Number", "x"); }), kTypeMismatch);
}

TEST_F(ClassicSettingsKey, TextStoredByOtherMeansIsReadExactlyOrRefused) {
    // As regedit or a .reg file stores it: UTF-16, whatever the code page holds.
    struct Case {
        const wchar_t* stored;
        const char* read;  // nullptr: refused
    };
    const Case cases[] = {
        {L"C:\\写真\\ｶﾒﾗ", "C:\\写真\\ｶﾒﾗ"},
        {L"C:\\naïve", nullptr},  // not read as "C:\naive", another folder
        {L"C:\\x¥y", nullptr},    // not read as "C:\x\y"
        {L"C:\\한글", nullptr},   // not read as "C:\??"
    };
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, Key().c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const Case& c : cases) {
        const std::wstring text = c.stored;
        ::RegSetValueExW(key, L"SourceDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        if (c.read) {
            EXPECT_EQ(store.Get(app, "FileListConf", "SourceDir", "x"), c.read);
        } else {
            EXPECT_EQ(ErrorOf([&] { store.Get(app, "FileListConf", "SourceDir", "x"); }),
                      kBadFileNameOrNumber)
                << U(text);
        }
    }
    // A value stored without its terminator ends where the value ends.
    const wchar_t bare[] = {L'C', L':', L'\\', L'写'};
    ::RegSetValueExW(key, L"SourceDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(bare),
                     sizeof bare);
    ::RegCloseKey(key);
    EXPECT_EQ(store.Get(app, "FileListConf", "SourceDir", "x"), "C:\\写");
}

class Win32Object : public ::testing::Test {
protected:
    std::string At(const std::string& rel) { return temp.path() + "\\" + rel; }

    TempFolder temp;
    Win32LibraryLoader loader;
    Win32Api api{loader};
};

TEST_F(Win32Object, AClassThatIsNotThereCannotBeCreated) {
    EXPECT_EQ(
        ErrorOf([&] { Win32FileSystemObjectFactory(api, "Scripting.PtNoSuchObject").Create(); }),
        kCannotCreateObject);
}

TEST_F(Win32Object, AFoldersAttributesAreReadAndSet) {
    auto fso = Win32FileSystemObjectFactory(api).Create();
    MakeFolder(At("dir"));
    auto folder = fso->GetFolder(At("dir"));
    folder->SetAttributes(kAttrHidden);
    EXPECT_EQ(AttributesOf(At("dir")) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(folder->Attributes() & (kAttrHidden | kAttrDirectory), kAttrHidden | kAttrDirectory);
    folder->SetAttributes(0);
    EXPECT_EQ(fso->GetFolder(At("dir"))->Attributes() & kAttrHidden, 0);
}

TEST_F(Win32Object, ACopyIntoAMissingFolderIsPathNotFound) {
    auto fso = Win32FileSystemObjectFactory(api).Create();
    MakeFile(At("src"));
    EXPECT_EQ(ErrorOf([&] { fso->CopyFile(At("src"), At("none\\dst"), true, kAnyFileSize); }),
              kPathNotFound);
}

struct ResultCase {
    const char* name;
    std::int32_t result;
    std::int32_t number;
    friend void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }
};

class ComResults : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ComResults, BecomeTheSystemsNumbers) {
    const RuntimeError e = ErrorFromHResult(GetParam().result);
    EXPECT_EQ(e.number(), GetParam().number);
    EXPECT_FALSE(e.description().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Win32Errors, ComResults,
    ::testing::Values(
        ResultCase{"ComponentFileNotFound", static_cast<std::int32_t>(0x800A0035), kFileNotFound},
        ResultCase{"ComponentPermissionDenied", static_cast<std::int32_t>(0x800A0046),
                   kPermissionDenied},
        ResultCase{"ComponentPathNotFound", static_cast<std::int32_t>(0x800A004C), kPathNotFound},
        ResultCase{"SystemPathNotFound", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), kPathNotFound},
        ResultCase{"SystemAccessDenied", static_cast<std::int32_t>(E_ACCESSDENIED),
                   kPermissionDenied},
        ResultCase{"StorageFileNotFound", STG_E_FILENOTFOUND, kFileNotFound},
        ResultCase{"OtherResultIsItsOwnNumber", E_NOTIMPL, static_cast<std::int32_t>(E_NOTIMPL)}),
    pt::testing::RowName());

TEST(Win32Errors, TheComponentsDescriptionIsKept) {
    EXPECT_EQ(ErrorFromHResult(static_cast<std::int32_t>(0x800A0035), "Not here").description(),
              "Not here");
    EXPECT_EQ(ErrorFromHResult(static_cast<std::int32_t>(0x800A0035)).description(),
              StandardDescription(kFileNotFound));
}

TEST(Win32Errors, SystemCodesBecomeTheSystemsNumbers) {
    EXPECT_EQ(ErrorFromWin32(ERROR_FILE_NOT_FOUND).number(), kFileNotFound);
    EXPECT_EQ(ErrorFromWin32(ERROR_FILE_NOT_FOUND, kPathNotFound).number(), kPathNotFound);
    EXPECT_EQ(ErrorFromWin32(ERROR_SHARING_VIOLATION).number(), kPermissionDenied);
    EXPECT_EQ(ErrorFromWin32(ERROR_NOT_READY).number(), kDiskNotReady);
    EXPECT_EQ(ErrorFromWin32(ERROR_DISK_FULL).number(), kDiskFull);
}

TEST(Win32ClockTest, NowIsTheLocalTimeFieldByField) {
    Win32LibraryLoader loader;
    Win32Api api(loader);
    Win32Clock clock(api);
    auto stamp = [] {
        SYSTEMTIME st;
        ::GetLocalTime(&st);
        return FormatStamp({st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond});
    };
    const std::string before = stamp();
    const std::string now = FormatStamp(clock.Now());
    const std::string after = stamp();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

}  // namespace
}  // namespace pt::win32
