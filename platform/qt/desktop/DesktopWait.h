// The wait for a desktop program that is not up yet: a run started at login may come
// before the session's desktop (pcmanfm, xfdesktop, plasmashell) has started.
#pragma once

#include <chrono>
#include <functional>

namespace pt::qt {

// How long a change waits for the session's desktop program before it gives up.
inline constexpr std::chrono::milliseconds kDesktopStartWait = std::chrono::seconds(30);
// How often it looks meanwhile.
inline constexpr std::chrono::milliseconds kDesktopPollInterval = std::chrono::milliseconds(250);

// True as soon as `up` is; asks once more every poll interval until `limit` has passed,
// then false. Asks exactly once, without waiting, when the desktop is already up.
bool WaitForDesktop(const std::function<bool()>& up, std::chrono::milliseconds limit);

}  // namespace pt::qt
