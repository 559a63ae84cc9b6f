// The changer on Linux: shows the start-up window, which runs one wallpaper change and
// ends the program. No command-line argument is read.
#include <QApplication>

#include "Changer.h"
#include "DlLibraryLoader.h"
#include "Fonts.h"
#include "GmFallbackLoader.h"
#include "IniRegistry.h"
#include "LinuxDesktop.h"
#include "PosixFileSystem.h"
#include "PosixFileSystemObject.h"
#include "PosixProgramLock.h"
#include "QtBoundary.h"
#include "QtMessageBox.h"
#include "QtPaneltroveForm.h"
#include "QtPictures.h"
#include "QtSettingsStore.h"
#include "RunLock.h"
#include "SystemClock.h"
#include "Translations.h"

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

    // A second changer waits here for the one before it, before its window is made.
    PosixProgramLock programLock;
    RunLock runLock(programLock, files, clock);
    runLock.Wait();

    QtPaneltroveForm view;
    app.setWindowIcon(view.windowIcon());
    QtMessageBox messages(&view);

    Changer changer({files, fileSystemObjects, store, clock, libraries, nullptr, pictureFiles,
                     gdiplus, pictureFactory, imageBox, registry, desktop, messages});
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
