// The folder chooser against the in-memory platform and a stand-in window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/Dialog.h"
#include "tests/fake/FakeDrives.h"
#include "tests/fake/FakePlatform.h"
#include "tests/support/Rows.h"
#include "tests/unit/FakeConfigViews.h"

namespace pt {
namespace {

using fake::FakeConfigView;
using fake::FakeDialogView;
using fake::FakeDrives;
using fake::FakeFileSystem;
using fake::FakeMessageBox;
using fake::P;
using fake::ShownMessage;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two drives: the root file system, which holds the current folder, and a USB stick.
class ChooserTest : public ::testing::Test {
protected:
    ChooserTest() {
        drives.AddDrive(P("/"));
        drives.AddDrive(P("/media/usb"), "STICK");
        files.currentFolder = P("/home/user");
        files.AddFolder(P("/home/user/Pictures/2024"));
        files.AddFolder(P("/home/user/Music"));
        files.AddFolder(P("/home/user/.cache"), kAttrDirectory | kAttrHidden);
        files.AddFile(P("/home/user/notes.txt"));
        files.AddFolder(P("/media/usb/pics"));
    }
    void Load(const std::string& startText) {
        owner.dirText = startText;
        dialog.Form_Load();
    }
    void Open(const std::string& name) { dialog.Dir_list_DblClick(view.RowOf(name)); }

    FakeFileSystem files;
    DirListing listing{files};
    FakeDrives drives{files};
    FakeMessageBox messages;
    FakeConfigView owner;
    FakeDialogView view;
    Dialog dialog{{files, listing, drives, messages}, view, owner};
};

struct StartCase {
    const char* name;
    std::string startText;
    int drive;
    std::string opened;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class ChooserStart : public ChooserTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ChooserStart, OpensTheStartTextOnlyWhenItIsUsable) {
    Load(GetParam().startText);
    EXPECT_EQ(dialog.CurrentDrive(), GetParam().drive);
    EXPECT_EQ(view.currentDrive, GetParam().drive);
    EXPECT_EQ(dialog.DirPath(), GetParam().opened);
    EXPECT_EQ(owner.dirText, GetParam().startText);
    EXPECT_THAT(messages.shown, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChooserStart,
    ::testing::Values(StartCase{"Empty", "", 0, P("/home/user")},
                      StartCase{"BareName", "Music", 0, P("/home/user")},
                      StartCase{"NetworkPath", P("//server/share/pics"), 0, P("/home/user")},
                      StartCase{"OtherDrive", P("/media/usb/pics"), 1, P("/media/usb/pics")},
                      StartCase{"MissingFolder", P("/home/user/missing"), 0, P("/home/user")},
                      StartCase{"HiddenFolder", P("/home/user/.cache"), 0, P("/home/user")},
                      StartCase{"AFileNotAFolder", P("/home/user/notes.txt"), 0, P("/home/user")},
                      StartCase{"WildcardThatMatches", P("/home/user/Pic*"), 0, P("/home/user")},
                      StartCase{"TrailingSeparator", P("/home/user/Pictures/"), 0,
                                P("/home/user/Pictures")},
                      StartCase{"DriveRoot", P("/media/usb"), 1, P("/media/usb")}),
    pt::testing::RowName());

TEST_F(ChooserTest, TheLookupIsMadeEvenWhenAnEarlierTestFailed) {
    for (const std::string& start : {std::string(), std::string("Music"), P("//server/x")}) {
        files.log.clear();
        Load(start);
        EXPECT_EQ(files.log.at(0), "list " + start) << start;
    }
}

TEST_F(ChooserTest, OnAnotherDriveTheDriveChangesFirstThenTheFolderOpens) {
    Load(P("/media/usb/pics"));
    EXPECT_THAT(drives.log, ElementsAre("open " + P("/media/usb"), "open " + P("/media/usb/pics")));
    EXPECT_THAT(view.drives, ElementsAre(P("/"), P("/media/usb") + " [STICK]"));
}

TEST_F(ChooserTest, TheFolderListShowsTheChainAndTheVisibleSubFolders) {
    Load(P("/home/user"));
    EXPECT_THAT(view.rows, ElementsAre(FolderRow{P("/"), 0, true}, FolderRow{"home", 1, true},
                                       FolderRow{"user", 2, true}, FolderRow{"Music", 3, false},
                                       FolderRow{"Pictures", 3, false}));
    Load(P("/media/usb/pics"));
    EXPECT_THAT(view.rows,
                ElementsAre(FolderRow{P("/media/usb"), 0, true}, FolderRow{"pics", 1, true}));
}

TEST_F(ChooserTest, DoubleClicksMoveDownAndUpTheChain) {
    Load("");
    Open("Pictures");
    EXPECT_EQ(dialog.DirPath(), P("/home/user/Pictures"));
    Open("2024");
    EXPECT_EQ(dialog.DirPath(), P("/home/user/Pictures/2024"));
    Open("home");
    EXPECT_EQ(dialog.DirPath(), P("/home"));
    Open(P("/"));
    EXPECT_EQ(dialog.DirPath(), P("/"));
    Open("home");  // a sub-folder of the root: one separator only
    EXPECT_EQ(dialog.DirPath(), P("/home"));
}

TEST_F(ChooserTest, OkWritesTheOpenFolderAndAtARootItsSeparator) {
    Load("");
    Open(P("/"));
    dialog.OKButton_Click();
    EXPECT_EQ(owner.dirText, P("/"));
    EXPECT_TRUE(view.closed);
}

TEST_F(ChooserTest, CancelAfterMovingAroundWritesNothing) {
    Load(P("/home/user/Music"));
    Open("user");
    dialog.Drive_list_Pick(1);
    dialog.CancelButton_Click();
    EXPECT_EQ(owner.dirText, P("/home/user/Music"));
    EXPECT_TRUE(view.closed);
}

TEST_F(ChooserTest, PickingADriveOpensItsCurrentFolderAndTheSameDriveAgainNothing) {
    drives.currentFolders[P("/media/usb")] = P("/media/usb/pics");
    Load("");
    dialog.Drive_list_Pick(1);
    EXPECT_EQ(dialog.DirPath(), P("/media/usb/pics"));
    drives.log.clear();
    dialog.Drive_list_Pick(1);
    EXPECT_THAT(drives.log, IsEmpty());
    dialog.Drive_list_Pick(0);
    EXPECT_EQ(dialog.DirPath(), P("/home/user"));  // the current folder lies on the root drive
}

TEST_F(ChooserTest, AFailingDriveIsReportedOnceAndTheListsReturnToTheCurrentFolder) {
    files.FailOn(P("/media/usb"), RuntimeError(kDeviceUnavailable), "open");
    Load(P("/home/user/Music"));
    dialog.Drive_list_Pick(1);
    EXPECT_THAT(messages.shown, ElementsAre(ShownMessage{StandardDescription(kDeviceUnavailable),
                                                         "PaneltroveConfig"}));
    EXPECT_EQ(dialog.CurrentDrive(), 0);
    EXPECT_EQ(view.currentDrive, 0);
    EXPECT_EQ(dialog.DirPath(), P("/home/user"));
}

TEST_F(ChooserTest, AStartFolderOnAFailingDriveStartsAtTheCurrentFolder) {
    // A drive that cannot even be looked at fails the lookup: nothing to report. One that
    // can be looked at but not opened fails its drive change: reported once.
    for (const auto& [operation, messageCount] : {std::pair{"", 0u}, std::pair{"open", 1u}}) {
        files.ClearFailures();
        for (const char* path : {"/media/usb", "/media/usb/pics"}) {
            files.FailOn(P(path), RuntimeError(kDeviceUnavailable), operation);
        }
        messages.shown.clear();
        Load(P("/media/usb/pics"));
        EXPECT_EQ(dialog.CurrentDrive(), 0) << operation;
        EXPECT_EQ(dialog.DirPath(), P("/home/user")) << operation;
        EXPECT_EQ(messages.shown.size(), messageCount) << operation;
    }
}

TEST_F(ChooserTest, AFolderThatCannotBeOpenedIsReportedAndTheListStays) {
    files.FailOn(P("/home/user/Music"), RuntimeError(kPermissionDenied), "open");
    Load("");
    Open("Music");
    EXPECT_THAT(messages.shown, ElementsAre(ShownMessage{StandardDescription(kPermissionDenied),
                                                         "PaneltroveConfig"}));
    EXPECT_EQ(dialog.DirPath(), P("/home/user"));
    EXPECT_THAT(view.rows, Contains(FolderRow{"Music", 3, false}));
}

TEST_F(ChooserTest, ACurrentFolderThatCannotBeOpenedFailsTheLoad) {
    files.FailOn(P("/home/user"), RuntimeError(kPermissionDenied), "open");
    owner.dirText = "";
    EXPECT_THROW(dialog.Form_Load(), RuntimeError);
}

}  // namespace
}  // namespace pt
