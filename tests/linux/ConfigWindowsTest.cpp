// The configuration tool's two Qt windows on the offscreen platform, over the real Linux
// services in temporary configuration and data folders. Message boxes go to a recorder,
// so nothing modal is left waiting. With PT_SCREENSHOT_DIR set, each window is saved
// there as a picture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>

#include "DirListing.h"
#include "Fonts.h"
#include "PaneltroveConfigForm.h"
#include "PosixDrives.h"
#include "PosixFileSystem.h"
#include "QtMessageBox.h"
#include "QtPaneltroveConfigView.h"
#include "QtSettingsStore.h"
#include "Twips.h"

namespace pt::qt {
namespace {

namespace fs = std::filesystem;
using Shown = std::pair<std::string, std::string>;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

QApplication& App() {
    static int argc = 1;
    static char name[] = "config_windows_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        LoadFontAliases();
        return new QApplication(argc, argv);
    }();
    return *app;
}

void SaveShot(QWidget* window, const char* name) {
    const QString dir = qEnvironmentVariable("PT_SCREENSHOT_DIR");
    if (!dir.isEmpty()) window->grab().save(dir + "/" + name);
}

// The width that a button's style leaves for its caption.
int CaptionRoom(QAbstractButton* b) {
    QStyleOptionButton option;
    option.initFrom(b);
    const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
    const QRect room = b->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents, &option, b);
    return room.width();
}

class ConfigWindows : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        std::string tmpl = (fs::temp_directory_path() / "pt-config-XXXXXX").string();
        root = mkdtemp(tmpl.data());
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
        form.reset();
        window.reset();
        fs::current_path(previousFolder);
        for (auto& e : fs::recursive_directory_iterator(root))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }

    // Makes and loads the configuration window, as the program does.
    void Open() {
        window = std::make_unique<QtPaneltroveConfigView>();
        form = std::make_unique<PaneltroveConfigForm>(
            PaneltroveConfigForm::Services{
                conf, files, messages, {files, listing, drives, messages}},
            *window);
        window->Connect(*form);
        form->Form_Load();
        window->show();
    }
    template <typename W = QWidget>
    W* Control(const char* name, QWidget* in = nullptr) {
        W* w = (in ? in : window.get())->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Click(const char* name, QWidget* in = nullptr) {
        QTest::mouseClick(Control(name, in), Qt::LeftButton);
    }
    QRect At(int l, int t, int w, int h) const { return TwipsRect(l, t, w, h, ScreenDpi()); }
    std::string Setting(const char* key) {
        QSettings ini(QString::fromStdString(QtSettingsStore::FilePath("Paneltrove")),
                      QSettings::IniFormat);
        return ini.value(QString("FileListConf/") + key, "<none>").toString().toStdString();
    }

    // Clicks Cmd_ref and, while the chooser is open, runs `user` on it; the chooser must
    // have closed by the time `user` returns (it is closed and the test fails otherwise).
    void WithChooser(const std::function<void(QDialog*)>& user) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            ran = true;
            user(chooser);
            if (chooser->isVisible()) {
                ADD_FAILURE() << "the chooser is still open";
                chooser->reject();
            }
        });
        Click("Cmd_ref");
        EXPECT_TRUE(ran);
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

    std::string root;
    fs::path previousFolder;
    PosixFileSystem files;
    QtSettingsStore store;
    WallConf conf{store, files};
    DirListing listing{files};
    PosixDrives drives{files};
    QtMessageBox messages;
    std::unique_ptr<QtPaneltroveConfigView> window;
    std::unique_ptr<PaneltroveConfigForm> form;
    std::vector<Shown> shown;
};

TEST_F(ConfigWindows, TheConfigurationWindowHasEveryControlAtItsPlace) {
    Open();
    SaveShot(window.get(), "PaneltroveConfig.png");
    EXPECT_EQ(window->windowTitle(), "Paneltrove Configuration Tool");
    EXPECT_EQ(window->size(), At(0, 0, 5520, 4095).size());
    struct Case {
        const char* name;
        QRect rect;
        const char* caption;
    };
    const Case cases[] = {
        {"PaneltroveConfigFrame", At(120, 2160, 5295, 1332), nullptr},
        {"Label1", At(240, 240, 2535, 375), "画像ディレクトリ"},
        {"Dir_Text", At(240, 480, 3855, 264), nullptr},
        {"SAVE_CMD", At(2520, 3600, 1455, 375), "設定保存"},
        {"CLOSE_CMD", At(4080, 3600, 1335, 375), "閉じる"},
        {"Opt_center", At(240, 960, 1215, 252), "中央に表示"},
        {"Opt_tile", At(1440, 960, 1335, 252), "並べて表示"},
        {"Text1", At(2280, 240, 3135, 975), nullptr},
        {"Clear_CMD", At(120, 3720, 1455, 252), "表示履歴削除"},
        {"Opt_enl", At(2640, 960, 2535, 252), "拡大して表示(Win2000以降)"},
        {"Text2", At(1200, 1320, 4215, 735), nullptr},
        {"Cmd_ref", At(4200, 480, 855, 252), "参照"},
        {"Shape1_3", At(120, 120, 975, 1095), nullptr},
        {"Shape1_6", At(240, 240, 495, 615), nullptr},
        {"Shape1_5", At(360, 360, 495, 615), nullptr},
        {"Shape1_4", At(480, 480, 495, 615), nullptr},
    };
    for (const Case& c : cases) {
        QWidget* w = Control(c.name);
        if (!w) continue;
        EXPECT_EQ(w->geometry(), c.rect) << c.name;
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && c.caption) {
            EXPECT_EQ(b->text().toStdString(), c.caption) << c.name;
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), CaptionRoom(b))
                << c.name << " is clipped";
        }
        if (auto* l = qobject_cast<QLabel*>(w); l && c.caption) {
            EXPECT_EQ(l->text().toStdString(), c.caption) << c.name;
        }
    }
    for (const char* name : {"Text1", "Text2"}) {
        auto* block = Control<QTextEdit>(name);
        const QTextDocument* text = block->document();
        const QTextBlock lastLine = text->lastBlock().previous();  // the text ends in CR LF
        EXPECT_LE(text->documentLayout()->blockBoundingRect(lastLine).bottom(), block->height())
            << name << " is clipped";
    }
    EXPECT_TRUE(Control<QRadioButton>("Opt_tile")->isChecked());
    EXPECT_EQ(QFontInfo(Control("Dir_Text")->font()).family(), "IPAPMincho");
    EXPECT_EQ(QFontInfo(Control("Text1")->font()).family(), "IPAPGothic");
    EXPECT_TRUE(Control("Text1")->font().bold());
    EXPECT_DOUBLE_EQ(Control("Text2")->font().pointSizeF(), 8.25);
    for (auto* b : window->findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->objectName().toStdString();
    }
}

TEST_F(ConfigWindows, TabOrderStartsInDirTextAndFollowsTheTabIndexes) {
    Open();
    std::vector<std::string> order;
    QWidget* w = Control("Dir_Text");
    do {
        if (w->focusPolicy() & Qt::TabFocus) order.push_back(w->objectName().toStdString());
        w = w->nextInFocusChain();
    } while (w != Control("Dir_Text") && order.size() < 20);
    EXPECT_THAT(order, ElementsAre("Dir_Text", "SAVE_CMD", "CLOSE_CMD", "Opt_center", "Opt_tile",
                                   "Text1", "Clear_CMD", "Opt_enl", "Text2", "Cmd_ref"));
}

TEST_F(ConfigWindows, LoadShowsTheStoredSettingsAndSaveClickWritesTheFile) {
    store.Save("Paneltrove", "FileListConf", "SourceDir", "/stored/folder");
    store.Save("Paneltrove", "FileListConf", "TileMode", "0");
    Open();
    EXPECT_EQ(Control<QLineEdit>("Dir_Text")->text(), "/stored/folder");
    EXPECT_TRUE(Control<QRadioButton>("Opt_center")->isChecked());

    Control<QLineEdit>("Dir_Text")->setText(QString::fromUtf8(" /写真/未保存 "));
    Click("Opt_enl");
    Click("SAVE_CMD");
    EXPECT_EQ(Setting("SourceDir"), " /写真/未保存 ");
    EXPECT_EQ(Setting("TileMode"), "2");
    EXPECT_THAT(shown, IsEmpty());
}

TEST_F(ConfigWindows, ClearReportsAHistoryThatStaysThenDone) {
    Open();
    const std::string history = files.ProgramFolder() + "/Paneltrove.db";
    std::ofstream(history) << "a\t00000000000000\r\n";
    fs::permissions(history, fs::perms::owner_read);
    Click("Clear_CMD");
    EXPECT_TRUE(fs::exists(history));
    fs::permissions(history, fs::perms::owner_write, fs::perm_options::add);
    Click("Clear_CMD");
    EXPECT_FALSE(fs::exists(history));
    EXPECT_THAT(shown, ElementsAre(Shown{"書き込みできません。", "PaneltroveConfiguration"},
                                   Shown{"Done", "PaneltroveConfiguration"}));
}

TEST_F(ConfigWindows, TheChooserIsAFixedDialogAtItsPlace) {
    Open();
    WithChooser([&](QDialog* chooser) {
        SaveShot(chooser, "Dialog.png");
        EXPECT_EQ(chooser->objectName(), "Dialog");
        EXPECT_EQ(chooser->windowTitle().toStdString(), "ディレクトリの選択");
        EXPECT_EQ(chooser->parentWidget(), window.get());
        EXPECT_EQ(chooser->geometry(), At(2760, 3750, 5040, 3195));
        EXPECT_EQ(chooser->minimumSize(), chooser->maximumSize());
        EXPECT_FALSE(chooser->windowFlags() &
                     (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(Control("OKButton", chooser)->geometry(), At(3720, 2160, 1215, 375));
        EXPECT_EQ(Control("CancelButton", chooser)->geometry(), At(3720, 2640, 1215, 375));
        EXPECT_EQ(Control("Drive_list", chooser)->geometry(), At(120, 120, 4815, 300));
        EXPECT_EQ(Control("Dir_list", chooser)->geometry(), At(120, 480, 3495, 2610));
        EXPECT_EQ(Control("Shape1_3", chooser)->geometry(), At(3840, 720, 975, 1095));
        EXPECT_EQ(Control("Shape1_4", chooser)->geometry(), At(4200, 1080, 495, 615));
        EXPECT_EQ(Control<QComboBox>("Drive_list", chooser)->itemText(0), "/");
        EXPECT_EQ(QFontInfo(Control("Dir_list", chooser)->font()).family(), "IPAPMincho");
        QTest::keyClick(chooser, Qt::Key_Escape);  // no cancel button: Esc closes nothing
        EXPECT_TRUE(chooser->isVisible());
        Click("CancelButton", chooser);
    });
}

TEST_F(ConfigWindows, OkAfterAHighlightWritesTheOpenFolder) {
    Open();
    const std::string start = root + "/tree/start";
    Control<QLineEdit>("Dir_Text")->setText(QString::fromStdString(start));
    WithChooser([&](QDialog* chooser) {
        auto* list = Control<QTreeWidget>("Dir_list", chooser);
        EXPECT_EQ(list->currentItem(), Folder(chooser, "start"));
        EXPECT_THAT(list->findItems(".h", Qt::MatchRecursive), IsEmpty());
        ClickFolder(chooser, "b", false);
        EXPECT_EQ(list->currentItem(), Folder(chooser, "b"));
        Click("OKButton", chooser);
    });
    EXPECT_EQ(Control<QLineEdit>("Dir_Text")->text().toStdString(), start);
}

TEST_F(ConfigWindows, DoubleClickOpensAndCancelWritesNothing) {
    Open();
    Control<QLineEdit>("Dir_Text")->setText("not a path");
    WithChooser([&](QDialog* chooser) {
        EXPECT_EQ(Control<QTreeWidget>("Dir_list", chooser)->currentItem(),
                  Folder(chooser, "tree"));
        ClickFolder(chooser, "start", true);
        ClickFolder(chooser, "c", true);
        EXPECT_EQ(Control<QTreeWidget>("Dir_list", chooser)->currentItem(), Folder(chooser, "c"));
        Click("CancelButton", chooser);
    });
    EXPECT_EQ(Control<QLineEdit>("Dir_Text")->text(), "not a path");
    WithChooser([&](QDialog* chooser) {
        ClickFolder(chooser, "start", true);
        ClickFolder(chooser, "c", true);
        Click("OKButton", chooser);
    });
    EXPECT_EQ(Control<QLineEdit>("Dir_Text")->text().toStdString(), root + "/tree/start/c");
}

}  // namespace
}  // namespace pt::qt
