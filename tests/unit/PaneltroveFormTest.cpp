#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "changer/PaneltroveForm.h"
#include "tests/fake/FakePlatform.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/Rows.h"

namespace pt {
namespace {

using fake::P;
using fake::ShownMessage;
using pt::testing::ErrorOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records the window operations and the change in one log, so their order shows.
class FakeFormView : public PaneltroveFormView {
public:
    explicit FakeFormView(std::vector<std::string>& log) : log_(log) {}
    void Repaint() override { log_.push_back("repaint"); }
    void EnableStartTimer(std::uint32_t ms) override {
        log_.push_back("enable " + std::to_string(ms));
    }
    void DisableStartTimer() override { log_.push_back("disable"); }

private:
    std::vector<std::string>& log_;
};

class FakeChange : public WallpaperChange {
public:
    explicit FakeChange(std::vector<std::string>& log) : log_(log) {}
    void ChangeWallpaper() override {
        log_.push_back("change");
        if (action) action();
    }
    std::function<void()> action;

private:
    std::vector<std::string>& log_;
};

class FormTest : public ::testing::Test {
protected:
    FormTest() { fs.AddFile(picture); }

    // True when the shared file-system object is there (an operation on it works).
    bool FileSystemObjectSet() {
        const std::int32_t error = ErrorOf([&] { attr.GetPathAttributes(picture); });
        EXPECT_TRUE(error == 0 || error == kObjectNotSet) << error;
        return error == 0;
    }

    // One tick; true when it ended the program.
    bool Tick() {
        try {
            form.StartTimer_Timer();
        } catch (const ProgramEnd&) {
            return true;
        }
        return false;
    }

    const std::string picture = P("/pics/a.jpg");
    const std::string lockPath = P("/prog/Paneltrove.lock");
    std::vector<std::string> log;
    fake::FakeFileSystem fs;
    fake::FakeFileSystemObjectFactory factory{fs};
    fake::FakeMessageBox messages;
    fake::FakeClock clock;
    fake::FakeProgramLock lock{fs};
    fake::FakeProgramLock otherRun{fs};  // the lock of another changer process
    RunLock runLock{lock, fs, clock};
    GetAttr attr{factory};
    FakeFormView view{log};
    FakeChange change{log};
    RunOutcome outcome;
    PaneltroveForm form{view, runLock, attr, change, messages, outcome};
};

TEST_F(FormTest, OnlyTheFirstActivationRepaintsAndArmsTheTimer) {
    form.Form_Activate();
    form.Form_Activate();  // e.g. after a message box of the run closed
    EXPECT_THAT(log, ElementsAre("repaint", "enable 1000"));
}

TEST_F(FormTest, TheTickDisarmsRunsOneChangeInsideTheObjectsLifeAndEnds) {
    bool setDuringChange = false;
    change.action = [&] { setDuringChange = FileSystemObjectSet(); };
    EXPECT_TRUE(Tick());
    EXPECT_THAT(log, ElementsAre("disable", "change"));
    EXPECT_TRUE(setDuringChange);
    EXPECT_FALSE(FileSystemObjectSet());  // released after the change
    EXPECT_THAT(messages.shown, IsEmpty());
}

TEST_F(FormTest, TheChangeRunsHoldingTheLockOfTheProgramFolder) {
    bool heldDuringChange = false;
    change.action = [&] {
        heldDuringChange = fs.locks.count(lockPath) && !otherRun.TryAcquire(lockPath);
    };
    EXPECT_TRUE(Tick());
    EXPECT_TRUE(heldDuringChange);
    EXPECT_THAT(clock.slept, IsEmpty());
    EXPECT_THAT(messages.shown, IsEmpty());
}

TEST_F(FormTest, ASecondRunWaitsForTheFirstAndThenMakesItsOwnChange) {
    ASSERT_TRUE(otherRun.TryAcquire(lockPath));
    clock.onSleep = [&] {
        EXPECT_THAT(log, ElementsAre("disable"));  // nothing of the change yet
        if (clock.slept.size() == 30) otherRun.Release();
    };
    EXPECT_TRUE(Tick());
    EXPECT_THAT(log, ElementsAre("disable", "change"));
    EXPECT_EQ(clock.slept.size(), 30u);
    EXPECT_EQ(clock.slept.front(), kRunLockRetry);
    EXPECT_THAT(messages.shown, IsEmpty());
}

TEST_F(FormTest, ALockThatNeverComesIsReportedAfterTheWaitWithoutAChange) {
    ASSERT_TRUE(otherRun.TryAcquire(lockPath));
    fs.AddFile(P("/prog/Paneltrove.db"), "untouched\r\n");
    EXPECT_TRUE(Tick());
    EXPECT_THAT(log, ElementsAre("disable"));
    EXPECT_EQ(clock.slept.size(), kRunLockWait / kRunLockRetry);
    EXPECT_THAT(messages.shown, ElementsAre(ShownMessage{"壁紙設定に失敗しました。\r\n" +
                                                             std::string(kRunLockBusy) + " (70)",
                                                         "Paneltrove"}));
    EXPECT_EQ(outcome.End(), RunEnd::kRunLockBusy);
    EXPECT_EQ(fs.Content(P("/prog/Paneltrove.db")), "untouched\r\n");
}

TEST_F(FormTest, ALockFileThatCannotBeMadeIsReportedWithoutAChange) {
    fs.FailOn(lockPath, RuntimeError(kPermissionDenied), "lock");
    runLock.Wait();  // as the program does before its window is made
    EXPECT_TRUE(Tick());
    EXPECT_THAT(log, ElementsAre("disable"));
    EXPECT_THAT(messages.shown,
                ElementsAre(ShownMessage{"壁紙設定に失敗しました。\r\n書き込みできません。 (70)",
                                         "Paneltrove"}));
    EXPECT_EQ(outcome.End(), RunEnd::kRunLockBusy);
}

TEST_F(FormTest, RunningOutOfMemoryIsTheOutOfMemoryError) {
    change.action = [] { throw std::bad_alloc(); };
    EXPECT_TRUE(Tick());
    EXPECT_THAT(messages.shown,
                ElementsAre(ShownMessage{"壁紙設定に失敗しました。\r\nメモリが不足しています。 (7)",
                                         "Paneltrove"}));
}

TEST_F(FormTest, TheEndOfTheProgramFromInsideTheChangePassesWithoutAReport) {
    change.action = [] { EndProgram(); };
    EXPECT_THROW(form.RunWallpaperChange(), ProgramEnd);
    EXPECT_THAT(messages.shown, IsEmpty());
}

// Each row: how the run fails, and the report it must give.
struct FailureCase {
    const char* name;
    std::optional<RuntimeError> changeError;  // raised by the change; none: creation fails
    std::string expected;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class FormFailure : public FormTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FormFailure, IsReportedOnceTheObjectIsLeftAndTheProgramEnds) {
    if (GetParam().changeError) {
        change.action = [&] { throw *GetParam().changeError; };
    } else {
        factory.available = false;
    }
    EXPECT_TRUE(Tick());
    EXPECT_THAT(messages.shown, ElementsAre(ShownMessage{GetParam().expected, "Paneltrove"}));
    EXPECT_EQ(outcome.End(), RunEnd::kRunError);
    if (GetParam().changeError) {
        EXPECT_THAT(log, ElementsAre("disable", "change"));
        EXPECT_TRUE(FileSystemObjectSet());  // not released on the error path
    } else {
        EXPECT_THAT(log, ElementsAre("disable"));  // no change without the object
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormFailure,
    ::testing::Values(
        FailureCase{"NegativeNumber", RuntimeError(-2147024891, "アクセスが拒否されました。"),
                    "壁紙設定に失敗しました。\r\nアクセスが拒否されました。 (-2147024891)"},
        FailureCase{"EmptyDescription", RuntimeError(53, ""), "壁紙設定に失敗しました。\r\n (53)"},
        FailureCase{"ObjectCannotBeCreated", std::nullopt,
                    "壁紙設定に失敗しました。\r\n"
                    "ActiveX コンポーネントはオブジェクトを作成できません。 (429)"}),
    pt::testing::RowName());

}  // namespace
}  // namespace pt
