#include <gtest/gtest.h>

#include "shared/WallConf.h"
#include "tests/fake/FakePlatform.h"

namespace pt {
namespace {

using fake::FakeFileSystem;
using fake::FakeSettings;

TEST(WallConf, DefaultsAreTheWindowsDirectoryAndEmptyText) {
    FakeSettings store;
    FakeFileSystem files;
    WallConf conf(store, files);
    EXPECT_EQ(conf.GetSourceDir(), files.windowsDirectory);
    EXPECT_EQ(conf.GetTileMode(), "");
}

TEST(WallConf, SavedValuesComeBackUnchangedEvenWhenEmpty) {
    FakeSettings store;
    FakeFileSystem files;
    WallConf conf(store, files);
    conf.SaveSourceDir("");
    conf.SaveTileMode("1 ");
    EXPECT_EQ(conf.GetSourceDir(), "");
    EXPECT_EQ(conf.GetTileMode(), "1 ");
    EXPECT_EQ(store.values.at("Paneltrove/FileListConf/SourceDir"), "");
    EXPECT_EQ(store.values.at("Paneltrove/FileListConf/TileMode"), "1 ");
}

TEST(WallConf, TheWindowsDirectoryIsLookedUpOnEveryCall) {
    FakeSettings store;
    FakeFileSystem files;
    WallConf conf(store, files);
    files.windowsDirectory = "first";
    EXPECT_EQ(conf.GetSourceDir(), "first");
    files.windowsDirectory = "";
    EXPECT_EQ(conf.GetSourceDir(), "");
}

TEST(WallConf, StoreErrorsPassToTheCaller) {
    FakeSettings store;
    FakeFileSystem files;
    WallConf conf(store, files);
    store.failure = RuntimeError(kPermissionDenied);
    EXPECT_THROW(conf.GetTileMode(), RuntimeError);
    EXPECT_THROW(conf.SaveSourceDir("x"), RuntimeError);
}

}  // namespace
}  // namespace pt
