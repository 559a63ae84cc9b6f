#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "shared/TemporaryFiles.h"
#include "tests/support/Rows.h"
#include "tests/unit/WallFixture.h"

namespace pt {
namespace {

using fake::P;
using fake::ShownMessage;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kNow = "20261206062007";

class SelectTest : public testing::WallFixture {
protected:
    // One selection; `ended` tells whether it ended the program.
    std::string Select() {
        ended = false;
        try {
            return wall.SelectNextPicture();
        } catch (const ProgramEnd&) {
            ended = true;
            return "<ended>";
        }
    }

    // Selections with the clock one second further each time.
    std::vector<std::string> Runs(int count) {
        std::vector<std::string> picks;
        for (int i = 0; i < count; ++i) {
            clock.now.second = i % 60;
            clock.now.minute = i / 60;
            picks.push_back(Select());
        }
        return picks;
    }

    std::string History() const { return fs.Content(historyPath); }
    // The temporary files in the program folder.
    std::vector<std::string> TemporaryFiles() {
        std::vector<std::string> names;
        for (const DirEntry& e : fs.List(P("/prog/*")).entries) {
            if (IsTemporaryFileName(e.name)) names.push_back(e.name);
        }
        return names;
    }
    void SetHistory(const std::string& content) { fs.AddFile(historyPath, content); }
    std::string StampOf(const std::string& path) const {
        const std::string h = History();
        const std::size_t at = h.find(path + "\t");
        return at == std::string::npos ? "" : h.substr(at + path.size() + 1, 14);
    }
    std::size_t Lines() const {
        const std::string h = History();
        return static_cast<std::size_t>(std::count(h.begin(), h.end(), '\n'));
    }

    bool ended = false;
};

TEST_F(SelectTest, WithoutHistoryEveryPictureEntersAndThePickIsStampedNow) {
    AddPictures({"a.jpg", "b.png", "c.gif"});
    const std::string pick = Select();
    EXPECT_THAT(messages.shown, IsEmpty());
    EXPECT_EQ(Lines(), 3u);
    for (const char* n : {"a.jpg", "b.png", "c.gif"}) {
        const std::string path = JoinPath(P("/pics"), n);
        EXPECT_EQ(StampOf(path), path == pick ? kNow : "00000000000000") << n;
    }
    EXPECT_NE(History().find("\r\n"), std::string::npos);
}

TEST_F(SelectTest, TheSameFolderComesUpInAFixedCycle) {
    AddPictures({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    const std::vector<std::string> picks = Runs(10);
    const std::set<std::string> firstRound(picks.begin(), picks.begin() + 5);
    EXPECT_EQ(firstRound.size(), 5u);  // every picture once before any repeats
    for (int i = 0; i < 5; ++i) EXPECT_EQ(picks[i + 5], picks[i]) << i;
}

TEST_F(SelectTest, ANewPictureComesBeforeEveryShownOneAndARemovedOneDropsOut) {
    AddPictures({"a.jpg", "b.jpg", "c.jpg"});
    Runs(3);
    fs.Remove(P("/pics/b.jpg"));
    AddPictures({"new.jpg"});
    EXPECT_EQ(Select(), P("/pics/new.jpg"));
    EXPECT_EQ(Lines(), 3u);
    EXPECT_EQ(History().find(P("/pics/b.jpg")), std::string::npos);
}

TEST_F(SelectTest, OnePictureIsPickedEveryTimeWithItsStampRenewed) {
    AddPictures({"only.bmp"});
    SetHistory(P("/pics/only.bmp") + "\t20200101000000\r\n");
    EXPECT_EQ(Select(), P("/pics/only.bmp"));
    EXPECT_EQ(History(), P("/pics/only.bmp") + "\t" + kNow + "\r\n");
}

// Each row: history lines, and the picture that must be picked among a.jpg and b.jpg,
// which the scan lists in that order.
struct HistoryCase {
    const char* name;
    std::vector<std::string> lines;
    const char* expected;
    friend void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }
};

class HistoryParsing : public SelectTest, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(HistoryParsing, PicksTheOldestStamp) {
    AddPictures({"a.jpg", "b.jpg"});
    std::string content;
    for (const std::string& l : GetParam().lines) content += P(l) + "\r\n";
    SetHistory(content);
    EXPECT_EQ(Select(), P(GetParam().expected));
    EXPECT_THAT(messages.shown, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryParsing,
    ::testing::Values(HistoryCase{"OlderStampWins",
                                  {"/pics/a.jpg\t20250101000000", "/pics/b.jpg\t20240101000000"},
                                  "/pics/b.jpg"},
                      HistoryCase{"NothingAfterTheTabIsNeverShown",
                                  {"/pics/a.jpg\t20250101000000", "/pics/b.jpg\t"},
                                  "/pics/b.jpg"},
                      HistoryCase{"ALeadingTabEndsTheSearch",
                                  {"/pics/b.jpg\t20250101000000", "\t20000101000000",
                                   "/pics/a.jpg\t20240101000000"},
                                  "/pics/a.jpg"},
                      HistoryCase{"LetterCaseMatters",
                                  {"/pics/a.jpg\t20250101000000", "/pics/B.JPG\t20240101000000"},
                                  "/pics/b.jpg"},
                      HistoryCase{"TheFirstOfTwoLinesCounts",
                                  {"/pics/a.jpg\t20250101000000", "/pics/b.jpg\t20260101000000",
                                   "/pics/b.jpg\t20000101000000"},
                                  "/pics/a.jpg"},
                      HistoryCase{"FurtherTabsBelongToTheStamp",
                                  {"/pics/a.jpg\t2025\tx", "/pics/b.jpg\t2025"},
                                  "/pics/b.jpg"},
                      HistoryCase{"ABareLineFeedEndsALineToo",
                                  {"/pics/a.jpg\t20250101000000\n/pics/b.jpg\t20240101000000"},
                                  "/pics/b.jpg"}),
    pt::testing::RowName());

TEST_F(SelectTest, AMalformedHistoryIsReportedAndLeftInPlace) {
    AddPictures({"a.jpg"});
    for (const std::string& bad :
         {std::string("no tab here\r\n"), P("/pics/a.jpg") + "\t1\r\n\r\n"}) {
        messages.shown.clear();
        SetHistory(bad);
        EXPECT_EQ(Select(), "");
        EXPECT_THAT(messages.shown,
                    ElementsAre(ShownMessage{"Error: " + StandardDescription(kInvalidArgument),
                                             "Paneltrove"}));
        EXPECT_EQ(History(), bad);
    }
}

TEST_F(SelectTest, AFailedRewriteKeepsTheOldHistoryAndStillReturnsThePick) {
    AddPictures({"a.jpg", "b.jpg"});
    const std::string old = P("/pics/a.jpg") + "\t20250101000000\r\n";
    SetHistory(old);
    fs.FailOn(historyPath, RuntimeError(kDiskFull), "replace");
    EXPECT_EQ(Select(), P("/pics/b.jpg"));
    EXPECT_THAT(messages.shown, ElementsAre(ShownMessage{
                                    "Error: ディスクの空き容量が不足しています。", "Paneltrove"}));
    EXPECT_EQ(fs.Content(historyPath), old);
    EXPECT_THAT(TemporaryFiles(), IsEmpty()) << "the old history's second name stays";
}

TEST_F(SelectTest, AReadOnlyHistoryIsNotReplacedAndThePermissionErrorReported) {
    AddPictures({"a.jpg", "b.jpg"});
    const std::string old = P("/pics/a.jpg") + "\t20250101000000\r\n";
    fs.AddFile(historyPath, old, kAttrReadOnly);
    EXPECT_EQ(Select(), P("/pics/b.jpg"));
    EXPECT_THAT(messages.shown,
                ElementsAre(ShownMessage{"Error: 書き込みできません。", "Paneltrove"}));
    EXPECT_EQ(History(), old);
    // A second name would share its attributes, which a later clean-up would clear.
    EXPECT_THAT(TemporaryFiles(), IsEmpty());
}

TEST_F(SelectTest, AHistoryTooLargeForMemoryIsTheOutOfMemoryError) {
    AddPictures({"a.jpg"});
    SetHistory(P("/pics/a.jpg") + "\t20250101000000\r\n");  // as if 200 GB long
    fs.ExhaustMemoryOn(historyPath, "read");
    EXPECT_EQ(Select(), "");
    EXPECT_FALSE(ended);
    EXPECT_THAT(messages.shown,
                ElementsAre(ShownMessage{"Error: メモリが不足しています。", "Paneltrove"}));
    EXPECT_EQ(History(), P("/pics/a.jpg") + "\t20250101000000\r\n");
}

TEST_F(SelectTest, AHiddenHistoryFileCountsAsAbsent) {
    AddPictures({"a.jpg", "b.jpg"});
    fs.AddFile(historyPath, P("/pics/b.jpg") + "\t20250101000000\r\n", kAttrHidden);
    fs.AddFile(historyPath, P("/pics/a.jpg") + "\t20250101000000\r\n", kAttrHidden);
    const std::string pick = Select();
    EXPECT_THAT(messages.shown, IsEmpty());
    EXPECT_THAT(fs.log, ::testing::Not(::testing::Contains("read " + historyPath)));
    EXPECT_FALSE(pick.empty());
}

TEST_F(SelectTest, ScanOutcomesThatEndTheProgramLeaveTheHistoryAlone) {
    SetHistory("untouched\r\n");
    fs.AddFolder(P("/pics"));
    Select();  // no picture at all
    EXPECT_TRUE(ended);
    fs.AddFile(P("/pics/a.jpg"));
    fs.FailOn(P("/pics"), RuntimeError(kDiskNotReady));
    Select();  // the scan answers "-2"
    EXPECT_TRUE(ended);
    EXPECT_THAT(messages.shown,
                ElementsAre(ShownMessage{"No Image file(supported) found", "Paneltrove"},
                            ShownMessage{"File Error", "Paneltrove"}));
    EXPECT_EQ(History(), "untouched\r\n");
}

TEST_F(SelectTest, AnEmptySourceSettingIsATypeMismatch) {
    AddPictures({"a.jpg"});
    store.values["Paneltrove/FileListConf/SourceDir"] = "";
    SetHistory("untouched\r\n");
    EXPECT_EQ(Select(), "");
    EXPECT_FALSE(ended);
    EXPECT_THAT(messages.shown,
                ElementsAre(ShownMessage{"Error: 型が一致しません。", "Paneltrove"}));
    EXPECT_EQ(History(), "untouched\r\n");
}

TEST_F(SelectTest, AHundredThousandPicturesRotateLikeAFew) {
    for (int f = 0; f < 100; ++f) {
        for (int i = 0; i < 1000; ++i) {
            fs.AddFile(P("/pics/f" + std::to_string(f) + "/p" + std::to_string(i) + ".jpg"));
        }
    }
    const std::vector<std::string> picks = Runs(3);
    EXPECT_THAT(messages.shown, IsEmpty());
    EXPECT_EQ(Lines(), 100000u);
    EXPECT_EQ(std::set<std::string>(picks.begin(), picks.end()).size(), 3u);
    for (const std::string& p : picks) EXPECT_NE(StampOf(p), "00000000000000");
}

}  // namespace
}  // namespace pt
