// How a run of the changer ended, for whatever started it: the changer's logic records it
// where it shows a box or makes the change, and the platform's main turns it into the
// program's exit status. A person at the screen sees the same boxes as ever.
#pragma once

namespace pt {

// The ends of a run, with their exit status. 1 is left to an end the run did not foresee
// (an exception that is no run-time error); 2 is the customary status of a refused command
// line and is not used.
enum class RunEnd : int {
    kChanged = 0,          // the desktop took the new wallpaper
    kNoChange = 3,         // ended without a change and without a box
    kRunError = 4,         // "壁紙設定に失敗しました。" and a run-time error
    kRunLockBusy = 5,      // the run lock was not had: another run held it for the whole wait
    kHistoryError = 6,     // "Error: " and the description: the selection failed
    kFileError = 7,        // "File Error": the source folder could not be scanned
    kNoPicture = 8,        // "No Image file(supported) found"
    kLoadFailed = 9,       // "Failed to load …": no conversion made a bitmap
    kDesktopRefused = 10,  // "壁紙を設定できませんでした。": the desktop did not take it
    kClosedBeforeRun = 11,  // the start-up window was closed before the run
    kNoDisplay = 12,        // no display to open (the run never started)
};

class RunOutcome {
public:
    RunOutcome() = default;
    RunOutcome(const RunOutcome&) = delete;
    RunOutcome& operator=(const RunOutcome&) = delete;

    // The desktop took the wallpaper. A failure recorded before or after still decides
    // the end: the person at the screen saw its box.
    void Changed() { changed_ = true; }

    // A box of the run said why it failed. The first failure decides the end: a later
    // box is a consequence of it.
    void Failed(RunEnd end) {
        if (failure_ == RunEnd::kChanged) failure_ = end;
    }

    // The first failure recorded; else kChanged after Changed, else kNoChange.
    RunEnd End() const {
        if (failure_ != RunEnd::kChanged) return failure_;
        return changed_ ? RunEnd::kChanged : RunEnd::kNoChange;
    }

    int ExitStatus() const { return static_cast<int>(End()); }

private:
    bool changed_ = false;
    RunEnd failure_ = RunEnd::kChanged;  // kChanged: no failure yet
};

}  // namespace pt
