// The start-up window of the changer and the run it frames: shown, first activated,
// one timer tick later one wallpaper change, then the end of the program.
#pragma once

#include <cstdint>
#include <string>

#include "changer/GetAttr.h"
#include "changer/PaneltroveFormView.h"
#include "changer/RunLock.h"
#include "changer/RunOutcome.h"
#include "changer/WallpaperChange.h"
#include "shared/RuntimeError.h"
#include "shared/services/MessageBox.h"

namespace pt {

// The interval of `StartTimer`, between the first activation and the run.
inline constexpr std::uint32_t kStartTimerInterval = 1000;

// The error report of the run: "壁紙設定に失敗しました。", CR LF, the description, " (",
// the number as signed decimal digits, ")".
std::string WallpaperChangeFailureText(const RuntimeError& error);

class PaneltroveForm {
public:
    PaneltroveForm(PaneltroveFormView& view, RunLock& runLock, GetAttr& fileSystem,
                   WallpaperChange& change, MessageBox& messages, RunOutcome& outcome)
        : view_(view),
          runLock_(runLock),
          fileSystem_(fileSystem),
          change_(change),
          messages_(messages),
          outcome_(outcome) {}
    PaneltroveForm(const PaneltroveForm&) = delete;
    PaneltroveForm& operator=(const PaneltroveForm&) = delete;

    // The window became the program's active window. The first time: repaints the window
    // and enables `StartTimer` (kStartTimerInterval). Later activations do nothing, so
    // the run is armed exactly once.
    void Form_Activate();

    // A tick of `StartTimer`: disables it, runs RunWallpaperChange once and ends the
    // program (raises ProgramEnd; never returns).
    [[noreturn]] void StartTimer_Timer();

    // Holds the run lock (waiting for a run before it, see RunLock), creates the shared
    // file-system object, changes the wallpaper and releases the object. A run-time error
    // from any of the four (an allocation that fails counts as the out-of-memory error) is
    // shown in one message box (WallpaperChangeFailureText, titled "Paneltrove") and goes
    // no further; the object is then left to the end of the program. ProgramEnd passes
    // through. The lock is held until the program ends. The box is recorded in `outcome`
    // (kRunLockBusy when the lock was not had, else kRunError).
    void RunWallpaperChange();

private:
    PaneltroveFormView& view_;
    RunLock& runLock_;
    GetAttr& fileSystem_;
    WallpaperChange& change_;
    MessageBox& messages_;
    RunOutcome& outcome_;
    bool activated_ = false;
};

}  // namespace pt
