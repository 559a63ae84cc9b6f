#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>

#include "platform/qt/windows/Fonts.h"

namespace pt {
namespace {

TEST(Fonts, TheWindowsJapaneseFacesResolveToTheInstalledStandIns) {
    ASSERT_TRUE(qt::LoadFontAliases());
    int argc = 1;
    char name[] = "fonts_test";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8("ＭＳ Ｐ明朝"), 9)).family(), "IPAPMincho");
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8("ＭＳ Ｐゴシック"), 9)).family(), "IPAPGothic");
}

}  // namespace
}  // namespace pt
