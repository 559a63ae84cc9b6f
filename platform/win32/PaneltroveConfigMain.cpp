// PaneltroveConfig on Windows: the configuration window over the Windows services. It
// reads no arguments.
#include "config/ConfigTool.h"
#include "platform/win32/RegistrySettingsStore.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32Drives.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32LibraryLoader.h"
#include "platform/win32/Win32MessageBox.h"
#include "platform/win32/Win32PaneltroveConfigView.h"
#include "platform/win32/Win32ProgramLock.h"
#include "platform/win32/Win32Window.h"

namespace {

// Message boxes owned by the window in front: the chooser while it is open.
class FrontWindowMessageBox : public pt::MessageBox {
public:
    explicit FrontWindowMessageBox(pt::win32::Win32Api& api) : api_(api) {}
    void Show(const std::string& text, const std::string& title) override {
        pt::win32::Win32MessageBox(api_, api_.user32.GetActiveWindow()).Show(text, title);
    }

private:
    pt::win32::Win32Api& api_;
};

// Waiting that keeps the windows handling their messages (the clear of the history waits
// so for a run of the changer): a thread timer ends the wait.
class MessageLoopClock : public pt::win32::Win32Clock {
public:
    explicit MessageLoopClock(pt::win32::Win32Api& api) : Win32Clock(api), api_(api) {}
    void Sleep(std::uint32_t milliseconds) override {
        const std::uint32_t start = Milliseconds();
        const UINT_PTR timer = api_.user32.SetTimer(nullptr, 0, milliseconds, nullptr);
        pt::win32::PumpMessages(api_, [&] { return Milliseconds() - start >= milliseconds; });
        api_.user32.KillTimer(nullptr, timer);
    }

private:
    pt::win32::Win32Api& api_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace pt;
    using namespace pt::win32;

    Win32LibraryLoader libraries;
    Win32Api api(libraries);
    // A drive without its medium answers "not ready" instead of asking the user.
    api.kernel32.SetErrorMode(SEM_FAILCRITICALERRORS);
    Win32FileSystem files(api);
    RegistrySettingsStore store(api);
    Win32Drives drives(api);
    FrontWindowMessageBox messages(api);
    Win32ProgramLock lock(api);
    MessageLoopClock clock(api);
    ConfigTool tool({files, store, drives, messages, lock, clock});

    NativeWindow::Guarded(api, kConfigProgramTitle, [&] {
        Win32PaneltroveConfigView window(api);
        window.QuitOnDestroy(true);
        PaneltroveConfigForm form = tool.Form(window);
        window.Connect(form);
        NativeWindow::Guarded(api, kConfigProgramTitle, [&] { form.Form_Load(); });
        window.Show();
        PumpMessages(api, [] { return false; });
    });
    return 0;
}
