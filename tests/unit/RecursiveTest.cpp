#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "changer/Recursive.h"
#include "tests/fake/FakePlatform.h"

namespace pt {
namespace {

using fake::FakeFileSystem;
using fake::FakeMessageBox;
using fake::P;
using fake::ShownMessage;
using ::testing::ElementsAre;

class ScannerTest : public ::testing::Test {
protected:
    // Scans the folder and reads every listed path back.
    std::vector<std::string> Listed(const std::string& folder) {
        scanner.ResetFileList();
        result = scanner.ScanFolder(folder);
        std::vector<std::string> paths;
        for (std::string p = scanner.ScanFolder(""); !p.empty(); p = scanner.ScanFolder("")) {
            paths.push_back(p);
        }
        return paths;
    }

    FakeFileSystem fs;
    DirListing listing{fs};
    FakeMessageBox messages;
    Recursive scanner{listing, messages};
    std::string result;
};

TEST(PictureName, TheTenExtensionsInAnyCaseAndNothingElse) {
    for (const char* yes : {"a.jpg", "B.Gif", "c.BMP", "d.png", "e.pcd", "f.ico", "g.PCX", "h.tif",
                            "i.tga", "j.pnm", ".jpg"}) {
        EXPECT_TRUE(IsPictureName(yes)) << yes;
    }
    for (const char* no : {"d.jpeg", "e.tiff", "f.jpg.txt", "xjpg", "jpg", "", "a.jp"}) {
        EXPECT_FALSE(IsPictureName(no)) << no;
    }
}

TEST_F(ScannerTest, DepthFirstFilesBeforeSubFoldersInListingOrder) {
    fs.AddFile(P("/pics/x.png"));
    fs.AddFolder(P("/pics/S"));
    fs.AddFile(P("/pics/S/z.bmp"));
    fs.AddFolder(P("/pics/S/T"));
    fs.AddFile(P("/pics/S/T/deep.gif"));
    fs.AddFolder(P("/pics/U"));
    fs.AddFile(P("/pics/U/u.jpg"));
    fs.AddFile(P("/pics/y.txt"));
    fs.AddFile(P("/pics/w.TGA"));
    EXPECT_THAT(Listed(P("/pics")),
                ElementsAre(P("/pics/x.png"), P("/pics/w.TGA"), P("/pics/S/z.bmp"),
                            P("/pics/S/T/deep.gif"), P("/pics/U/u.jpg")));
    EXPECT_EQ(result, "5");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ScannerTest, HiddenAndSystemFilesCountButTheirFoldersAreNotEntered) {
    fs.AddFile(P("/pics/h.jpg"), "", kAttrHidden);
    fs.AddFile(P("/pics/s.jpg"), "", kAttrSystem | kAttrReadOnly);
    fs.AddFolder(P("/pics/hid"), kAttrDirectory | kAttrHidden);
    fs.AddFile(P("/pics/hid/in.jpg"));
    fs.AddFolder(P("/pics/sys"), kAttrDirectory | kAttrSystem);
    fs.AddFile(P("/pics/sys/in.jpg"));
    EXPECT_THAT(Listed(P("/pics")), ElementsAre(P("/pics/h.jpg"), P("/pics/s.jpg")));
}

TEST_F(ScannerTest, AFolderTextEndingInTheSeparatorGivesTwoInARow) {
    fs.AddFile(P("/pics/x.png"));
    EXPECT_THAT(Listed(P("/pics/")), ElementsAre(P("/pics//x.png")));
}

TEST_F(ScannerTest, NoPicturesGivesZeroAndReadBackPastTheEndStaysEmpty) {
    fs.AddFile(P("/pics/readme.txt"));
    EXPECT_TRUE(Listed(P("/pics")).empty());
    EXPECT_EQ(result, "0");
    EXPECT_EQ(scanner.ScanFolder(""), "");
    EXPECT_EQ(scanner.ScanFolder(""), "");
}

TEST_F(ScannerTest, AFirstListingThatFailsAnswersMinusTwoWithoutAMessage) {
    fs.AddFolder(P("/pics"));
    fs.FailOn(P("/pics"), RuntimeError(kDeviceUnavailable));
    scanner.ResetFileList();
    EXPECT_EQ(scanner.ScanFolder(P("/pics")), "-2");
    fs.ClearFailures();
    fs.ExhaustMemoryOn(P("/pics"), "list");  // an allocation that fails is a run-time error too
    scanner.ResetFileList();
    EXPECT_EQ(scanner.ScanFolder(P("/pics")), "-2");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ScannerTest, AnErrorAtDepthTwoShowsOneBoxPerLevelAndKeepsWhatWasListed) {
    fs.AddFile(P("/pics/a.jpg"));
    fs.AddFolder(P("/pics/one"));
    fs.AddFile(P("/pics/one/b.jpg"));
    fs.AddFolder(P("/pics/one/two"));
    fs.AddFolder(P("/pics/one/later"));
    fs.AddFile(P("/pics/one/later/never.jpg"));
    fs.AddFolder(P("/pics/next"));
    fs.AddFile(P("/pics/next/never.jpg"));
    fs.FailOn(P("/pics/one/two"), RuntimeError(kPermissionDenied));

    const std::vector<std::string> listed = Listed(P("/pics"));
    EXPECT_EQ(result, "-1");
    EXPECT_THAT(listed, ElementsAre(P("/pics/a.jpg"), P("/pics/one/b.jpg")));
    // depth 2 answers "-2" silently; each level above shows an empty-description box
    EXPECT_THAT(messages.shown, ElementsAre(ShownMessage{"Error(-1): ", "Paneltrove"},
                                            ShownMessage{"Error(-1): ", "Paneltrove"}));
}

TEST_F(ScannerTest, EachFolderIsReadOnce) {
    fs.AddFile(P("/pics/a.jpg"));
    fs.AddFolder(P("/pics/sub"));
    Listed(P("/pics"));
    EXPECT_THAT(fs.log, ElementsAre("list " + P("/pics/*.*"), "list " + P("/pics/sub/*.*")));
}

TEST_F(ScannerTest, TheWholeListIsSeenInListOrderWithoutMovingTheReadBack) {
    fs.AddFile(P("/pics/x.png"));
    fs.AddFolder(P("/pics/S"));
    fs.AddFile(P("/pics/S/z.bmp"));
    fs.AddFile(P("/pics/y.jpg"));
    scanner.ResetFileList();
    ASSERT_EQ(scanner.ScanFolder(P("/pics")), "3");
    const PathList& list = scanner.ListedFiles();
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < list.size(); ++i) seen.push_back(list.Path(i));
    EXPECT_THAT(seen, ElementsAre(P("/pics/x.png"), P("/pics/y.jpg"), P("/pics/S/z.bmp")));
    EXPECT_EQ(scanner.ScanFolder(""), P("/pics/x.png"));
    scanner.ResetFileList();
    EXPECT_EQ(list.size(), 0u);
}

TEST_F(ScannerTest, ReadBackReturnsPathsInTheOrderAdded) {
    scanner.ResetFileList();
    EXPECT_EQ(scanner.ScanFolder(""), "");
    scanner.ResetFileList();
    for (int i = 0; i < 40000; ++i) scanner.AddListedFile("p" + std::to_string(i));
    EXPECT_EQ(scanner.Count(), 40000);  // past the old 16-bit limit
    for (int i = 0; i < 40000; ++i) ASSERT_EQ(scanner.NextListedFile(), "p" + std::to_string(i));
    EXPECT_EQ(scanner.NextListedFile(), "");
}

}  // namespace
}  // namespace pt
