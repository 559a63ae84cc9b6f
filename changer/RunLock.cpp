#include "changer/RunLock.h"

#include "shared/Text.h"

namespace pt {

void RunLock::Wait() {
    waited_ = true;
    try {
        const std::string path = JoinPath(files_.ProgramFolder(), kLockFileName);
        for (std::uint32_t waited = 0; !lock_.TryAcquire(path); waited += kRunLockRetry) {
            if (waited >= wait_) {
                failure_ = RuntimeError(kPermissionDenied, kRunLockBusy);
                return;
            }
            clock_.Sleep(kRunLockRetry);
        }
        held_ = true;
    } catch (...) {
        failure_ = ErrorInFlight();
    }
}

void RunLock::Hold() {
    if (!waited_) Wait();
    if (!held_) throw *failure_;
}

}  // namespace pt
