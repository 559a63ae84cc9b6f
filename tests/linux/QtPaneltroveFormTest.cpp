#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <memory>

#include "platform/qt/windows/Fonts.h"
#include "platform/qt/windows/QtControls.h"
#include "platform/qt/windows/QtMessageBox.h"
#include "platform/qt/windows/QtPaneltroveForm.h"
#include "platform/qt/windows/Twips.h"
#include "tests/linux/Screenshots.h"

namespace pt {
namespace {

using qt::QtPaneltroveForm;
using qt::testing::SaveShot;

// The start-up window on Qt's offscreen platform (96 dots per inch).
class FormViewTest : public ::testing::Test {
protected:
    FormViewTest() {
        qt::LoadFontAliases();
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        qt::QtMessageBox::SetResponder(
            [](const std::string& text, const std::string&) { ADD_FAILURE() << text; });
        form = std::make_unique<QtPaneltroveForm>();
    }
    ~FormViewTest() override {
        form.reset();
        qt::QtMessageBox::SetResponder(nullptr);
    }

    QWidget* Control(const char* name) { return form->findChild<QWidget*>(name); }

    // Runs the event loop for the given time.
    static void Spin(int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }

    int argc = 1;
    char name[16] = "form_view_test";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QtPaneltroveForm> form;
};

TEST_F(FormViewTest, TheWindowIsTheCaptionedSplashWithItsIconAndADisabledTimer) {
    ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96);
    EXPECT_EQ(form->windowTitle(), "Paneltrove");
    EXPECT_EQ(form->size(), QSize(196, 150));
    EXPECT_EQ(form->windowIcon().pixmap(32, 32).size(), QSize(32, 32));
    auto* timer = form->findChild<QTimer*>("StartTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(FormViewTest, ControlsLieAtTheirGeometryInPixelsAt96Dpi) {
    ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96);
    struct Case {
        const char* name;
        const char* parent;
        QRect pixels;
    };
    for (const Case& c : {
             Case{"Text3", "PaneltroveForm", {128, 24, 57, 97}},
             Case{"Frame1", "PaneltroveForm", {120, 8, 73, 121}},
             Case{"Text2", "Frame1", {24, 24, 41, 18}},
             Case{"TmpImageBox", "PaneltroveForm", {224, 8, 377, 137}},
             Case{"Shape2", "PaneltroveForm", {136, 8, 41, 41}},
             Case{"Shape1_3", "PaneltroveForm", {0, 8, 113, 121}},
             Case{"Shape1_0", "PaneltroveForm", {8, 16, 81, 89}},
             Case{"Shape1_1", "PaneltroveForm", {16, 24, 81, 89}},
             Case{"Shape1_2", "PaneltroveForm", {24, 32, 81, 89}},
             Case{"Label1", "PaneltroveForm", {0, 136, 193, 17}},
         }) {
        QWidget* w = Control(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->geometry(), c.pixels) << c.name;
        EXPECT_EQ(w->parentWidget()->objectName(), c.parent) << c.name;
    }
    EXPECT_FALSE(form->rect().intersects(form->TmpImageBox()->geometry()));
    EXPECT_FALSE(qobject_cast<QLabel*>(Control("Label1"))->text().isEmpty());
}

TEST_F(FormViewTest, Text3ShowsItsLinesInTheMinchoFaceAllInsideTheBox) {
    auto* text3 = dynamic_cast<qt::TextBlock*>(Control("Text3"));
    ASSERT_NE(text3, nullptr);
    EXPECT_THAT(text3->Lines(),
                ::testing::ElementsAre("Panel", "Trove", "", "", "", "", "ver.1.2"));
    EXPECT_EQ(text3->font().family(), QString::fromUtf8("ＭＳ Ｐ明朝"));
    EXPECT_DOUBLE_EQ(text3->font().pointSizeF(), 9.75);
    EXPECT_EQ(QFontInfo(text3->font()).family(), "IPAPMincho");
    EXPECT_FALSE(text3->focusPolicy() & Qt::TabFocus);

    form->show();
    EXPECT_LE(text3->LineRect(6).bottom(), text3->height());  // the version line
    const QImage drawn = text3->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(drawn.width() - 2, drawn.height() - 2),
              QApplication::palette("QMenu").color(QPalette::Window));
}

// At the screen's DPI (the screenshot scripts run it on screens of higher DPI too).
TEST_F(FormViewTest, WhatIsSeenIsTheEmblemInItsColoursAndText3OverTheFrame) {
    form->show();
    SaveShot(form.get(), "PaneltroveForm");
    const QImage shot = form->grab().toImage();
    const double dpi = qt::ScreenDpi(form.get()), dpr = form->devicePixelRatioF();
    auto at = [&](int x, int y) {  // a point given in twips, in the picture's pixels
        return QPoint(TwipsToPixels(x, dpi * dpr), TwipsToPixels(y, dpi * dpr));
    };
    struct Case {
        QPoint twips;
        QColor colour;
    };
    for (const Case& c : {Case{{150, 300}, QColor(192, 64, 0)},  // orange, under red and green
                          Case{{270, 1650}, QColor(192, 0, 0)},  // red, under green
                          Case{{900, 900}, QColor(0, 128, 0)},   // green on top
                          Case{{1650, 180}, Qt::white},          // the white card
                          Case{{0, 900}, Qt::black}}) {          // the card's border
        EXPECT_EQ(shot.pixelColor(at(c.twips.x(), c.twips.y())), c.colour)
            << c.twips.x() << "," << c.twips.y();
    }
    // Shape2's left side runs through the frame's top strip, and the frame hides it.
    EXPECT_NE(shot.pixelColor(at(2040, 240)), QColor(Qt::black));
    // Text2 lies under Text3: what is at its centre belongs to Text3.
    const QPoint text2Centre(TwipsToPixels(666, dpi), TwipsToPixels(492, dpi));
    QWidget* hit = form->childAt(Control("Frame1")->mapTo(form.get(), text2Centre));
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == Control("Text3") || Control("Text3")->isAncestorOf(hit));
}

TEST_F(FormViewTest, ActivationIsRaisedOnceAfterTheFirstShowing) {
    int activations = 0;
    form->OnActivate([&] { ++activations; });
    Spin(20);
    EXPECT_EQ(activations, 0);
    form->show();
    Spin(20);
    EXPECT_EQ(activations, 1);
    form->hide();
    form->show();
    Spin(20);
    EXPECT_EQ(activations, 1);
}

TEST_F(FormViewTest, TheTimerTicksWhileEnabledAndClosingTheWindowStopsIt) {
    int ticks = 0;
    form->OnStartTimer([&] { ++ticks; });
    form->show();
    form->EnableStartTimer(10);
    for (int waited = 0; ticks < 2 && waited < 2000; waited += 10) Spin(10);
    EXPECT_GE(ticks, 2);  // a timer keeps ticking until it is disabled
    form->DisableStartTimer();
    const int disabledAt = ticks;
    Spin(40);
    EXPECT_EQ(ticks, disabledAt);

    form->EnableStartTimer(30);
    form->close();
    Spin(60);
    EXPECT_EQ(ticks, disabledAt);
}

}  // namespace
}  // namespace pt
