// The changer on Linux: shows the start-up window, which runs one wallpaper change and
// ends the program. No command-line argument is read.
#include <QApplication>

#include "DirListing.h"
#include "Converters.h"
#include "DlLibraryLoader.h"
#include "Fonts.h"
#include "GetAttr.h"
#include "GmFallbackLoader.h"
#include "ImgAPI.h"
#include "IniRegistry.h"
#include "LinuxDesktop.h"
#include "PaneltroveForm.h"
#include "PosixFileSystem.h"
#include "PosixFileSystemObject.h"
#include "QtBoundary.h"
#include "QtMessageBox.h"
#include "QtPaneltroveForm.h"
#include "QtPictures.h"
#include "QtSettingsStore.h"
#include "Translations.h"
#include "Random.h"
#include "Recursive.h"
#include "RegAPI.h"
#include "SystemClock.h"
#include "Wall.h"
#include "WallConf.h"

int main(int, char** argv) {
    using namespace pt;
    using namespace pt::posix;

    LoadFontAliases();
    // Only the program's name goes to Qt, so that no argument is read, not even Qt's own.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    pt::posix::LoadQtTranslation(app);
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

    QtPaneltroveForm view;
    app.setWindowIcon(view.windowIcon());
    QtMessageBox messages(&view);

    DirListing listing(files);
    WallConf conf(store, files);
    Recursive scanner(listing, messages);
    Random random;
    GetAttr fileSystem(fileSystemObjects);
    Converters converters(libraries);
    ImgAPI imgApi({pictureFiles, gdiplus, pictureFactory});
    RegAPI regApi({registry, desktop, listing, messages});
    Wall wall({scanner, conf, listing, files, messages, clock, random, fileSystem, converters,
               imgApi, imageBox, regApi});

    PaneltroveForm form(view, fileSystem, wall, messages);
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
