// One wallpaper change at a time: a run holds the lock of the lock file in the program
// folder from before it touches the folder until the program ends. A second changer,
// started by autostart and a timer at once or by a double click, waits for the first to
// end and then makes its own change.
#pragma once

#include <cstdint>
#include <optional>

#include "shared/ProgramLockWait.h"
#include "shared/RuntimeError.h"
#include "shared/SystemNames.h"
#include "shared/services/Clock.h"
#include "shared/services/FileSystem.h"
#include "shared/services/ProgramLock.h"

namespace pt {

// How long a run waits for the run before it, in milliseconds.
inline constexpr std::uint32_t kRunLockWait = 60000;

class RunLock {
public:
    RunLock(ProgramLock& lock, FileSystem& files, Clock& clock, std::uint32_t wait = kRunLockWait)
        : lock_(lock), files_(files), clock_(clock), wait_(wait) {}
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Waits until this run holds the lock of program folder + kLockFileName, trying every
    // kRunLockRetry milliseconds for up to the wait time. Raises nothing: a failure is
    // kept for Hold. Called before the start-up window is made, so that no window stands
    // frozen on the screen meanwhile.
    void Wait();

    // Returns once the lock is held (after waiting as Wait does, when Wait has not run).
    // Otherwise raises what the wait met: the error of the lock file, or, when the time ran
    // out, the permission-denied error with kRunLockBusy.
    void Hold();

private:
    ProgramLock& lock_;
    FileSystem& files_;
    Clock& clock_;
    std::uint32_t wait_;
    bool waited_ = false;
    bool held_ = false;
    std::optional<RuntimeError> failure_;
};

}  // namespace pt
