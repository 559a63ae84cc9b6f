// Text in the ANSI code page where the "A" functions take it: Japanese paths (whose
// double-byte characters can end in the backslash byte), text the code page cannot hold,
// and the folders that the file system reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/win32/RegistrySettingsStore.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32FileSystemObject.h"
#include "platform/win32/Win32LibraryLoader.h"
#include "platform/win32/Win32Text.h"
#include "tests/support/ErrorOf.h"
#include "tests/win32/Win32Testing.h"

namespace pt::win32 {
namespace {

using ::testing::ElementsAre;
using namespace pt::win32::testing;

using pt::testing::ErrorOf;

class Win32Text : public ::testing::Test {
protected:
    void SetUp() override {
        if (::GetACP() != 932) GTEST_SKIP() << "needs the Japanese ANSI code page (932)";
    }
    std::string At(const std::string& rel) { return temp.path() + "\\" + rel; }

    TempFolder temp;
    Win32LibraryLoader loader;
    Win32Api api{loader};
    Win32FileSystem files{api};
};

// 表 (95 5C), ソ (83 5C) and 能 (94 5C) end in the byte of the backslash.
const std::string kFolder = "表示\\ソフト";
const std::string kName = "能力.jpg";
const std::string kAnsiName = "\x94\x5C\x97\xCD.jpg";

TEST_F(Win32Text, JapanesePathsGoToTheFileFunctionsInTheAnsiCodePage) {
    EXPECT_EQ(AnsiFromUtf8(api.kernel32, kName), kAnsiName);
    EXPECT_EQ(Utf8FromAnsi(api.kernel32, kAnsiName), kName);

    MakeFolder(At("表示"));
    MakeFolder(At(kFolder));
    MakeFile(At(kFolder + "\\" + kName));
    const DirectoryContents listed = files.List(At(kFolder + "\\*.*"));
    ASSERT_EQ(listed.entries.size(), 1u);
    EXPECT_EQ(listed.entries[0].name, kName);
    EXPECT_EQ(listed.entries[0].attributes & kAttrDirectory, 0);

    // The history file: written beside its destination in the ANSI code page.
    const std::string history = At(kFolder + "\\Paneltrove.db");
    const std::string line = At(kFolder + "\\" + kName) + "\t00000000000000";
    files.ReplaceTextFile(history, line + "\r\n");
    EXPECT_EQ(files.ReadTextFile(history), line + "\r\n");
    EXPECT_NE(ContentOf(history).find("\\" + kAnsiName + "\t"), std::string::npos);

    auto fso = Win32FileSystemObjectFactory(api).Create();
    EXPECT_TRUE(fso->FolderExists(At(kFolder)));
    EXPECT_EQ(fso->GetFile(At(kFolder + "\\" + kName))->Attributes() & kAttrDirectory, 0);

    files.DeleteFile(At(kFolder + "\\" + kName));
    EXPECT_FALSE(Exists(At(kFolder + "\\" + kName)));
}

TEST_F(Win32Text, TheCurrentFolderComesBackInUtf8) {
    MakeFolder(At("表示"));
    wchar_t saved[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, saved);
    ASSERT_TRUE(::SetCurrentDirectoryW(W(At("表示")).c_str()));
    const std::string current = files.CurrentFolder();
    ::SetCurrentDirectoryW(saved);
    EXPECT_EQ(current, At("表示"));
}

// A best-fit stand-in would turn é into e and a missing character into "?", a wildcard:
// either would reach another file than the one named.
TEST_F(Win32Text, TextTheCodePageCannotHoldIsRefusedNotReplaced) {
    MakeFile(At("cafe.jpg"));
    MakeFile(At("caf_.jpg"));
    for (const std::string name : {"café.jpg", "caf😀.jpg", "caf\xff.jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ErrorOf([&] { files.List(At(name)); }), kBadFileNameOrNumber);
        EXPECT_EQ(ErrorOf([&] { files.DeleteFile(At(name)); }), kBadFileNameOrNumber);
        EXPECT_EQ(ErrorOf([&] { files.ReplaceTextFile(At("h.db"), At(name)); }),
                  kBadFileNameOrNumber);
    }
    EXPECT_TRUE(Exists(At("cafe.jpg")));
    EXPECT_TRUE(Exists(At("caf_.jpg")));
    EXPECT_FALSE(Exists(At("h.db")));

    const std::string key = "Software\\" + UniqueName("Paneltrove text ");
    RegistrySettingsStore settings(api, key);
    EXPECT_EQ(ErrorOf([&] { settings.Save("App", "FileListConf", "SourceDir", "C:\\café"); }),
              kInvalidArgument);
    EXPECT_EQ(settings.Get("App", "FileListConf", "SourceDir", "none"), "none");
    DeleteRegistryTree(key);
}

// Converted a piece at a time: a later piece that the code page cannot hold takes the
// temporary file with it and leaves the old history.
TEST_F(Win32Text, ALaterPieceTheCodePageCannotHoldKeepsTheOldText) {
    MakeFile(At("h.db"), "old\r\n");
    const std::string pieces[] = {"表示\t1\r\n", "café\t2\r\n"};
    std::size_t next = 0;
    EXPECT_EQ(ErrorOf([&] {
                  files.ReplaceTextFileInPieces(At("h.db"), [&]() -> std::string_view {
                      return next < 2 ? std::string_view(pieces[next++]) : std::string_view();
                  });
              }),
              kBadFileNameOrNumber);
    EXPECT_EQ(ContentOf(At("h.db")), "old\r\n");
    std::vector<std::string> names;
    for (const DirEntry& e : files.List(At("*")).entries) names.push_back(e.name);
    EXPECT_THAT(names, ElementsAre("h.db"));
}

// Display text never raises: a message box that reports an error must show.
TEST(Win32TextDisplay, IllFormedUtf8ShowsAsReplacementButIsRefusedElsewhere) {
    Win32LibraryLoader loader;
    Win32Api api(loader);
    EXPECT_EQ(WideForDisplay(api.kernel32, "壁\xff紙"), L"壁\uFFFD紙");
    EXPECT_EQ(ErrorOf([&] { WideFromUtf8(api.kernel32, "壁\xff紙"); }), kInvalidArgument);
}

}  // namespace
}  // namespace pt::win32
