// The configuration tool's each-monitor item: loaded from EachMonitor, saved after the
// other two settings, and written only when it changed or is already stored.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "config/ConfigTool.h"
#include "tests/fake/FakeDrives.h"
#include "tests/fake/FakePlatform.h"
#include "tests/unit/FakeConfigViews.h"

namespace pt {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr const char* kEachMonitorKey = "Paneltrove/FileListConf/EachMonitor";

TEST(EachMonitorConfig, TheItemIsLoadedAndSavedOnlyWhenChangedOrStored) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        bool checkedAtLoad;
        bool toggled;
        std::optional<std::string> saved;  // none: not written
    };
    const std::vector<Case> cases = {
        {"none stored, left alone", std::nullopt, false, false, std::nullopt},
        {"none stored, checked", std::nullopt, false, true, "1"},
        {"on, left alone", "1", true, false, "1"},
        {"on, unchecked", "1", true, true, "0"},
        {"off, left alone", "0", false, false, "0"},
        {"another text reads as off", "yes", false, false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakeSettings store;
        fake::FakeFileSystem files;
        fake::FakeDrives drives{files};
        fake::FakeMessageBox messages;
        fake::FakeProgramLock lock{files};
        fake::FakeClock clock;
        fake::FakeConfigView view;
        ConfigTool tool{{files, store, drives, messages, lock, clock}};
        PaneltroveConfigForm form = tool.Form(view);
        if (c.stored) store.values[kEachMonitorKey] = *c.stored;

        form.Form_Load();
        EXPECT_EQ(view.eachMonitor, c.checkedAtLoad);
        if (c.toggled) view.eachMonitor = !view.eachMonitor;
        store.log.clear();
        form.SAVE_CMD_Click();
        std::vector<std::string> saves;
        for (const std::string& l : store.log) {
            if (l.rfind("save ", 0) == 0) saves.push_back(l.substr(0, l.find('=')));
        }
        std::vector<std::string> expected = {"save SourceDir", "save TileMode"};
        if (c.saved) expected.push_back("save EachMonitor");
        EXPECT_THAT(saves, ElementsAreArray(expected));
        if (c.saved) {
            EXPECT_EQ(store.values[kEachMonitorKey], *c.saved);
        }
    }
}

}  // namespace
}  // namespace pt
