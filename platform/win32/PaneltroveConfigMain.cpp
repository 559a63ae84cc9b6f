// PaneltroveConfig on Windows: the configuration window over the Windows services. It
// reads no arguments.
#include "config/ConfigTool.h"
#include "platform/win32/RegistrySettingsStore.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Drives.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32LibraryLoader.h"
#include "platform/win32/Win32MessageBox.h"
#include "platform/win32/Win32PaneltroveConfigView.h"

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
    ConfigTool tool({files, store, drives, messages});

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
