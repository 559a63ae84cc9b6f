// The changer program itself, run as a user starts it: its window on Qt's offscreen
// platform, the wallpaper on an X display of the test's own, its settings and program
// folder in a temporary folder.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/ConfigTool.h"
#include "platform/qt/services/PosixDrives.h"
#include "platform/qt/services/PosixFileSystem.h"
#include "platform/qt/services/PosixProgramLock.h"
#include "platform/qt/services/QtSettingsStore.h"
#include "platform/qt/services/SystemClock.h"
#include "shared/ProgramLockWait.h"
#include "tests/desktop/TestSession.h"
#include "tests/linux/ChangerSandbox.h"
#include "tests/unit/FakeConfigViews.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

constexpr int kRunDeadlineSeconds = 30;

class ChangerProgram : public ::testing::Test {
protected:
    ChangerProgram() { test::MakeChangerSandbox(root); }
    // Runs the changer with the arguments; its exit status, or -1 when it had not ended
    // by the deadline (it is then killed: a message box nobody can close, say).
    int Run(const std::vector<std::string>& args = {}) { return Wait(Start(args)); }

    // Starts the changer with the arguments; its process id, 0 when it could not start.
    // `prefix` goes before the program (a command that runs it as another user).
    pid_t Start(const std::vector<std::string>& args = {},
                const std::vector<std::string>& prefix = {}) {
        std::vector<std::string> env = {
            "PATH=/usr/bin:/bin",
            "HOME=" + (root / "home").string(),
            "XDG_CONFIG_HOME=" + (root / "config").string(),
            "XDG_DATA_HOME=" + (root / "data").string(),
            "XDG_RUNTIME_DIR=" + (root / "runtime").string(),
            "QT_QPA_PLATFORM=offscreen",
            "DISPLAY=" + xvfb.display(),
        };
        std::vector<std::string> argv = prefix;
        argv.push_back(PT_CHANGER_BINARY);
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv, cenv;
        for (std::string& a : argv) cargv.push_back(a.data());
        for (std::string& e : env) cenv.push_back(e.data());
        cargv.push_back(nullptr);
        cenv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, cargv[0], nullptr, nullptr, cargv.data(), cenv.data()) != 0) {
            ADD_FAILURE() << "cannot start " << cargv[0];
            return 0;
        }
        return pid;
    }

    // The exit status of a started changer, as Run tells it (killed after `seconds`).
    static int Wait(pid_t pid, int seconds = kRunDeadlineSeconds) {
        return test::WaitForExit(pid, seconds);
    }

    // The display history: path -> stamp.
    std::map<std::string, std::string> History() const {
        std::ifstream in(root / "data/Paneltrove/Paneltrove.db", std::ios::binary);
        std::map<std::string, std::string> rows;
        std::string line;
        while (std::getline(in, line)) {
            EXPECT_TRUE(line.ends_with('\r')) << line;
            const std::size_t tab = line.find('\t');
            rows[line.substr(0, tab)] = line.substr(tab + 1, 14);
        }
        return rows;
    }

    // Pictures of one colour each in the source folder; their paths.
    std::vector<std::string> MakePictures(int count) {
        std::vector<std::string> pictures;
        const Qt::GlobalColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (int i = 0; i < count; ++i) {
            pictures.push_back((root / "pics" / (std::string(1, char('a' + i)) + ".bmp")).string());
            QImage picture(4, 3, QImage::Format_RGB32);
            picture.fill(colours[i % 4]);
            EXPECT_TRUE(picture.save(QString::fromStdString(pictures.back()), "BMP"));
        }
        return pictures;
    }

    fs::path ProgramFolder() const { return root / "data/Paneltrove"; }

    // The names in the program folder.
    std::set<std::string> ProgramFolderNames() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(ProgramFolder())) {
            names.insert(e.path().filename().string());
        }
        return names;
    }

    test::Xvfb xvfb{64, 48};
    test::TempFolder folder{"paneltrove-program-"};
    const fs::path root = folder.path();
};

TEST_F(ChangerProgram, EachRunShowsTheNextPictureOnceAroundAndEndsByItself) {
    // Small but real pictures, one colour each.
    std::vector<std::string> pictures;
    for (auto [name, colour] : {std::pair{"a.bmp", Qt::red}, std::pair{"b.bmp", Qt::green},
                                std::pair{"c.bmp", Qt::blue}}) {
        pictures.push_back((root / "pics" / name).string());
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QString::fromStdString(pictures.back()), "BMP"));
    }

    // Each run takes more than the timer's second, so each pick's stamp is the newest.
    std::vector<std::string> picks;
    for (int run = 0; run < 3; ++run) {
        // Qt's own options too are left unread: this one would need a display.
        ASSERT_EQ(Run(run == 0 ? std::vector<std::string>{"-platform", "xcb"}
                               : std::vector<std::string>{}),
                  0)
            << "run " << run;
        const auto history = History();
        ASSERT_EQ(history.size(), 3u) << "run " << run;
        auto newest = history.begin();
        for (auto it = history.begin(); it != history.end(); ++it) {
            if (it->second > newest->second) newest = it;
        }
        EXPECT_NE(newest->second, "00000000000000");
        picks.push_back(newest->first);
        // The bitmap is the picked picture; the staging copy is gone after the pause.
        const QImage shown(
            QString::fromStdString((root / "data/Paneltrove/Paneltrove.bmp").string()));
        EXPECT_EQ(shown,
                  QImage(QString::fromStdString(newest->first)).convertToFormat(shown.format()));
        EXPECT_FALSE(fs::exists(root / "data/Paneltrove/PaneltroveNext.BMP"));
    }
    EXPECT_THAT(picks, ::testing::UnorderedElementsAreArray(pictures));
}

// A tree of names the history cannot hold and of entries that are no pictures: each run
// shows the one real picture and ends by itself, and the history stays readable.
TEST_F(ChangerProgram, AHostileTreeNeitherBreaksNorHangsTheRotation) {
    const std::string ok = (root / "pics/ok.bmp").string();
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(ok), "BMP"));
    for (const char* name : {"line\nfeed.bmp", "tab\tname.bmp", "cr\rname.bmp"}) {
        fs::copy_file(ok, root / "pics" / name);
    }
    ASSERT_EQ(mkfifo((root / "pics/pipe.bmp").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", root / "pics/zero.bmp");

    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(Run(), 0) << "run " << run;
        const auto history = History();
        ASSERT_EQ(history.size(), 1u) << "run " << run;
        EXPECT_EQ(history.begin()->first, ok);
        EXPECT_NE(history.begin()->second, "00000000000000");
    }
}

TEST_F(ChangerProgram, TwoChangersStartedTogetherEachMakeTheirOwnChange) {
    const std::vector<std::string> pictures = MakePictures(3);
    const pid_t first = Start(), second = Start();
    EXPECT_EQ(Wait(first), 0);  // no box: it would keep the run from ending
    EXPECT_EQ(Wait(second), 0);

    // Two pictures stamped, one each: the second run read what the first one wrote.
    const auto history = History();
    ASSERT_EQ(history.size(), 3u);
    std::string newest;
    int stamped = 0;
    for (const auto& [path, stamp] : history) {
        if (stamp == "00000000000000") continue;
        ++stamped;
        if (newest.empty() || stamp >= history.at(newest)) newest = path;
    }
    EXPECT_EQ(stamped, 2);
    // The desktop shows the later run's picture; no staging copy or temporary file is left.
    const QImage shown(QString::fromStdString((ProgramFolder() / "Paneltrove.bmp").string()));
    EXPECT_EQ(shown, QImage(QString::fromStdString(newest)).convertToFormat(shown.format()));
    EXPECT_THAT(ProgramFolderNames(), ::testing::UnorderedElementsAre(
                                          "Paneltrove.db", "Paneltrove.bmp", "Paneltrove.lock"));
}

TEST_F(ChangerProgram, ARunWaitsWhileAnotherProcessHoldsTheLockAndGoesOnOnceItIsLetGo) {
    MakePictures(1);
    fs::create_directories(ProgramFolder());
    // This test's process is the other holder.
    const int held =
        ::open((ProgramFolder() / "Paneltrove.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const pid_t run = Start();
    // Long past the timer's second, when a run that did not wait has written its history.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    int status = 0;
    EXPECT_EQ(waitpid(run, &status, WNOHANG), 0) << "the run did not wait";
    EXPECT_FALSE(fs::exists(ProgramFolder() / "Paneltrove.db"));
    ::close(held);
    EXPECT_EQ(Wait(run), 0);
    const auto history = History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_NE(history.begin()->second, "00000000000000");
}

// The bitmap that the converter replaces keeps a second name only until the pause; one
// that a killed run left goes at the start of the next.
TEST_F(ChangerProgram, NoSecondNameOfAnEarlierBitmapOutlivesTheRun) {
    const std::string picture = (root / "pics/a.png").string();
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(picture), "PNG"));
    fs::create_directories(ProgramFolder());
    const fs::path bitmap = ProgramFolder() / "Paneltrove.bmp";
    QImage green(64, 48, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(QString::fromStdString(bitmap.string()), "BMP"));
    ASSERT_EQ(::link(bitmap.c_str(), (ProgramFolder() / "Paneltrove.tmp.5EE0A51D").c_str()), 0);

    EXPECT_EQ(Run(), 0);
    EXPECT_THAT(ProgramFolderNames(), ::testing::UnorderedElementsAre(
                                          "Paneltrove.db", "Paneltrove.bmp", "Paneltrove.lock"));
    struct stat st;
    ASSERT_EQ(::stat(bitmap.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
    const QImage shown(QString::fromStdString(bitmap.string()));
    EXPECT_EQ(shown, red.convertToFormat(shown.format()));
}

TEST_F(ChangerProgram, WhatKilledRunsLeftIsRemovedAndTheRunSucceeds) {
    MakePictures(1);  // a.bmp, so the staging copy is PaneltroveNext.BMP
    fs::create_directories(ProgramFolder() / "PaneltroveNext.GIF");
    struct Entry {
        const char* name;
        bool leftover;
    };
    const Entry entries[] = {
        {"PaneltroveNext.BMP", true},  // read-only, as a killed copy of a read-only picture
        {"PaneltroveNext.TGA", true},
        {"Paneltrove.tmp.0A1B2C3D", true},  // a history written and
                                            // never put in place
        {"Paneltrove.db.tmp", false},
        {"Paneltrove.tmp.keep", false},
        {"notes.txt", false},
    };
    for (const Entry& e : entries) {
        const fs::path p = ProgramFolder() / e.name;
        std::ofstream(p) << std::string(4096, 'x');
        fs::permissions(p, fs::perms::owner_read | fs::perms::group_read);
    }
    // A link left there is removed, but not what it points to.
    const fs::path outside = root / "home/outside.txt";
    std::ofstream(outside) << "mine";
    fs::permissions(outside, fs::perms::owner_read);
    fs::create_symlink(outside, ProgramFolder() / "Paneltrove.tmp.00000001");

    EXPECT_EQ(Run(), 0);  // no box
    for (const Entry& e : entries) {
        EXPECT_EQ(fs::exists(ProgramFolder() / e.name), !e.leftover) << e.name;
    }
    EXPECT_FALSE(fs::is_symlink(ProgramFolder() / "Paneltrove.tmp.00000001"));
    EXPECT_TRUE(fs::is_directory(ProgramFolder() / "PaneltroveNext.GIF"));
    struct stat st;
    ASSERT_EQ(::stat(outside.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0400u);
    EXPECT_EQ(History().size(), 1u);
}

// Links planted under the program's own names, to a file of the user's and to nothing: the
// run writes its files as new ones in the folder and never through a link, so nothing
// outside the folder is written or made, and links to nothing go.
TEST_F(ChangerProgram, LinksUnderTheProgramsNamesAreReplacedNeverWrittenThrough) {
    const std::vector<std::string> pictures = MakePictures(1);  // a BMP: copied to the bitmap
    fs::create_directories(ProgramFolder());
    const fs::path mine = root / "home/mine.txt";
    std::ofstream(mine) << "mine";
    const struct {
        const char* name;
        fs::path target;
    } links[] = {
        {"Paneltrove.bmp", mine},
        {"PaneltroveNext.BMP", root / "home/made-by-the-staging-copy"},
        {"Paneltrove.lock", root / "home/made-by-the-lock"},
        {"Paneltrove.db", root / "home/made-by-the-history"},
    };
    for (const auto& l : links) fs::create_symlink(l.target, ProgramFolder() / l.name);
    // Links to nothing that no write of this run replaces: the clean-up removes those under
    // the program's names and leaves any other.
    for (const char* name :
         {"Paneltrove.tmp.0BADF00D", "PaneltroveNext.PNG", "Paneltrove.background", "mine.lnk"}) {
        fs::create_symlink(root / "home/nothing", ProgramFolder() / name);
    }

    ASSERT_EQ(Run(), 0);
    EXPECT_FALSE(fs::is_symlink(ProgramFolder() / "Paneltrove.tmp.0BADF00D"));
    EXPECT_FALSE(fs::is_symlink(ProgramFolder() / "PaneltroveNext.PNG"));
    EXPECT_FALSE(fs::is_symlink(ProgramFolder() / "Paneltrove.background"));
    EXPECT_TRUE(fs::is_symlink(ProgramFolder() / "mine.lnk"));
    std::ifstream in(mine);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine");
    for (const auto& l : links) {
        EXPECT_EQ(fs::exists(l.target), l.target == mine) << l.name;
        if (std::string(l.name) != "PaneltroveNext.BMP") {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(ProgramFolder() / l.name)))
                << l.name;
        }
    }
    const QImage shown(QString::fromStdString((ProgramFolder() / "Paneltrove.bmp").string()));
    EXPECT_EQ(shown, QImage(QString::fromStdString(pictures[0])).convertToFormat(shown.format()));
    EXPECT_EQ(History().size(), 1u);
}

// A program folder that refuses the removal of a leftover link (a sticky folder of
// another user's, where only the owner of an entry removes it): the clean-up leaves the
// link, the permissions of the user's file it points to stay as they were, and the run
// succeeds. Run as a user such permissions bind (root passes them all).
TEST_F(ChangerProgram, ALeftoverLinkThatCannotBeRemovedLeavesWhatItPointsToAlone) {
    constexpr uid_t kUser = 65534;
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the changer as another user";
    const std::vector<std::string> prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                             "--clear-groups", "--"};
    if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups -- true") != 0) {
        GTEST_SKIP() << "cannot run the changer as another user";
    }
    MakePictures(1);
    fs::create_directories(ProgramFolder());
    const fs::path mine = root / "home/read-only.txt";
    std::ofstream(mine) << "mine";
    fs::permissions(mine, fs::perms::owner_read);
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        ASSERT_EQ(::lchown(e.path().c_str(), kUser, kUser), 0);
    }
    ASSERT_EQ(::chown(root.c_str(), kUser, kUser), 0);
    // The folder and the link are root's; the folder lets everyone make entries.
    ASSERT_EQ(::chown(ProgramFolder().c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(ProgramFolder().c_str(), 01777), 0);
    fs::create_symlink(mine, ProgramFolder() / "Paneltrove.tmp.0000ABCD");

    EXPECT_EQ(Wait(Start({}, prefix)), 0);
    EXPECT_TRUE(fs::is_symlink(ProgramFolder() / "Paneltrove.tmp.0000ABCD"));
    struct stat st;
    ASSERT_EQ(::stat(mine.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0400u);
    EXPECT_EQ(History().size(), 1u);
}

// The configuration tool's clear of the history while another process (flock(1) here,
// as a run of the changer) holds the run lock: the clear waits for it and deletes the
// history once it is let go; while it stays held, the clear deletes nothing and says why.
TEST_F(ChangerProgram, ClearingTheHistoryWaitsForTheRunLockOfAnotherProcess) {
    const fs::path history = ProgramFolder() / "Paneltrove.db";
    const fs::path lockFile = ProgramFolder() / "Paneltrove.lock";
    fs::create_directories(ProgramFolder());
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    struct Box : MessageBox {
        void Show(const std::string& text, const std::string&) override { shown.push_back(text); }
        std::vector<std::string> shown;
    } box;
    qt::PosixFileSystem files;
    qt::QtSettingsStore store;
    qt::PosixDrives drives{files};
    qt::PosixProgramLock lock;
    qt::SystemClock clock;
    ConfigTool tool({files, store, drives, box, lock, clock});
    fake::FakeConfigView view;
    PaneltroveConfigForm form = tool.Form(view);
    ASSERT_EQ(files.ProgramFolder(), ProgramFolder().string());

    // Holds the lock for `seconds` in a process of its own; returns once it is held.
    auto holdLock = [&](const char* seconds) {
        std::vector<std::string> argv = {"/usr/bin/flock",  "--no-fork", "-x",
                                         lockFile.string(), "sleep",     seconds};
        std::vector<char*> cargv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, cargv[0], nullptr, nullptr, cargv.data(), environ), 0);
        for (int i = 0; i < 250; ++i) {
            qt::PosixProgramLock probe;
            if (!probe.TryAcquire(lockFile.string())) return pid;
            probe.Release();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "flock did not take the lock";
        return pid;
    };

    std::ofstream(history) << "a\t00000000000000\r\n";
    const pid_t longHolder = holdLock("60");
    form.Clear_CMD_Click();
    EXPECT_TRUE(fs::exists(history));
    EXPECT_THAT(box.shown, ::testing::ElementsAre(kRunLockBusy));
    kill(longHolder, SIGKILL);
    waitpid(longHolder, nullptr, 0);

    box.shown.clear();
    const pid_t shortHolder = holdLock("1");
    form.Clear_CMD_Click();
    EXPECT_FALSE(fs::exists(history));
    EXPECT_THAT(box.shown, ::testing::ElementsAre("Done"));
    waitpid(shortHolder, nullptr, 0);
}

}  // namespace
}  // namespace pt
