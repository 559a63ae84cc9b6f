// PaneltroveConfig on Linux: the configuration window over the Linux services. It reads
// no arguments but exactly "--help" or "--version"; it ends with status 0, or non-zero
// when it could not start (no display: RunEnd::kNoDisplay).
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "config/ConfigTool.h"
#include "platform/qt/desktop/SessionBus.h"
#include "platform/qt/programs/ProgramStart.h"
#include "platform/qt/services/PosixDrives.h"
#include "platform/qt/services/PosixFileSystem.h"
#include "platform/qt/services/PosixProgramLock.h"
#include "platform/qt/services/QtSettingsStore.h"
#include "platform/qt/services/SystemClock.h"
#include "platform/qt/windows/Fonts.h"
#include "platform/qt/windows/QtBoundary.h"
#include "platform/qt/windows/QtMessageBox.h"
#include "platform/qt/windows/QtPaneltroveConfigView.h"
#include "platform/qt/windows/Translations.h"

namespace {

// Message boxes owned by the window in front: the chooser while it is open.
class FrontWindowMessageBox : public pt::MessageBox {
public:
    void Show(const std::string& text, const std::string& title) override {
        QWidget* front = QApplication::activeModalWidget();
        if (!front) front = QApplication::activeWindow();
        pt::qt::QtMessageBox(front).Show(text, title);
    }
};

// Waiting that keeps the windows handling their events (the clear of the history waits
// so for a run of the changer).
class EventLoopClock : public pt::qt::SystemClock {
public:
    void Sleep(std::uint32_t milliseconds) override {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(milliseconds), &loop, &QEventLoop::quit);
        loop.exec();
    }
};

constexpr const char* kUsage =
    "Usage: PaneltroveConfig [--help | --version]\n"
    "Opens the configuration window of Paneltrove: the folder of the pictures, their\n"
    "placement, and clearing the display history. Any other command line is ignored.\n";

}  // namespace

int main(int argc, char* argv[]) {
    if (pt::qt::AnswerHelpOrVersion(argc, argv, pt::kConfigProgramTitle, kUsage)) return 0;
    if (const std::optional<std::string> problem = pt::qt::DisplayProblem()) {
        return pt::qt::ReportNoDisplay(pt::kConfigProgramTitle, *problem);
    }
    pt::qt::NameNoSessionBus();
    pt::qt::LoadFontAliases();
    QApplication app(argc, argv);
    pt::qt::LoadQtTranslation(app);
    QApplication::setApplicationName(pt::kConfigProgramTitle);
    QGuiApplication::setDesktopFileName("PaneltroveConfig");

    pt::qt::PosixFileSystem files;
    pt::qt::QtSettingsStore store;
    pt::qt::PosixDrives drives(files);
    FrontWindowMessageBox messages;
    pt::qt::PosixProgramLock lock;
    EventLoopClock clock;
    pt::ConfigTool tool({files, store, drives, messages, lock, clock});

    pt::qt::QtPaneltroveConfigView window;
    pt::PaneltroveConfigForm form = tool.Form(window);
    window.Connect(form);
    pt::qt::Guarded([&] { form.Form_Load(); });
    window.show();
    return app.exec();
}
