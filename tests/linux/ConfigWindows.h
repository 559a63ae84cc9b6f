// What the tests of the configuration tool's two Qt windows share: the windows on the
// offscreen platform (at the DPI of the screen it is configured with), over the real Linux
// services in temporary configuration and data folders. Message boxes go to a recorder,
// so nothing modal is left waiting.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/PaneltroveConfigForm.h"
#include "platform/qt/services/PosixDrives.h"
#include "platform/qt/services/PosixFileSystem.h"
#include "platform/qt/services/PosixProgramLock.h"
#include "platform/qt/services/QtSettingsStore.h"
#include "platform/qt/services/SystemClock.h"
#include "platform/qt/windows/Fonts.h"
#include "platform/qt/windows/QtMessageBox.h"
#include "platform/qt/windows/QtPaneltroveConfigView.h"
#include "platform/qt/windows/Translations.h"
#include "platform/qt/windows/Twips.h"
#include "shared/DirListing.h"
#include "tests/linux/Screenshots.h"
#include "tests/support/TempFolder.h"

namespace pt::qt::testing {

namespace fs = std::filesystem;
using Shown = std::pair<std::string, std::string>;

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "config_windows_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        LoadFontAliases();
        auto* made = new QApplication(argc, argv);
        EXPECT_TRUE(LoadQtTranslation(*made));
        return made;
    }();
    return *app;
}

class ConfigWindows : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        folder.emplace("pt-config-");
        root = folder->path();
        for (const char* d :
             {"/config", "/data", "/tree/start/b", "/tree/start/c", "/tree/start/.h"}) {
            fs::create_directories(root + d);
        }
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        previousFolder = fs::current_path();
        fs::current_path(root + "/tree");
        QtMessageBox::SetResponder([this](const std::string& text, const std::string& title) {
            shown.emplace_back(text, title);
        });
    }
    void TearDown() override {
        QtMessageBox::SetResponder({});
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        Close();
        fs::current_path(previousFolder);
        folder.reset();
    }

    // Makes and loads the configuration window, as the program does, and makes it the
    // active window.
    void Open() {
        window = std::make_unique<QtPaneltroveConfigView>();
        form = std::make_unique<PaneltroveConfigForm>(
            PaneltroveConfigForm::Services{
                conf, files, messages, lock, clock, {files, listing, drives, messages}},
            *window);
        window->Connect(*form);
        form->Form_Load();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void Close() {
        form.reset();
        window.reset();
    }
    // Found as a QWidget and then cast: findChild of a class without its own meta-object
    // (TextBlock) is refused by newer Qt.
    template <typename W = QWidget>
    W* Control(const char* name, QWidget* in = nullptr) {
        W* w = dynamic_cast<W*>(
            (in ? in : window.get())->findChild<QWidget*>(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Click(const char* name, QWidget* in = nullptr) {
        QTest::mouseClick(Control(name, in), Qt::LeftButton);
    }
    // A key pressed and released on whatever has the focus.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }
    static std::string Focused() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName().toStdString() : "<none>";
    }
    QRect At(int l, int t, int w, int h) const { return TwipsRect(l, t, w, h, ScreenDpi()); }
    std::string Setting(const char* key) {
        QSettings ini(QString::fromStdString(QtSettingsStore::FilePath("Paneltrove")),
                      QSettings::IniFormat);
        return ini.value(QString("FileListConf/") + key, "<none>").toString().toStdString();
    }

    // Runs `open` (a click or a key that opens the chooser) and, while the chooser is
    // open, runs `user` on it; the chooser must have closed by the time `user` returns
    // (it is closed and the test fails otherwise).
    void WithChooser(const std::function<void(QDialog*)>& user,
                     const std::function<void()>& open = {}) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == chooser; }));
            ran = true;
            user(chooser);
            if (chooser->isVisible()) {
                ADD_FAILURE() << "the chooser is still open";
                chooser->reject();
            }
        });
        if (open) {
            open();
        } else {
            Click("Cmd_ref");
        }
        EXPECT_TRUE(ran);
        // The window manager's part: the owner active again, its focus where it was.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }));
    }
    QTreeWidgetItem* Folder(QDialog* chooser, const char* name) {
        auto items =
            Control<QTreeWidget>("Dir_list", chooser)
                ->findItems(QString::fromUtf8(name), Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(items.size(), 1) << name;
        return items.value(0);
    }
    void ClickFolder(QDialog* chooser, const char* name, bool twice) {
        auto* list = Control<QTreeWidget>("Dir_list", chooser);
        const QPoint at = list->visualItemRect(Folder(chooser, name)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    std::optional<pt::testing::TempFolder> folder;
    std::string root;
    fs::path previousFolder;
    PosixFileSystem files;
    QtSettingsStore store;
    WallConf conf{store, files};
    DirListing listing{files};
    PosixDrives drives{files};
    QtMessageBox messages;
    PosixProgramLock lock;
    SystemClock clock;
    std::unique_ptr<QtPaneltroveConfigView> window;
    std::unique_ptr<PaneltroveConfigForm> form;
    std::vector<Shown> shown;
};

}  // namespace pt::qt::testing
