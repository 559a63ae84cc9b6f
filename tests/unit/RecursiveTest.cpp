#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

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

// The fake file system, listed from several threads one listing at a time.
class SharedFakeFileSystem : public FakeFileSystem {
public:
    bool ListsConcurrently() const override { return true; }
    void ListEach(const std::string& pattern, ListingVisitor& visitor) override {
        const std::lock_guard lock(mutex_);
        FakeFileSystem::ListEach(pattern, visitor);
    }

private:
    std::mutex mutex_;
};

// What a scan gives: its answer, the list in order, and the message boxes.
struct ScanOutcome {
    std::string result;
    std::vector<std::string> listed;
    std::vector<ShownMessage> shown;
    friend bool operator==(const ScanOutcome&, const ScanOutcome&) = default;
};

ScanOutcome ScanWith(SharedFakeFileSystem& fs, ScanThreads threads) {
    DirListing listing{fs};
    FakeMessageBox messages;
    Recursive scanner{listing, messages, threads};
    ScanOutcome out;
    out.result = scanner.ScanFolder(P("/pics"));
    for (std::string p = scanner.ScanFolder(""); !p.empty(); p = scanner.ScanFolder("")) {
        out.listed.push_back(p);
    }
    out.shown = messages.shown;
    return out;
}

TEST(SharedScan, SeveralThreadsListWhatOneListsAndFailWhereOneFails) {
    // Four levels of five folders, pictures and other files in each, hidden folders too.
    auto tree = [](SharedFakeFileSystem& fs) {
        std::function<void(const std::string&, int)> make = [&](const std::string& at, int level) {
            for (int i = 0; i < 3; ++i) fs.AddFile(at + P("/p") + std::to_string(i) + ".jpg");
            fs.AddFile(at + P("/notes.txt"));
            if (level == 4) return;
            fs.AddFolder(at + P("/.thumbs"), kAttrDirectory | kAttrHidden);
            fs.AddFile(at + P("/.thumbs/t.jpg"));
            for (int i = 0; i < 5; ++i) make(at + P("/d") + std::to_string(i), level + 1);
        };
        make(P("/pics"), 1);
    };
    const std::string deep = P("/pics/d1/d3/d0");
    const struct {
        const char* name;
        std::function<void(SharedFakeFileSystem&)> spoil;
    } cases[] = {
        {"a whole tree", [](SharedFakeFileSystem&) {}},
        {"a folder deep down that cannot be read",
         [&](SharedFakeFileSystem& fs) { fs.FailOn(deep, RuntimeError(kPermissionDenied)); }},
        {"two that cannot be read: the first in the scan's order fails it",
         [&](SharedFakeFileSystem& fs) {
             fs.FailOn(P("/pics/d4"), RuntimeError(kDeviceUnavailable));
             fs.FailOn(deep, RuntimeError(kPermissionDenied));
         }},
        {"memory that runs out in a listing",
         [&](SharedFakeFileSystem& fs) { fs.ExhaustMemoryOn(deep, "list"); }},
        {"the top folder that cannot be read",
         [](SharedFakeFileSystem& fs) { fs.FailOn(P("/pics"), RuntimeError(kPathNotFound)); }},
    };
    for (const auto& c : cases) {
        SharedFakeFileSystem fs;
        tree(fs);
        c.spoil(fs);
        const ScanOutcome alone = ScanWith(fs, {.threads = 1});
        ASSERT_FALSE(alone.result.empty()) << c.name;
        for (const ScanThreads threads : {ScanThreads{.threads = 4, .foldersAlone = 0},
                                          ScanThreads{.threads = 2, .foldersAlone = 3}}) {
            for (int round = 0; round < 10; ++round) {
                ASSERT_EQ(ScanWith(fs, threads), alone) << c.name << ", " << threads.threads;
            }
        }
    }
    SharedFakeFileSystem fs;
    tree(fs);
    EXPECT_EQ(ScanWith(fs, {.threads = 1}).result, std::to_string(3 * (1 + 5 + 25 + 125)));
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
