#include "changer/PaneltroveForm.h"

#include "shared/SystemNames.h"

namespace pt {

std::string WallpaperChangeFailureText(const RuntimeError& error) {
    return "壁紙設定に失敗しました。\r\n" + error.description() + " (" +
           std::to_string(error.number()) + ")";
}

void PaneltroveForm::Form_Activate() {
    if (activated_) return;
    activated_ = true;
    view_.Repaint();
    view_.EnableStartTimer(kStartTimerInterval);
}

void PaneltroveForm::StartTimer_Timer() {
    view_.DisableStartTimer();
    RunWallpaperChange();
    EndProgram();
}

void PaneltroveForm::RunWallpaperChange() {
    bool locked = false;
    try {
        runLock_.Hold();
        locked = true;
        fileSystem_.CreateFileSystem();
        change_.ChangeWallpaper();
        fileSystem_.ReleaseFileSystem();
    } catch (...) {
        const RuntimeError e = ErrorInFlight();
        outcome_.Failed(locked ? RunEnd::kRunError : RunEnd::kRunLockBusy);
        messages_.Show(WallpaperChangeFailureText(e), kChangerTitle);
    }
}

}  // namespace pt
