// The changer on Linux: shows the start-up window, which runs one wallpaper change and
// ends the program. No command-line argument is read.
#include <QApplication>

#include "DirListing.h"
#include "DlLibraryLoader.h"
#include "Fonts.h"
#include "GetAttr.h"
#include "PaneltroveForm.h"
#include "PosixFileSystem.h"
#include "PosixFileSystemObject.h"
#include "QtBoundary.h"
#include "QtMessageBox.h"
#include "QtPaneltroveForm.h"
#include "QtSettingsStore.h"
#include "Random.h"
#include "Recursive.h"
#include "SystemClock.h"
#include "Wall.h"
#include "WallConf.h"

namespace {

// TEMPORARY, until Wall's ChangeWallpaper lands: a run only picks the next picture and
// records it in the display history; no bitmap is made, the wallpaper stays. At the merge
// `Wall` itself implements WallpaperChange and takes this adapter's place.
class SelectOnlyWallpaperChange : public pt::WallpaperChange {
public:
    explicit SelectOnlyWallpaperChange(pt::Wall& wall) : wall_(wall) {}
    void ChangeWallpaper() override { wall_.SelectNextPicture(); }

private:
    pt::Wall& wall_;
};

}  // namespace

int main(int, char** argv) {
    using namespace pt;
    using namespace pt::posix;

    LoadFontAliases();
    // Only the program's name goes to Qt, so that no argument is read, not even Qt's own.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(kChangerTitle);

    PosixFileSystem files;
    PosixFileSystemObjectFactory fileSystemObjects;
    QtSettingsStore store;
    SystemClock clock;
    DlLibraryLoader libraries;  // for the converters, once the full change is wired

    QtPaneltroveForm view;
    app.setWindowIcon(view.windowIcon());
    QtMessageBox messages(&view);

    DirListing listing(files);
    WallConf conf(store, files);
    Recursive scanner(listing, messages);
    Random random;
    Wall wall({scanner, conf, listing, files, messages, clock, random});
    GetAttr fileSystem(fileSystemObjects);
    SelectOnlyWallpaperChange change(wall);

    PaneltroveForm form(view, fileSystem, change, messages);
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
