#include "changer/RunLock.h"

#include "shared/Text.h"

namespace pt {

void RunLock::Wait() {
    waited_ = true;
    try {
        const std::string path = JoinPath(files_.ProgramFolder(), kLockFileName);
        if (!WaitForProgramLock(lock_, path, clock_, wait_)) {
            failure_ = RuntimeError(kPermissionDenied, kRunLockBusy);
            return;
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
