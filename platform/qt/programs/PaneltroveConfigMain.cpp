// PaneltroveConfig on Linux: the configuration window over the Linux services. It reads
// no arguments.
#include <QApplication>

#include "ConfigTool.h"
#include "Fonts.h"
#include "PosixDrives.h"
#include "PosixFileSystem.h"
#include "QtBoundary.h"
#include "QtMessageBox.h"
#include "QtPaneltroveConfigView.h"
#include "QtSettingsStore.h"
#include "Translations.h"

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

}  // namespace

int main(int argc, char* argv[]) {
    pt::qt::LoadFontAliases();
    QApplication app(argc, argv);
    pt::qt::LoadQtTranslation(app);
    QApplication::setApplicationName(pt::kConfigProgramTitle);
    QGuiApplication::setDesktopFileName("PaneltroveConfig");

    pt::qt::PosixFileSystem files;
    pt::qt::QtSettingsStore store;
    pt::qt::PosixDrives drives(files);
    FrontWindowMessageBox messages;
    pt::ConfigTool tool({files, store, drives, messages});

    pt::qt::QtPaneltroveConfigView window;
    pt::PaneltroveConfigForm form = tool.Form(window);
    window.Connect(form);
    pt::qt::Guarded([&] { form.Form_Load(); });
    window.show();
    return app.exec();
}
