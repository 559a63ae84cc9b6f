// The folder scanner and the history-file presence test over the real FindFirstFileA, with
// the attributes set by SetFileAttributesA.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DirListing.h"
#include "Recursive.h"
#include "Win32Api.h"
#include "Win32FileSystem.h"
#include "Win32LibraryLoader.h"
#include "Win32Testing.h"

namespace pt::win32 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using namespace pt::win32::testing;

struct NoMessages : MessageBox {
    void Show(const std::string& text, const std::string&) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

class Win32Scan : public ::testing::Test {
  protected:
    std::string At(const std::string& rel) { return temp.path() + "\\" + rel; }
    void Touch(const std::string& rel, DWORD attributes = 0) {
        MakeFile(At(rel));
        if (attributes) {
            ASSERT_TRUE(::SetFileAttributesA(At(rel).c_str(), attributes));
        }
    }
    void Folder(const std::string& rel, DWORD attributes = 0) {
        MakeFolder(At(rel));
        if (attributes) {
            ASSERT_TRUE(::SetFileAttributesA(At(rel).c_str(), attributes));
        }
    }
    // The paths listed under the folder, with the temporary folder's part taken off.
    std::vector<std::string> Listed(const std::string& folder) {
        scanner.ResetFileList();
        result = scanner.ScanFolder(folder);
        std::vector<std::string> out;
        for (std::string p = scanner.ScanFolder(""); !p.empty(); p = scanner.ScanFolder("")) {
            out.push_back(p.substr(temp.path().size()));
        }
        return out;
    }

    TempFolder temp;
    Win32LibraryLoader loader;
    Win32Api api{loader};
    Win32FileSystem files{api};
    DirListing listing{files};
    NoMessages messages;
    Recursive scanner{listing, messages};
    std::string result;
};

TEST_F(Win32Scan, HiddenAndSystemPicturesAreListedButTheirFoldersAreNotEntered) {
    Folder("pics");
    Touch("pics\\a.jpg");
    Touch("pics\\h.jpg", FILE_ATTRIBUTE_HIDDEN);
    Touch("pics\\s.png", FILE_ATTRIBUTE_SYSTEM);
    Touch("pics\\hs.GIF", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY);
    Touch("pics\\notes.txt");
    Folder("pics\\hidden", FILE_ATTRIBUTE_HIDDEN);
    Touch("pics\\hidden\\in-hidden.jpg");
    Folder("pics\\system", FILE_ATTRIBUTE_SYSTEM);
    Touch("pics\\system\\in-system.jpg");
    Folder("pics\\readonly", FILE_ATTRIBUTE_READONLY);
    Touch("pics\\readonly\\r.bmp");
    Folder("pics\\sub");
    Touch("pics\\sub\\b.bmp");

    const auto listed = Listed(At("pics"));
    ASSERT_EQ(listed.size(), 6u) << ::testing::PrintToString(listed);
    // A folder's own pictures come before those of its sub-folders.
    EXPECT_THAT(
        std::vector<std::string>(listed.begin(), listed.begin() + 4),
        UnorderedElementsAre("\\pics\\a.jpg", "\\pics\\h.jpg", "\\pics\\s.png", "\\pics\\hs.GIF"));
    EXPECT_THAT(std::vector<std::string>(listed.begin() + 4, listed.end()),
                UnorderedElementsAre("\\pics\\readonly\\r.bmp", "\\pics\\sub\\b.bmp"));
    EXPECT_EQ(result, "6");
    EXPECT_THAT(messages.shown, IsEmpty());
}

TEST_F(Win32Scan, AFolderTextEndingInABackslashGivesTwoInARow) {
    Folder("pics");
    Touch("pics\\x.png");
    EXPECT_THAT(Listed(At("pics\\")), ElementsAre("\\pics\\\\x.png"));
}

TEST_F(Win32Scan, AMissingSourceFolderListsNothing) {
    EXPECT_THAT(Listed(At("none")), IsEmpty());
    EXPECT_EQ(result, "0");
}

TEST_F(Win32Scan, OnlyAFileWithoutHiddenOrSystemCountsAsPresent) {
    Touch("plain.db");
    Touch("readonly.db", FILE_ATTRIBUTE_READONLY);
    Touch("hidden.db", FILE_ATTRIBUTE_HIDDEN);
    Touch("system.db", FILE_ATTRIBUTE_SYSTEM);
    Folder("folder.db");
    EXPECT_TRUE(listing.NormalFilePresent(At("plain.db")));
    EXPECT_TRUE(listing.NormalFilePresent(At("readonly.db")));
    EXPECT_FALSE(listing.NormalFilePresent(At("hidden.db")));
    EXPECT_FALSE(listing.NormalFilePresent(At("system.db")));
    EXPECT_FALSE(listing.NormalFilePresent(At("folder.db")));
    EXPECT_FALSE(listing.NormalFilePresent(At("none.db")));
}

}  // namespace
}  // namespace pt::win32
