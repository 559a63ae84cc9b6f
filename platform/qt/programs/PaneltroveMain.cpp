// The changer on Linux: shows the start-up window, which runs one wallpaper change and
// ends the program with the run's exit status (RunEnd). No command-line argument is read
// but exactly "--help" or "--version".
#include <QApplication>
#include <system_error>
#include <thread>

#include "changer/Changer.h"
#include "changer/RunLock.h"
#include "platform/qt/desktop/LinuxDesktop.h"
#include "platform/qt/desktop/LinuxMonitors.h"
#include "platform/qt/desktop/SessionBus.h"
#include "platform/qt/programs/ProgramStart.h"
#include "platform/qt/programs/UnitNotifications.h"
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

namespace {

constexpr const char* kUsage =
    "Usage: Paneltrove [--help | --version]\n"
    "Changes the desktop wallpaper once, to the picture of the source folder shown longest\n"
    "ago, and ends. PaneltroveConfig sets the folder and the placement. Any other command\n"
    "line is ignored. Exit status 0: the wallpaper changed; the others are listed in\n"
    "Paneltrove(1).\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace pt;
    using namespace pt::qt;

    if (AnswerHelpOrVersion(argc, argv, kChangerTitle, kUsage)) return 0;
    NameNoSessionBus();  // the environment's last change before the thread below reads it
    // fontconfig reads its configuration and font caches while the display is looked at
    // and Qt connects to it (nothing of Qt's asks for a font before a window is made); the
    // aliases are in place before the start-up window is.
    std::thread fonts;
    try {
        fonts = std::thread([] { LoadFontAliases(); });
    } catch (const std::system_error&) {
        LoadFontAliases();
    }
    if (const std::optional<std::string> problem = DisplayProblem()) {
        if (fonts.joinable()) fonts.join();
        return ReportNoDisplay(kChangerTitle, *problem);
    }
    // Only the program's name goes to Qt, so that no argument is read, not even Qt's own.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    if (fonts.joinable()) fonts.join();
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
    QtMessageBox box(&view);
    UnitMessageBox messages(box);

    Changer changer({.files = files,
                     .fileSystemObjects = fileSystemObjects,
                     .store = store,
                     .clock = clock,
                     .libraries = libraries,
                     .codePage = nullptr,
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
        Guarded([&] {
            try {
                form.StartTimer_Timer();
            } catch (const ProgramEnd&) {
                EndProcessNow(changer.outcome.ExitStatus());
            }
        });
        // The tick always ends the program. It gets here only when something other than
        // a run-time error escaped the run (Guarded has shown it): end all the same
        // rather than leave the window open for good.
        EndProcessNow(1);
    });

    view.show();
    view.activateWindow();
    QApplication::exec();
    // The event loop ends only when the window was closed before the run.
    return static_cast<int>(RunEnd::kClosedBeforeRun);
}
