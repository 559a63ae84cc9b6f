// The changer on Linux: shows the start-up window, which runs one wallpaper change and
// ends the program. No command-line argument is read.
#include <QApplication>

#include "changer/Changer.h"
#include "changer/RunLock.h"
#include "platform/qt/desktop/LinuxDesktop.h"
#include "platform/qt/desktop/LinuxMonitors.h"
#include "platform/qt/services/DlLibraryLoader.h"
#include "platform/qt/services/GmFallbackLoader.h"
#include "platform/qt/services/IniRegistry.h"
#include "platform/qt/services/PosixFileSystem.h"
#include "platform/qt/services/PosixFileSystemObject.h"
#include "platform/qt/services/PosixProgramLock.h"
#include "platform/qt/services/QtMonitorPictures.h"
#include "platform/qt/services/QtPictures.h"
#include "platform/qt/services/QtSettingsStore.h"
#include "platform/qt/services/SystemClock.h"
#include "platform/qt/windows/Fonts.h"
#include "platform/qt/windows/QtBoundary.h"
#include "platform/qt/windows/QtMessageBox.h"
#include "platform/qt/windows/QtPaneltroveForm.h"
#include "platform/qt/windows/Translations.h"

int main(int, char** argv) {
    using namespace pt;
    using namespace pt::qt;

    LoadFontAliases();
    // Only the program's name goes to Qt, so that no argument is read, not even Qt's own.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    pt::qt::LoadQtTranslation(app);
    QApplication::setApplicationName(kChangerTitle);

    PosixFileSystem files;
    PosixFileSystemObjectFactory fileSystemObjects;
    QtSettingsStore store;
    SystemClock clock;
    DlLibraryLoader libraries;
    QtPictureFiles pictureFiles;
    GmFallbackLoader gdiplus;
    QtPictureFactory pictureFactory;
    QtImageBox imageBox;  // what the start-up window's TmpImageBox holds
    IniRegistry registry;
    LinuxDesktop desktop(registry);
    LinuxMonitors monitors;
    QtMonitorPictures monitorPictures;

    // A second changer waits here for the one before it, before its window is made.
    PosixProgramLock programLock;
    RunLock runLock(programLock, files, clock);
    runLock.Wait();

    QtPaneltroveForm view;
    app.setWindowIcon(view.windowIcon());
    QtMessageBox messages(&view);

    Changer changer({files, fileSystemObjects, store, clock, libraries, nullptr, pictureFiles,
                     gdiplus, pictureFactory, imageBox, registry, desktop, messages, &monitors,
                     &monitorPictures});
    PaneltroveForm form = changer.Form(view, runLock);
    view.OnActivate([&] { form.Form_Activate(); });
    view.OnStartTimer([&] {
        Guarded([&] { form.StartTimer_Timer(); });
        // The tick always ends the program. It gets here only when something other than
        // a run-time error escaped the run (Guarded has shown it): end all the same
        // rather than leave the window open for good.
        EndProcessNow(1);
    });

    view.show();
    view.activateWindow();
    return QApplication::exec();
}
