// Drives and folders on Linux: which mounts are drives, which drive holds a path, and
// opening folders of a real tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/qt/services/PosixDrives.h"
#include "platform/qt/services/PosixFileSystem.h"
#include "shared/RuntimeError.h"
#include "shared/Text.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempFolder.h"

namespace pt::qt {
namespace {

namespace fs = std::filesystem;
using pt::testing::ErrorOf;
using ::testing::ElementsAre;

TEST(PosixDrives, DrivesAreTheBrowsableMountsRootFirst) {
    const std::vector<Mount> mounts = {
        {"/home", "ext4", "HOME", true},       {"/", "overlay", "", true},
        {"/proc", "proc", "", true},           {"/dev/shm", "tmpfs", "", true},
        {"/etc/hosts", "ext4", "", false},     {"/media/usb", "vfat", "STICK", true},
        {"/media/usb", "vfat", "STICK", true}, {"/sys/fs/cgroup", "cgroup2", "", true},
    };
    EXPECT_THAT(BrowsableDrives(mounts),
                ElementsAre(Drive{"/", "/"}, Drive{"/home", "/home [HOME]"},
                            Drive{"/media/usb", "/media/usb [STICK]"}));
    // A chroot's table lists no root; the root holds every path all the same.
    EXPECT_THAT(BrowsableDrives({{"/proc", "proc", "", true}, {"/src", "ext4", "", true}}),
                ElementsAre(Drive{"/", "/"}, Drive{"/src", "/src"}));
}

TEST(PosixDrives, APathLiesOnTheLongestMountPointThatHoldsIt) {
    const std::vector<Drive> drives = {{"/", "/"}, {"/home", "/home"}, {"/media/usb", "x"}};
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"},
        {"/home", "/home"},
        {"/home/user/Pictures", "/home"},
        {"/homework", "/"},
        {"/media/usb/a", "/media/usb"},
        {"/media", "/"},
    };
    for (const auto& [path, root] : cases) EXPECT_EQ(DriveHolding(drives, path), root) << path;
}

TEST(PosixDrives, PathsAreResolvedAsText) {
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"},         {"//", "/"},           {"/a/b/", "/a/b"}, {"/a//b", "/a/b"},
        {"/a/./b", "/a/b"}, {"/a/b/../c", "/a/c"}, {"/../a", "/a"},   {"/a/b/..", "/a"},
    };
    for (const auto& [path, resolved] : cases) EXPECT_EQ(ResolvedPath(path), resolved) << path;
}

class PosixFolders : public ::testing::Test {
protected:
    pt::testing::TempFolder folder{"pt-drives-"};
    const std::string root = folder.path();
    PosixFileSystem files;
    PosixDrives drives{files};
};

TEST_F(PosixFolders, OpeningListsTheVisibleSubFoldersSortedByName) {
    for (const char* name : {"beta", "Alpha", "Gamma", ".hidden"})
        fs::create_directory(root + "/" + name);
    std::ofstream(root + "/file.txt") << "x";
    fs::create_directory_symlink(root + "/beta", root + "/zlink");
    fs::create_directory_symlink(root + "/gone", root + "/dangling");
    const OpenedFolder opened = drives.OpenFolder(root + "/./Alpha/..//");
    EXPECT_EQ(opened.path, root);
    EXPECT_THAT(opened.subFolders, ElementsAre("Alpha", "beta", "Gamma", "zlink"));
}

TEST_F(PosixFolders, NoFolderThereIsPathNotFound) {
    std::ofstream(root + "/file.txt") << "x";
    for (const std::string& path : {root + "/file.txt", root + "/missing", std::string("rel")}) {
        EXPECT_EQ(ErrorOf([&] { drives.OpenFolder(path); }), kPathNotFound) << path;
    }
}

TEST_F(PosixFolders, TheDriveOfThePathAndItsCurrentFolder) {
    EXPECT_EQ(drives.List().at(0).root, "/");
    for (const char* none : {"", "relative/a", "//server/share", "C:\\x"}) {
        EXPECT_EQ(drives.DriveOf(none), "") << none;
    }
    const std::string current = files.CurrentFolder();
    const std::string drive = drives.DriveOf(current);
    ASSERT_FALSE(drive.empty());
    EXPECT_EQ(drives.CurrentFolderOf(drive), current);
    EXPECT_EQ(drives.CurrentFolderOf("/no-such-mount"), "/no-such-mount");
}

}  // namespace
}  // namespace pt::qt
