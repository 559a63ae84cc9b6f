#include "platform/qt/desktop/DesktopWait.h"

#include <thread>

namespace pt::qt {

bool WaitForDesktop(const std::function<bool()>& up, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (up()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(kDesktopPollInterval, deadline - now));
    }
}

}  // namespace pt::qt
