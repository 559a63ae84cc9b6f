// The configuration window's own menu on Linux: a right click on the window's background
// shows the checkable item for a picture of its own on each monitor, which Save stores.
#include <QContextMenuEvent>
#include <QMenu>

#include "tests/linux/ConfigWindows.h"

namespace pt::qt {
namespace {

using namespace pt::qt::testing;

class EachMonitorMenu : public ConfigWindows {
protected:
    // A right click on the window's background; `user` runs on the menu while it is open
    // (the menu is closed after it, chosen from or not).
    void WithMenu(const std::function<void(QMenu*)>& user) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            ran = true;
            user(menu);
            if (menu->isVisible()) menu->close();
        });
        const QPoint background(2, 2);
        ASSERT_EQ(window->childAt(background), nullptr);
        QContextMenuEvent event(QContextMenuEvent::Mouse, background,
                                window->mapToGlobal(background));
        QApplication::sendEvent(window.get(), &event);
        EXPECT_TRUE(ran);
    }
};

TEST_F(EachMonitorMenu, TheItemIsCheckedFromTheMenuAndSavedWithTheOtherTwo) {
    Open();
    EXPECT_EQ(Setting("EachMonitor"), "<none>");
    WithMenu([&](QMenu* menu) {
        ASSERT_EQ(menu->actions().size(), 1);
        QAction* item = menu->actions()[0];
        EXPECT_EQ(item->text().toStdString(), "モニターごとに別の画像(&M)");
        EXPECT_TRUE(item->isCheckable());
        EXPECT_FALSE(item->isChecked());
        SaveShot(menu, "each-monitor-menu");
        item->trigger();
    });
    EXPECT_TRUE(window->EachMonitorChecked());
    Click("SAVE_CMD");
    EXPECT_EQ(Setting("EachMonitor"), "1");
    // Loaded again, the item shows what was saved.
    Close();
    Open();
    WithMenu([](QMenu* menu) { EXPECT_TRUE(menu->actions()[0]->isChecked()); });
}

}  // namespace
}  // namespace pt::qt
