// PaneltroveConfig on Linux: the configuration window over the Linux services. It reads
// no arguments.
#include <QApplication>

#include "DirListing.h"
#include "Fonts.h"
#include "PaneltroveConfigForm.h"
#include "PosixDrives.h"
#include "PosixFileSystem.h"
#include "QtBoundary.h"
#include "QtMessageBox.h"
#include "QtPaneltroveConfigView.h"
#include "QtSettingsStore.h"
#include "Translations.h"
#include "WallConf.h"

namespace {

// Message boxes owned by the window in front: the chooser while it is open.
class FrontWindowMessageBox : public pt::MessageBox {
public:
    void Show(const std::string& text, const std::string& title) override {
        QWidget* front = QApplication::activeModalWidget();
        if (!front) front = QApplication::activeWindow();
        pt::posix::QtMessageBox(front).Show(text, title);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    pt::posix::LoadFontAliases();
    QApplication app(argc, argv);
    pt::posix::LoadQtTranslation(app);
    QApplication::setApplicationName(pt::kConfigProgramTitle);
    QGuiApplication::setDesktopFileName("PaneltroveConfig");

    pt::posix::PosixFileSystem files;
    pt::posix::QtSettingsStore store;
    pt::WallConf conf(store, files);
    pt::DirListing listing(files);
    pt::posix::PosixDrives drives(files);
    FrontWindowMessageBox messages;

    pt::posix::QtPaneltroveConfigView window;
    pt::PaneltroveConfigForm form({conf, files, messages, {files, listing, drives, messages}},
                                  window);
    window.Connect(form);
    pt::posix::Guarded([&] { form.Form_Load(); });
    window.show();
    return app.exec();
}
