// The configuration tool's two Qt windows: their controls, their places and faces, and
// their clicks (see ConfigWindows.h).
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <fstream>

#include "platform/qt/windows/QtControls.h"
#include "tests/linux/ConfigWindows.h"

namespace pt::qt {
namespace {

using namespace pt::qt::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The width that a button's style leaves for its caption.
int CaptionRoom(QAbstractButton* b) {
    QStyleOptionButton option;
    option.initFrom(b);
    const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
    const QRect room = b->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents, &option, b);
    return room.width();
}

// The rows of a picture that hold something darker than its top-left pixel: the first and
// the last, or (-1, -1).
std::pair<int, int> InkRows(const QImage& image) {
    const int ground = qGray(image.pixel(0, 0));
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < ground - 64) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// How much darker than its top-left pixel a picture is, in units of one black pixel.
int InkOverGround(const QImage& image) {
    const int ground = qGray(image.pixel(0, 0));
    long long ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += std::max(0, ground - qGray(image.pixel(x, y)));
    }
    return static_cast<int>(ink / 255);
}

TEST_F(ConfigWindows, TheConfigurationWindowHasEveryControlAtItsPlace) {
    Open();
    SaveShot(window.get(), "PaneltroveConfig");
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
    struct Block {
        const char* name;
        const char* text;
    };
    for (const Block& b :
         {Block{"Text1", "Panel\r\nTrove\r\nConfiguration Tool\r\n\r\nver1.2\r\n"},
          Block{"Text2",
                "画像ディレクトリを設定して下さい\r\nそのディレクトリを検索して見つかった\r\n"
                "JPG,GIF,PNG,BMP,PCD,ICO,PCX,TIF,TGA,PNM形式\r\n"
                "のファイルを壁紙画像として登録します\r\n"}}) {
        auto* block = Control<TextBlock>(b.name);
        ASSERT_NE(block, nullptr) << b.name;
        EXPECT_EQ((block->Lines().join("\r\n") + "\r\n").toStdString(), b.text);
        EXPECT_LE(block->LineRect(block->Lines().size() - 1).bottom(), block->height())
            << b.name << " is clipped";
        const QImage drawn = block->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(drawn.width() - 2, drawn.height() - 2),
                  QApplication::palette("QMenu").color(QPalette::Window))
            << b.name << " is on the menu colour";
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

TEST_F(ConfigWindows, Text1IsDrawnBoldAtTheScreensDpi) {
    Open();
    auto* text1 = Control<TextBlock>("Text1");
    ASSERT_NE(text1, nullptr);
    TextBlock regular(window.get(), "Panel\r\nTrove\r\nConfiguration Tool\r\n\r\nver1.2\r\n");
    QFont face = text1->font();
    face.setBold(false);
    regular.setFont(face);
    regular.setGeometry(text1->geometry());
    const double ratio = static_cast<double>(InkOverGround(text1->grab().toImage())) /
                         InkOverGround(regular.grab().toImage());
    // The stand-in face made bold puts about half as much ink again on the page as the
    // regular one (1.55 to 1.58 at 96 to 192 dpi); Qt's own emboldening of a scaled face
    // gave 1.37 at 1.5 device pixels to the pixel and 1.28 at 2.
    EXPECT_GE(ratio, 1.45) << "at " << ScreenName().toStdString();
}

TEST_F(ConfigWindows, TheFoldersCaptionSitsClearOfTheTextBoxUnderIt) {
    Open();
    QWidget* label = Control("Label1");
    const auto [first, last] = InkRows(label->grab().toImage());
    const double dpr = label->devicePixelRatioF();
    ASSERT_GE(first, 0);
    EXPECT_LE(first / dpr, 2);  // top-aligned in its box
    EXPECT_LT(label->y() + last / dpr, Control("Dir_Text")->y());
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
        SaveShot(chooser, "Dialog");
        EXPECT_EQ(chooser->objectName(), "Dialog");
        EXPECT_EQ(chooser->windowTitle().toStdString(), "ディレクトリの選択");
        EXPECT_EQ(chooser->parentWidget(), window.get());
        // At its place, unless that would put part of it off the screen's work area.
        const QRect area = chooser->screen()->availableGeometry();
        const QRect place = At(2760, 3750, 5040, 3195);
        const QRect frame = chooser->frameGeometry(), client = chooser->geometry();
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
        EXPECT_TRUE(area.contains(frame));
        EXPECT_EQ(client.size(), place.size());
        if (area.contains(place + margins)) {
            EXPECT_EQ(client, place);
        } else {
            EXPECT_NE(client.topLeft(), place.topLeft());
        }
        EXPECT_EQ(chooser->minimumSize(), chooser->maximumSize());
        EXPECT_FALSE(chooser->windowFlags() &
                     (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(Control("OKButton", chooser)->geometry(), At(3720, 2160, 1215, 375));
        EXPECT_EQ(Control("CancelButton", chooser)->geometry(), At(3720, 2640, 1215, 375));
        EXPECT_EQ(Control("Drive_list", chooser)->geometry(), At(120, 120, 4815, 300));
        EXPECT_EQ(Control("Dir_list", chooser)->geometry(), At(120, 480, 3495, 2610));
        EXPECT_EQ(Control("Shape1_3", chooser)->geometry(), At(3840, 720, 975, 1095));
        EXPECT_EQ(Control("Shape1_4", chooser)->geometry(), At(4200, 1080, 495, 615));
        // The root first, with its label where it has one.
        const QString first = Control<QComboBox>("Drive_list", chooser)->itemText(0);
        EXPECT_TRUE(first == "/" || first.startsWith("/ [")) << first.toStdString();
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
