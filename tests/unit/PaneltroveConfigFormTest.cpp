// The configuration window against the in-memory platform and a stand-in window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "config/ConfigTool.h"
#include "shared/ProgramLockWait.h"
#include "tests/fake/FakeDrives.h"
#include "tests/fake/FakePlatform.h"
#include "tests/support/Rows.h"
#include "tests/unit/FakeConfigViews.h"

namespace pt {
namespace {

using fake::FakeClock;
using fake::FakeConfigView;
using fake::FakeDialogView;
using fake::FakeDrives;
using fake::FakeFileSystem;
using fake::FakeMessageBox;
using fake::FakeProgramLock;
using fake::FakeSettings;
using fake::P;
using fake::ShownMessage;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kSourceDirKey = "Paneltrove/FileListConf/SourceDir";
constexpr const char* kTileModeKey = "Paneltrove/FileListConf/TileMode";

class ConfigFormTest : public ::testing::Test {
protected:
    ConfigFormTest() {
        drives.AddDrive(P("/"));
        files.AddFolder(P("/pics/summer"));
        files.AddFolder(P("/pics/winter"));
    }
    std::string HistoryPath() const { return files.programFolder + kSep + "Paneltrove.db"; }

    FakeSettings store;
    FakeFileSystem files;
    FakeDrives drives{files};
    FakeMessageBox messages;
    FakeProgramLock lock{files};
    FakeClock clock;
    FakeConfigView view;
    ConfigTool tool{{files, store, drives, messages, lock, clock}};
    WallConf& conf = tool.conf;
    PaneltroveConfigForm form = tool.Form(view);
};

struct LoadCase {
    const char* name;
    std::optional<std::string> storedMode;
    ConfigOption selected;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfigFormLoad : public ConfigFormTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ConfigFormLoad, SelectsOnlyTheExactModesAndElseKeepsTiled) {
    if (GetParam().storedMode) store.values[kTileModeKey] = *GetParam().storedMode;
    form.Form_Load();
    EXPECT_EQ(view.selected, GetParam().selected);
    EXPECT_THAT(store.log, ElementsAre("get SourceDir", "get TileMode", "get EachMonitor"));
}

INSTANTIATE_TEST_SUITE_P(Table, ConfigFormLoad,
                         ::testing::Values(LoadCase{"NothingStored", {}, ConfigOption::Opt_tile},
                                           LoadCase{"Zero", "0", ConfigOption::Opt_center},
                                           LoadCase{"One", "1", ConfigOption::Opt_tile},
                                           LoadCase{"Two", "2", ConfigOption::Opt_enl},
                                           LoadCase{"Three", "3", ConfigOption::Opt_tile},
                                           LoadCase{"BlankBeforeTwo", " 2", ConfigOption::Opt_tile},
                                           LoadCase{"LeadingZero", "02", ConfigOption::Opt_tile},
                                           LoadCase{"EmptyText", "", ConfigOption::Opt_tile}),
                         pt::testing::RowName());

TEST_F(ConfigFormTest, LoadShowsTheStoredFolderOrTheDefaultOne) {
    form.Form_Load();
    EXPECT_EQ(view.dirText, files.windowsDirectory);
    store.values[kSourceDirKey] = "";
    form.Form_Load();
    EXPECT_EQ(view.dirText, "");
}

TEST_F(ConfigFormTest, SavingUnchangedStoresTheDefaultFolderAndTiled) {
    form.Form_Load();
    form.SAVE_CMD_Click();
    EXPECT_EQ(store.values.at(kSourceDirKey), files.windowsDirectory);
    EXPECT_EQ(store.values.at(kTileModeKey), "1");
    EXPECT_THAT(messages.shown, IsEmpty());
}

TEST_F(ConfigFormTest, SaveStoresTheTextAsTypedThenTheSelectedMode) {
    struct Case {
        std::string text;
        std::optional<ConfigOption> option;
        std::vector<std::string> saves;
    };
    const Case cases[] = {
        {"", ConfigOption::Opt_center, {"save SourceDir=", "save TileMode=0"}},
        {P("/no/such "),
         ConfigOption::Opt_tile,
         {"save SourceDir=" + P("/no/such "), "save TileMode=1"}},
        {"pics", ConfigOption::Opt_enl, {"save SourceDir=pics", "save TileMode=2"}},
        {"x", std::nullopt, {"save SourceDir=x"}},
    };
    for (const Case& c : cases) {
        store.log.clear();
        view.dirText = c.text;
        view.selected = c.option;
        form.SAVE_CMD_Click();
        EXPECT_EQ(store.log, c.saves) << c.text;
    }
    EXPECT_EQ(store.values.at(kTileModeKey), "2");  // kept when no option is selected
}

// A stored folder that the text box cannot show as it is (bytes of an old Latin-1 disk's
// name): a save that leaves the text box as loaded writes the stored bytes back; a path
// typed or chosen instead is saved as it stands.
TEST_F(ConfigFormTest, SaveKeepsTheStoredFolderWhileTheTextBoxShowsWhatWasLoaded) {
    // Shows every byte past ASCII as U+FFFD, as a text box shows bytes that are not UTF-8.
    struct LossyView : FakeConfigView {
        void SetDirText(const std::string& text) override {
            dirText.clear();
            for (char c : text)
                dirText +=
                    static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : "\xEF\xBF\xBD";
        }
    } lossy;
    const std::string stored = P("/media/caf\xE9");
    store.values[kSourceDirKey] = stored;
    PaneltroveConfigForm shown = tool.Form(lossy);
    shown.Form_Load();
    ASSERT_NE(lossy.dirText, stored);

    lossy.selected = ConfigOption::Opt_enl;
    shown.SAVE_CMD_Click();
    EXPECT_EQ(store.values.at(kSourceDirKey), stored);
    EXPECT_EQ(store.values.at(kTileModeKey), "2");

    lossy.dirText = P("/media/typed");
    shown.SAVE_CMD_Click();
    EXPECT_EQ(store.values.at(kSourceDirKey), P("/media/typed"));
}

TEST_F(ConfigFormTest, ClearDeletesTheHistoryAndSaysDone) {
    files.AddFile(HistoryPath(), "a\t00000000000000\r\n");
    form.Clear_CMD_Click();
    EXPECT_FALSE(files.Exists(HistoryPath()));
    form.Clear_CMD_Click();  // nothing left to clear: still done
    EXPECT_THAT(messages.shown, ElementsAre(ShownMessage{"Done", "PaneltroveConfiguration"},
                                            ShownMessage{"Done", "PaneltroveConfiguration"}));
}

TEST_F(ConfigFormTest, AHistoryThatStaysIsReportedInsteadOfDone) {
    files.AddFile(HistoryPath(), "x", kAttrReadOnly);
    form.Clear_CMD_Click();
    files.AttributesOf(HistoryPath()) = kAttrNormal;
    files.FailOn(HistoryPath(), RuntimeError(kPermissionDenied, "locked by another program"));
    form.Clear_CMD_Click();
    EXPECT_TRUE(files.Exists(HistoryPath()));
    EXPECT_THAT(
        messages.shown,
        ElementsAre(ShownMessage{StandardDescription(kPermissionDenied), "PaneltroveConfiguration"},
                    ShownMessage{"locked by another program", "PaneltroveConfiguration"}));
}

// The clear holds the changer's run lock: while a run holds it the clear waits a few
// seconds, still handling the window's events (a second click then does nothing), and
// deletes nothing when the run goes on; a run that ends meanwhile lets the clear go on.
TEST_F(ConfigFormTest, ClearWaitsForARunAndDeletesNothingWhileItHoldsTheLock) {
    const std::string history = HistoryPath();
    files.AddFile(history, "a\t00000000000000\r\n");
    const std::string lockPath = files.programFolder + kSep + "Paneltrove.lock";
    auto run = std::make_unique<FakeProgramLock>(files);
    ASSERT_TRUE(run->TryAcquire(lockPath));

    clock.onSleep = [&] { form.Clear_CMD_Click(); };  // clicked again while it waits
    form.Clear_CMD_Click();
    EXPECT_TRUE(files.Exists(history));
    std::uint32_t waited = 0;
    for (std::uint32_t ms : clock.slept) waited += ms;
    EXPECT_EQ(waited, kClearLockWait);
    EXPECT_THAT(messages.shown, ElementsAre(ShownMessage{kRunLockBusy, "PaneltroveConfiguration"}));

    // The run ends during the next wait: the history goes, and the lock is let go again.
    messages.shown.clear();
    clock.onSleep = [&] { run.reset(); };
    form.Clear_CMD_Click();
    EXPECT_FALSE(files.Exists(history));
    EXPECT_THAT(messages.shown, ElementsAre(ShownMessage{"Done", "PaneltroveConfiguration"}));
    EXPECT_TRUE(FakeProgramLock(files).TryAcquire(lockPath));
}

// A lock file that cannot be made keeps no run out either: the clear goes on.
TEST_F(ConfigFormTest, ALockFileThatCannotBeMadeDoesNotKeepTheHistory) {
    files.AddFile(HistoryPath(), "x");
    files.FailOn(files.programFolder + kSep + "Paneltrove.lock", RuntimeError(kPermissionDenied),
                 "lock");
    form.Clear_CMD_Click();
    EXPECT_FALSE(files.Exists(HistoryPath()));
    EXPECT_THAT(messages.shown, ElementsAre(ShownMessage{"Done", "PaneltroveConfiguration"}));
}

TEST_F(ConfigFormTest, AtARootTheHistoryPathHasASecondSeparator) {
    files.programFolder = P("/");
    form.Clear_CMD_Click();
    EXPECT_THAT(files.log,
                ElementsAre("lock " + P("//Paneltrove.lock"), "delete " + P("//Paneltrove.db")));
}

TEST_F(ConfigFormTest, CloseUnloadsAndEndsWithoutSaving) {
    view.dirText = P("/pics");
    EXPECT_THROW(form.CLOSE_CMD_Click(), ProgramEnd);
    EXPECT_TRUE(view.closed);
    EXPECT_THAT(store.log, IsEmpty());
}

TEST_F(ConfigFormTest, TheChooserWritesDirTextAndTheNextOpeningStartsThere) {
    view.dirText = P("/pics");
    view.chooser = [](Dialog& d, FakeDialogView& v) {
        d.Dir_list_DblClick(v.RowOf("winter"));
        d.OKButton_Click();
    };
    form.Cmd_ref_Click();
    EXPECT_EQ(view.dirText, P("/pics/winter"));

    std::string startedAt;
    view.chooser = [&](Dialog& d, FakeDialogView& v) {
        startedAt = d.DirPath();
        d.Dir_list_DblClick(v.RowOf(P("/")));
        d.CancelButton_Click();
    };
    form.Cmd_ref_Click();
    EXPECT_EQ(startedAt, P("/pics/winter"));
    EXPECT_EQ(view.dirText, P("/pics/winter"));
    EXPECT_EQ(view.dialogsMade, 2);
    EXPECT_THAT(store.log, IsEmpty());  // chosen, not saved
}

}  // namespace
}  // namespace pt
