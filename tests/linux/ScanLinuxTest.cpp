// The folder scanner over the real Linux file system: links, dot names, the history file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PosixFileSystem.h"
#include "Recursive.h"

namespace pt {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

struct NoMessages : MessageBox {
    void Show(const std::string& text, const std::string&) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

class LinuxScan : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "pt-scan-XXXXXX").string();
        root = mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(root); }
    void Touch(const std::string& rel) {
        fs::create_directories(fs::path(root + "/" + rel).parent_path());
        std::ofstream(root + "/" + rel) << "x";
    }
    std::vector<std::string> Listed(const std::string& folder) {
        scanner.ResetFileList();
        result = scanner.ScanFolder(folder);
        std::vector<std::string> out;
        for (std::string p = scanner.ScanFolder(""); !p.empty(); p = scanner.ScanFolder("")) {
            out.push_back(p.substr(root.size()));
        }
        return out;
    }

    std::string root;
    posix::PosixFileSystem files;
    DirListing listing{files};
    NoMessages messages;
    Recursive scanner{listing, messages};
    std::string result;
};

TEST_F(LinuxScan, ALinkBackUpTheTreeIsNotFollowedAgain) {
    Touch("pics/a.jpg");
    Touch("pics/sub/b.jpg");
    fs::create_directory_symlink(root + "/pics", root + "/pics/sub/up");
    EXPECT_THAT(Listed(root + "/pics"), UnorderedElementsAre("/pics/a.jpg", "/pics/sub/b.jpg"));
    EXPECT_EQ(result, "2");
    EXPECT_THAT(messages.shown, IsEmpty());
}

TEST_F(LinuxScan, ALinkedFolderElsewhereIsScannedOnceAndDanglingLinksAreHarmless) {
    Touch("pics/a.jpg");
    Touch("elsewhere/e.png");
    fs::create_directory_symlink(root + "/elsewhere", root + "/pics/link1");
    fs::create_directory_symlink(root + "/elsewhere", root + "/pics/link2");
    fs::create_symlink(root + "/nothing", root + "/pics/dangling.jpg");
    fs::create_symlink(root + "/nothing", root + "/pics/dangling-dir");
    const auto listed = Listed(root + "/pics");
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                            [](const std::string& p) { return p.ends_with("/e.png"); }),
              1);
    EXPECT_THAT(messages.shown, IsEmpty());
    EXPECT_EQ(result, std::to_string(listed.size()));
}

TEST_F(LinuxScan, DotFilesAreListedButDotFoldersAreNotEntered) {
    Touch("pics/.hidden.jpg");
    Touch("pics/.thumbs/t.jpg");
    Touch("pics/ok/v.gif");
    EXPECT_THAT(Listed(root + "/pics"), UnorderedElementsAre("/pics/.hidden.jpg", "/pics/ok/v.gif"));
}

TEST_F(LinuxScan, AnUnreadableSubFolderIsAScanFailure) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    Touch("pics/a.jpg");
    Touch("pics/locked/b.jpg");
    fs::permissions(root + "/pics/locked", fs::perms::none);
    Listed(root + "/pics");
    EXPECT_EQ(result, "-1");
    fs::permissions(root + "/pics/locked", fs::perms::owner_all);
}

TEST_F(LinuxScan, AMissingSourceFolderListsNothing) {
    EXPECT_THAT(Listed(root + "/none"), IsEmpty());
    EXPECT_EQ(result, "0");
}

}  // namespace
}  // namespace pt
