// The configuration tool's two Qt windows driven by the keyboard: Tab in the order of the
// tab indexes with one stop for the placement options, the arrow keys among the options,
// Enter on a focused button, and Qt's own texts in Japanese (see ConfigWindows.h).
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <memory>

#include "tests/linux/ConfigWindows.h"

namespace pt::qt {
namespace {

using namespace pt::qt::testing;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The names that `times` presses of Tab (Shift+Tab when backwards) move the focus to.
std::vector<std::string> Tabs(int times, bool backwards = false) {
    std::vector<std::string> visited;
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* focus = QApplication::focusWidget();
        visited.push_back(focus ? focus->objectName().toStdString() : "<none>");
    }
    return visited;
}

TEST_F(ConfigWindows, TabFollowsTheTabIndexesAndStopsOnlyAtTheSelectedOption) {
    struct Case {
        const char* mode;
        std::vector<std::string> order;  // from Dir_Text, once round
    };
    const Case cases[] = {
        {"0",
         {"SAVE_CMD", "CLOSE_CMD", "Opt_center", "Text1", "Clear_CMD", "Text2", "Cmd_ref",
          "Dir_Text"}},
        {"1",
         {"SAVE_CMD", "CLOSE_CMD", "Opt_tile", "Text1", "Clear_CMD", "Text2", "Cmd_ref",
          "Dir_Text"}},
        {"2",
         {"SAVE_CMD", "CLOSE_CMD", "Text1", "Clear_CMD", "Opt_enl", "Text2", "Cmd_ref",
          "Dir_Text"}},
    };
    for (const Case& c : cases) {
        store.Save("Paneltrove", "FileListConf", "TileMode", c.mode);
        Open();
        EXPECT_EQ(Focused(), "Dir_Text") << c.mode;
        EXPECT_THAT(Tabs(8), ElementsAreArray(c.order)) << c.mode;
        std::vector<std::string> back(c.order.rbegin() + 1, c.order.rend());
        back.push_back("Dir_Text");
        EXPECT_THAT(Tabs(8, true), ElementsAreArray(back)) << c.mode;
        Close();
    }
}

TEST_F(ConfigWindows, ArrowKeysMoveRoundTheOptionsSelectingEachAndTabFollowsTheSelection) {
    Open();
    Tabs(3);
    ASSERT_EQ(Focused(), "Opt_tile");
    struct Step {
        Qt::Key key;
        const char* to;
    };
    for (const Step& s : {Step{Qt::Key_Right, "Opt_enl"}, Step{Qt::Key_Down, "Opt_center"},
                          Step{Qt::Key_Left, "Opt_enl"}, Step{Qt::Key_Up, "Opt_tile"},
                          Step{Qt::Key_Right, "Opt_enl"}}) {
        Key(s.key);
        EXPECT_EQ(Focused(), s.to);
        EXPECT_TRUE(Control<QRadioButton>(s.to)->isChecked()) << s.to;
    }
    // The focus was on two other options before: Tab goes to the selected one alone.
    Control("Dir_Text")->setFocus();
    EXPECT_THAT(Tabs(5), ElementsAre("SAVE_CMD", "CLOSE_CMD", "Text1", "Clear_CMD", "Opt_enl"));
    Click("Opt_center");
    Control("Dir_Text")->setFocus();
    EXPECT_THAT(Tabs(3), ElementsAre("SAVE_CMD", "CLOSE_CMD", "Opt_center"));
}

TEST_F(ConfigWindows, EnterOrSpaceOnAFocusedButtonClicksItAndEnterElsewhereNothing) {
    Open();
    Key(Qt::Key_Return);  // in Dir_Text: no button is the default
    EXPECT_EQ(Setting("SourceDir"), "<none>");
    Tabs(1);
    Key(Qt::Key_Return);
    EXPECT_EQ(Setting("TileMode"), "1");
    Tabs(4);
    ASSERT_EQ(Focused(), "Clear_CMD");
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    Key(Qt::Key_Space);
    EXPECT_THAT(shown, ElementsAre(Shown{"Done", "PaneltroveConfiguration"},
                                   Shown{"Done", "PaneltroveConfiguration"}));

    const std::string start = root + "/tree/start";
    Control<QLineEdit>("Dir_Text")->setText(QString::fromStdString(start));
    Tabs(2);
    ASSERT_EQ(Focused(), "Cmd_ref");
    WithChooser(
        [&](QDialog*) {
            EXPECT_EQ(Focused(), "OKButton");
            EXPECT_THAT(Tabs(4), ElementsAre("CancelButton", "Drive_list", "Dir_list", "OKButton"));
            Tabs(3);
            Key(Qt::Key_Up);      // from the open folder "start" to its parent
            Key(Qt::Key_Return);  // which opens it
            Tabs(1);
            Key(Qt::Key_Return);  // on OKButton
        },
        [] { Key(Qt::Key_Return); });
    EXPECT_EQ(Control<QLineEdit>("Dir_Text")->text().toStdString(), root + "/tree");
    WithChooser(
        [&](QDialog*) {
            Tabs(1);
            Key(Qt::Key_Return);  // on CancelButton
        },
        [] { Key(Qt::Key_Return); });
    EXPECT_EQ(Control<QLineEdit>("Dir_Text")->text().toStdString(), root + "/tree");
}

TEST_F(ConfigWindows, TheTextBoxsContextMenuIsInJapanese) {
    Open();
    std::unique_ptr<QMenu> menu(Control<QLineEdit>("Dir_Text")->createStandardContextMenu());
    std::vector<std::string> texts;
    for (QAction* a : menu->actions()) {
        if (!a->isSeparator()) texts.push_back(a->text().section('\t', 0, 0).toStdString());
    }
    EXPECT_THAT(texts, ElementsAre("元に戻す(&U)", "やり直す(&R)", "切り取り(&T)", "コピー(&C)",
                                   "貼り付け(&P)", "削除", "すべてを選択"));
}

}  // namespace
}  // namespace pt::qt
