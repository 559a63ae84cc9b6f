#include <gtest/gtest.h>

#include "shared/Random.h"
#include "shared/RuntimeError.h"
#include "shared/Text.h"
#include "tests/support/ErrorOf.h"

namespace pt {
namespace {

using pt::testing::ErrorOf;

TEST(Text, ToLongReadsDecimalTextAndRejectsTheRest) {
    EXPECT_EQ(ToLong("57"), 57);
    EXPECT_EQ(ToLong("-2"), -2);
    EXPECT_EQ(ToLong("100000"), 100000);
    for (const char* bad : {"", " 1", "1 ", "x", "1.5", "-"}) {
        std::string description;
        EXPECT_EQ(ErrorOf([&] { ToLong(bad); }, &description), kTypeMismatch) << "'" << bad << "'";
        EXPECT_EQ(description, "型が一致しません。") << "'" << bad << "'";
    }
    EXPECT_EQ(ErrorOf([] { ToLong("99999999999"); }), kOverflow);
}

TEST(Text, SignedNumberTextReservesTheSign) {
    EXPECT_EQ(SignedNumberText(9), " 9");
    EXPECT_EQ(SignedNumberText(0), " 0");
    EXPECT_EQ(SignedNumberText(-3), "-3");
}

TEST(Text, StampIsFourteenZeroPaddedDigits) {
    EXPECT_EQ(FormatStamp({2026, 12, 6, 6, 20, 7}), "20261206062007");
    EXPECT_EQ(FormatStamp({999, 1, 2, 0, 0, 9}), "09990102000009");
}

TEST(Text, UpperCaseTouchesOnlyAsciiLetters) {
    EXPECT_EQ(UpperCase("a.Jpg"), "A.JPG");
    EXPECT_EQ(UpperCase("é.gif"), "é.GIF");
    EXPECT_EQ(LastChars("ab", 4), "ab");
    EXPECT_EQ(LastChars("photo.jpg", 4), ".jpg");
}

TEST(Text, LinesEndInCrLfOrLfAndAFinalEndingAddsNoLine) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(SplitLines("one\r\ntwo\nthree"), (V{"one", "two", "three"}));
    EXPECT_EQ(SplitLines("one\r\n\r\n"), (V{"one", ""}));
    EXPECT_EQ(SplitLines("a\rb\r\n"), (V{"a\rb"}));
    EXPECT_EQ(SplitLines(""), V{});
}

TEST(Random, EveryGeneratorStartsFromTheSameStateAndStaysBelowOne) {
    Random a, b;
    for (int i = 0; i < 1000; ++i) {
        const double x = a.Next();
        EXPECT_EQ(x, b.Next());
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
    }
}

TEST(RuntimeError, StandardNumbersCarryTheirDescriptions) {
    EXPECT_EQ(RuntimeError(kInvalidPicture).description(), "ピクチャが不正です。");
    EXPECT_EQ(RuntimeError(kObjectNotSet).number(), 91);
    EXPECT_EQ(RuntimeError(-2147024894).description(), "");
    EXPECT_EQ(RuntimeError(5, "own text").description(), "own text");
}

}  // namespace
}  // namespace pt
