// The changer on Windows: shows the start-up window, which runs one wallpaper change and
// ends the program. No command-line argument is read.
#include "changer/Changer.h"
#include "changer/RunLock.h"
#include "platform/win32/RegistrySettingsStore.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32CodePage.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32FileSystemObject.h"
#include "platform/win32/Win32LibraryLoader.h"
#include "platform/win32/Win32MessageBox.h"
#include "platform/win32/Win32Monitors.h"
#include "platform/win32/Win32PaneltroveForm.h"
#include "platform/win32/Win32Pictures.h"
#include "platform/win32/Win32ProgramLock.h"
#include "platform/win32/Win32Registry.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace pt;
    using namespace pt::win32;

    Win32LibraryLoader libraries;
    Win32Api api(libraries);
    Win32FileSystem files(api);
    Win32FileSystemObjectFactory fileSystemObjects(api);
    RegistrySettingsStore store(api);
    Win32Clock clock(api);
    Win32Registry registry(api);
    Win32Desktop desktop(api);
    Win32PictureFiles pictureFiles(api);
    Win32GdiPlus gdiplus(api);
    Win32PictureFactory pictureFactory(api);
    Win32ImageBox imageBox;  // what the start-up window's TmpImageBox holds
    Win32Monitors monitors(api);
    Win32MonitorPictures monitorPictures(api);

    // A second changer waits here for the one before it, before its window is made: no
    // window of it stands frozen, and none is there for the first one's broadcasts to wait on.
    Win32ProgramLock programLock(api);
    RunLock runLock(programLock, files, clock);
    runLock.Wait();

    NativeWindow::Guarded(api, kChangerTitle, [&] {
        Win32PaneltroveForm view(api);
        view.QuitOnDestroy(true);
        Win32MessageBox messages(api, view.hwnd());

        Win32CodePage codePage(api);
        Changer changer({.files = files,
                         .fileSystemObjects = fileSystemObjects,
                         .store = store,
                         .clock = clock,
                         .libraries = libraries,
                         .codePage = &codePage,
                         .pictureFiles = pictureFiles,
                         .gdiplus = gdiplus,
                         .pictureFactory = pictureFactory,
                         .imageBox = imageBox,
                         .registry = registry,
                         .desktop = desktop,
                         .messages = messages,
                         .monitors = &monitors,
                         .monitorPictures = &monitorPictures});
        PaneltroveForm form = changer.Form(view, runLock);
        view.OnActivate([&] { form.Form_Activate(); });
        view.OnStartTimer([&] {
            NativeWindow::Guarded(api, kChangerTitle, [&] { form.StartTimer_Timer(); });
            // The tick always ends the program. It gets here only when something other
            // than a run-time error escaped the run (the boundary has shown it): end all
            // the same rather than leave the window open for good.
            NativeWindow::EndProcessNow(api, 1);
        });
        view.Show();
        PumpMessages(api, [] { return false; });
    });
    return 0;
}
