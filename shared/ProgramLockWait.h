// Waiting for the lock that lets one wallpaper change run at a time: the changer's run and
// the configuration tool's clear of the display history take it the same way, so that
// neither works in the program folder while the other does.
#pragma once

#include <cstdint>
#include <string>

#include "shared/services/Clock.h"
#include "shared/services/ProgramLock.h"

namespace pt {

// How often a waiter tries the lock, in milliseconds.
inline constexpr std::uint32_t kRunLockRetry = 100;
// The error of a wait in vain: another run holds the lock.
inline constexpr const char* kRunLockBusy = "ほかの Paneltrove が壁紙を変更しています。";

// Tries the lock of the file at `path` every kRunLockRetry milliseconds, sleeping on
// `clock` between tries, for up to `wait` milliseconds. True once it is held; false when
// the time ran out. Raises what ProgramLock::TryAcquire raises.
inline bool WaitForProgramLock(ProgramLock& lock, const std::string& path, Clock& clock,
                               std::uint32_t wait) {
    for (std::uint32_t waited = 0; !lock.TryAcquire(path); waited += kRunLockRetry) {
        if (waited >= wait) return false;
        clock.Sleep(kRunLockRetry);
    }
    return true;
}

}  // namespace pt
