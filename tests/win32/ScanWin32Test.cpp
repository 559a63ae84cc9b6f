// The folder scanner and the history-file presence test over the real FindFirstFileW, with
// the attributes set by SetFileAttributesA; names the ANSI code page cannot hold; the
// staging copy's refusals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/win32/Win32Headers.h"
// after the headers above: the sparse-file control code
#include <winioctl.h>

#include "changer/PictureLimits.h"
#include "changer/Recursive.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32FileSystemObject.h"
#include "platform/win32/Win32LibraryLoader.h"
#include "shared/DirListing.h"
#include "tests/fake/FakePlatform.h"
#include "tests/support/ErrorOf.h"
#include "tests/win32/Win32Testing.h"

namespace pt::win32 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using namespace pt::win32::testing;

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
    fake::FakeMessageBox messages;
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

// The rest of the system hands paths on in the ANSI code page: a name it cannot hold
// exactly is left out, rather than listed as a look-alike ("naive.gif") or as "?" (a
// wildcard), and a folder so named is not entered. Japanese names are held and listed.
TEST_F(Win32Scan, NamesTheCodePageCannotHoldAreLeftOutFoldersToo) {
    if (::GetACP() != 932) GTEST_SKIP() << "needs the Japanese ANSI code page (932)";
    Folder("pics");
    Touch("pics\\写真.png");
    Touch("pics\\naïve.gif");
    Touch("pics\\사진.png");
    Touch("pics\\naive.gif");  // the look-alike that a best-fit listing would hand on
    Folder("pics\\Café");
    Touch("pics\\Café\\in.jpg");
    Folder("pics\\表示");
    Touch("pics\\表示\\能力.jpg");
    EXPECT_THAT(Listed(At("pics")), UnorderedElementsAre("\\pics\\写真.png", "\\pics\\naive.gif",
                                                         "\\pics\\表示\\能力.jpg"));
    EXPECT_EQ(result, "3");
    EXPECT_THAT(messages.shown, IsEmpty());
}

using pt::testing::ErrorOf;

// The copy through the component checks the opened source first: a device is refused, and
// so is a file larger than any picture of its format could be (a sparse terabyte here),
// before the destination is touched.
TEST_F(Win32Scan, TheCopyRefusesADeviceAndAFileLargerThanAnyPictureOfItsFormat) {
    auto object = Win32FileSystemObjectFactory(api).Create();
    const std::string target = At("PaneltroveNext.BMP");
    MakeFile(target, "earlier");
    EXPECT_EQ(ErrorOf([&] { object->CopyFile("NUL", target, true, 1 << 20); }),
              kPathFileAccessError);

    const std::string big = At("big.bmp");
    const HANDLE h = ::CreateFileW(W(big).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD ignored = 0;  // sparse where the file system can, so the test costs no disk
    ::DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = LONGLONG{1} << 40;
    const bool sized = ::SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(h);
    ::CloseHandle(h);
    ASSERT_TRUE(sized);
    EXPECT_EQ(ErrorOf([&] { object->CopyFile(big, target, true, MaxPictureBytes(".BMP")); }),
              kInvalidPicture);
    EXPECT_EQ(ContentOf(target), "earlier");

    MakeFile(At("small.bmp"), "BM");
    object->CopyFile(At("small.bmp"), target, true, MaxPictureBytes(".BMP"));
    EXPECT_EQ(ContentOf(target), "BM");
}

}  // namespace
}  // namespace pt::win32
