// The folder scanner over the real Linux file system: links, dot names, the history file,
// hostile trees; and the staging copy's refusals of what is no picture.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <thread>

#include "changer/PictureLimits.h"
#include "changer/Recursive.h"
#include "platform/qt/services/PosixFileSystem.h"
#include "platform/qt/services/PosixFileSystemObject.h"
#include "tests/fake/FakePlatform.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempFolder.h"

namespace pt {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class LinuxScan : public ::testing::Test {
protected:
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

    pt::testing::TempFolder folder{"pt-scan-"};
    const std::string root = folder.path();
    qt::PosixFileSystem files;
    DirListing listing{files};
    fake::FakeMessageBox messages;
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
    fs::create_symlink(root + "/pics/a.jpg", root + "/pics/alias.jpg");
    const auto listed = Listed(root + "/pics");
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                            [](const std::string& p) { return p.ends_with("/e.png"); }),
              1);
    // A link to a picture is one; a link to nothing is none, and is left out.
    EXPECT_THAT(listed, ::testing::Contains("/pics/alias.jpg"));
    EXPECT_THAT(listed, ::testing::Not(::testing::Contains("/pics/dangling.jpg")));
    EXPECT_EQ(listed.size(), 3u);
    EXPECT_THAT(messages.shown, IsEmpty());
    EXPECT_EQ(result, std::to_string(listed.size()));
}

TEST_F(LinuxScan, SeveralThreadsListWhatOneListsLinksIncluded) {
    // Links up the tree, and links to a folder that the scan's order reaches first
    // through a link and later where it stands, on the threads' different paces.
    for (int y = 0; y < 6; ++y) {
        for (int s = 0; s < 6; ++s) {
            const std::string set = "pics/y" + std::to_string(y) + "/s" + std::to_string(s);
            for (int p = 0; p < 4; ++p) Touch(set + "/p" + std::to_string(p) + ".jpg");
        }
        fs::create_directory_symlink(root + "/pics", root + "/pics/y" + std::to_string(y) + "/up");
    }
    fs::create_directory_symlink(root + "/pics/y5", root + "/pics/y0/a-later-year");
    fs::create_directory_symlink(root + "/pics/y5/s2", root + "/pics/y1/s0/a-later-set");
    fs::create_directory_symlink(root + "/pics/y2/s3", root + "/pics/y4/s1/an-earlier-set");
    auto scan = [&](ScanThreads threads) {
        DirListing ownListing{files};
        Recursive own{ownListing, messages, threads};
        own.ResetFileList();
        std::vector<std::string> out = {own.ScanFolder(root + "/pics")};
        for (std::string p = own.ScanFolder(""); !p.empty(); p = own.ScanFolder("")) {
            out.push_back(p.substr(root.size()));
        }
        return out;
    };
    const std::vector<std::string> alone = scan({.threads = 1});
    ASSERT_EQ(alone.front(), std::to_string(6 * 6 * 4));
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(scan({.threads = 4, .foldersAlone = 0}), alone);
        ASSERT_EQ(scan({.threads = 2, .foldersAlone = 2}), alone);
    }
    EXPECT_THAT(messages.shown, IsEmpty());
}

TEST_F(LinuxScan, DotFilesAreListedButDotFoldersAreNotEntered) {
    Touch("pics/.hidden.jpg");
    Touch("pics/.thumbs/t.jpg");
    Touch("pics/ok/v.gif");
    EXPECT_THAT(Listed(root + "/pics"),
                UnorderedElementsAre("/pics/.hidden.jpg", "/pics/ok/v.gif"));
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

// A socket bound at the path, left in place when the descriptor closes.
void MakeSocket(const std::string& path) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(s);
}

// What the history cannot hold, and what is no picture, beside one ordinary picture: only
// that one is listed, with no message, whatever the hostile entry is.
TEST_F(LinuxScan, AHostileEntryIsLeftOutAndTheRestIsListed) {
    struct Case {
        const char* what;
        std::function<void(const std::string& pics)> make;
    };
    const std::vector<Case> cases = {
        {"a file name with a line feed", [&](auto& d) { Touch(d + "/line\nfeed.jpg"); }},
        {"a file name with a carriage return",
         [&](auto& d) { Touch(d + "/carriage\rreturn.png"); }},
        {"a file name with a TAB", [&](auto& d) { Touch(d + "/tab\tname.gif"); }},
        {"a folder name with a line feed", [&](auto& d) { Touch(d + "/line\nfeed/in.jpg"); }},
        {"a folder name with a carriage return", [&](auto& d) { Touch(d + "/cr\r/in.bmp"); }},
        {"a folder name with a TAB", [&](auto& d) { Touch(d + "/tab\tdir/in.png"); }},
        {"a FIFO",
         [&](auto& d) { ASSERT_EQ(::mkfifo((root + "/" + d + "/pipe.jpg").c_str(), 0600), 0); }},
        {"a socket", [&](auto& d) { MakeSocket(root + "/" + d + "/sock.png"); }},
        {"a link to a device",
         [&](auto& d) { fs::create_symlink("/dev/zero", root + "/" + d + "/zero.bmp"); }},
        {"a link to a FIFO",
         [&](auto& d) {
             ASSERT_EQ(::mkfifo((root + "/elsewhere.fifo").c_str(), 0600), 0);
             fs::create_symlink(root + "/elsewhere.fifo", root + "/" + d + "/fifo-link.jpg");
         }},
        {"a link to a folder under a name with a TAB",
         [&](auto& d) {
             Touch("target/t.jpg");
             fs::create_directory_symlink(root + "/target", root + "/" + d + "/link\tdir");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        fs::create_directory(root);
        Touch("pics/ok.jpg");
        c.make("pics");
        messages.shown.clear();
        EXPECT_THAT(Listed(root + "/pics"), ::testing::ElementsAre("/pics/ok.jpg"));
        EXPECT_EQ(result, "1");
        EXPECT_THAT(messages.shown, IsEmpty());
    }
}

using pt::testing::ErrorOf;

// The staging copy on the real file system: what is no regular file, or larger than any
// picture of its format could be, is refused before the destination is touched.
class LinuxCopy : public LinuxScan {
protected:
    // The copy's error number. The copy runs on a thread of its own; should it block
    // (in the open of a FIFO, or reading it), the FIFO gets a writer that lets it go and
    // the test fails instead of hanging.
    std::int32_t BoundedCopy(const std::string& source, std::uint64_t maxBytes,
                             const std::string& fifo = {}) {
        std::packaged_task<std::int32_t()> task(
            [&] { return ErrorOf([&] { object.CopyFile(source, target, true, maxBytes); }); });
        std::future<std::int32_t> done = task.get_future();
        std::thread copier(std::move(task));
        if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the copy of " << source << " blocked";
            if (!fifo.empty()) {
                const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (w >= 0) ::close(w);
            }
        }
        copier.join();
        return done.get();
    }

    void SetUp() override {
        LinuxScan::SetUp();
        target = root + "/PaneltroveNext.BMP";
    }

    qt::PosixFileSystemObject object;
    std::string target;
};

TEST_F(LinuxCopy, WhatIsNoRegularFileIsRefusedWithoutBlocking) {
    const std::string fifo = root + "/pipe.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, root + "/fifo-link.jpg");
    fs::create_symlink("/dev/zero", root + "/zero.bmp");
    MakeSocket(root + "/sock.png");
    // A small limit: should the type check ever fail, /dev/zero still ends at once.
    constexpr std::uint64_t kLimit = 1 << 20;
    for (const char* name : {"pipe.jpg", "fifo-link.jpg", "zero.bmp", "sock.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(BoundedCopy(root + "/" + name, kLimit, fifo), kPathFileAccessError);
        EXPECT_FALSE(fs::exists(target));
    }
}

TEST_F(LinuxCopy, AFileLargerThanAnyPictureOfItsFormatIsRefusedBeforeTheCopy) {
    std::ofstream(target) << "the staging copy of an earlier run";
    const std::uint64_t limit = MaxPictureBytes(".BMP");
    for (const std::uint64_t size : {limit + 1, std::uint64_t{1} << 40}) {
        SCOPED_TRACE(size);
        const std::string big = root + "/big.bmp";
        std::ofstream(big).close();
        ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(size)), 0);  // sparse: no disk
        EXPECT_EQ(BoundedCopy(big, limit), kInvalidPicture);
        EXPECT_EQ(fs::file_size(target), 34u);  // untouched
    }
    // Within the limit it is copied.
    Touch("small.bmp");
    EXPECT_EQ(BoundedCopy(root + "/small.bmp", limit), 0);
    EXPECT_EQ(fs::file_size(target), 1u);
}

// The history is written a piece at a time: a file system that takes no more half-way (the
// file size limit here, as a full disk would) leaves the old history and no temporary file.
TEST_F(LinuxScan, AHistoryWriteThatFailsHalfWayKeepsTheOldOneAndLeavesNoTemporaryFile) {
    const std::string history = root + "/Paneltrove.db";
    std::ofstream(history) << "old\r\n";
    // In a process of its own, which the limit would otherwise stay on.
    auto writeHalfWay = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1 << 16, 1 << 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string piece = std::string(1 << 15, 'x') + "\t\r\n";
        int made = 0;
        const std::int32_t error = ErrorOf([&] {
            files.ReplaceTextFileInPieces(history, [&]() -> std::string_view {
                return made++ < 8 ? std::string_view(piece) : std::string_view();
            });
        });
        std::_Exit(error != 0 && made < 8 ? 0 : 1);
    };
    EXPECT_EXIT(writeHalfWay(), ::testing::ExitedWithCode(0), "");
    std::stringstream content;
    content << std::ifstream(history).rdbuf();
    EXPECT_EQ(content.str(), "old\r\n");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root)) names.push_back(e.path().filename());
    EXPECT_THAT(names, ::testing::ElementsAre("Paneltrove.db"));
}

TEST_F(LinuxScan, AMissingSourceFolderListsNothing) {
    EXPECT_THAT(Listed(root + "/none"), IsEmpty());
    EXPECT_EQ(result, "0");
}

// Entries whose full path the system cannot open (PATH_MAX bytes or more) are left out of
// the listing: a picture path one byte past the limit is never picked, and a folder
// there is not opened (which would end the scan with an error box); one byte less is
// listed.
TEST_F(LinuxScan, PathsTheSystemCannotOpenAreLeftOut) {
    constexpr std::size_t kDeep = 3900;
    std::string deep = root + "/pics";
    while (kDeep - deep.size() > 256) deep += "/" + std::string(200, 'd');
    deep += "/" + std::string(kDeep - deep.size() - 1, 'e');
    ASSERT_EQ(deep.size(), kDeep);
    fs::create_directories(deep);
    // Named relative to the deep folder: their full paths are too long to be named at all.
    const int at = ::open(deep.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(at, 0);
    auto nameOfLength = [&](std::size_t full) {
        return std::string(full - kDeep - 1 - 4, 'p') + ".jpg";
    };
    const std::string fits = nameOfLength(PATH_MAX - 1), tooLong = nameOfLength(PATH_MAX);
    for (const std::string& name : {fits, tooLong}) {
        ::close(::openat(at, name.c_str(), O_WRONLY | O_CREAT, 0644));
    }
    const std::string folderName(PATH_MAX - kDeep, 'f');
    ASSERT_EQ(::mkdirat(at, folderName.c_str(), 0755), 0);
    const int sub = ::openat(at, folderName.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(::openat(sub, "inside.jpg", O_WRONLY | O_CREAT, 0644));
    ::close(sub);
    ::close(at);

    EXPECT_THAT(Listed(root + "/pics"),
                UnorderedElementsAre(deep.substr(root.size()) + "/" + fits));
    EXPECT_EQ(result, "1");
    EXPECT_THAT(messages.shown, IsEmpty());
}

}  // namespace
}  // namespace pt
