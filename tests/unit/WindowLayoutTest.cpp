// The keyboard rules that follow from a window's description, on a small window of its
// own: a text box, two buttons, a group of three option buttons in a frame, a label.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "shared/WindowLayout.h"

namespace pt {
namespace {

// Listed out of tab order on purpose: the order comes from the tab indexes.
constexpr ControlLayout kControls[] = {
    {.name = "frame", .kind = ControlKind::Frame, .at = {}, .tabIndex = 0},
    {.name = "late", .kind = ControlKind::PushButton, .at = {}, .tabIndex = 9, .tabStop = true},
    {.name = "text", .kind = ControlKind::TextBox, .at = {}, .tabIndex = 1, .tabStop = true},
    {.name = "a",
     .kind = ControlKind::OptionButton,
     .at = {},
     .tabIndex = 2,
     .tabStop = true,
     .container = "frame"},
    {.name = "button", .kind = ControlKind::PushButton, .at = {}, .tabIndex = 3, .tabStop = true},
    {.name = "b",
     .kind = ControlKind::OptionButton,
     .at = {},
     .tabIndex = 4,
     .tabStop = true,
     .container = "frame"},
    {.name = "label", .kind = ControlKind::Label, .at = {}, .tabIndex = 5},
    {.name = "c",
     .kind = ControlKind::OptionButton,
     .at = {},
     .tabIndex = 6,
     .tabStop = true,
     .container = "frame"},
};
constexpr WindowLayout kWindow{"w", "w", 100, 100, {}, kControls};

static_assert(IndexOf(kWindow, "button") == 4 && IndexOf(kWindow, "none") == -1);

// The names that Tab visits from `from`, up to the first one visited twice.
std::vector<std::string> Round(const char* from, bool forward, const char* selected,
                               std::set<std::string> unavailable = {}) {
    auto name = [](int i) { return std::string(kControls[i].name); };
    auto available = [&](int i) { return !unavailable.count(name(i)); };
    auto isSelected = [&](int i) { return selected && name(i) == selected; };
    std::vector<std::string> visited;
    int at = from ? IndexOf(kWindow, from) : -1;
    for (int i = 0; i < 8; ++i) {
        at = NextTabStop(kWindow, at, forward, available, isSelected);
        if (at < 0) break;
        visited.push_back(name(at));
        if (std::count(visited.begin(), visited.end(), visited.back()) > 1) break;
    }
    return visited;
}

TEST(WindowLayout, PixelsAreTwipsTimesDotsPerInchOver1440Rounded) {
    struct Case {
        int twips;
        double dpi;
        int pixels;
    };
    for (const Case& c :
         {Case{2940, 96, 196}, Case{2250, 96, 150}, Case{612, 96, 41}, Case{264, 96, 18},
          Case{15, 96, 1}, Case{0, 96, 0}, Case{7, 96, 0}, Case{8, 96, 1} /* 0.53 rounds up */,
          Case{1455, 144, 146}, Case{2940, 144, 294}, Case{120, 120, 10}}) {
        EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " @ " << c.dpi;
    }
}

TEST(WindowLayout, TabVisitsTheStopsInTabIndexOrderAndOfTheOptionsOnlyTheSelectedOne) {
    using ::testing::ElementsAre;
    EXPECT_THAT(Round("text", true, "a"), ElementsAre("a", "button", "late", "text", "a"));
    EXPECT_THAT(Round("text", true, "b"), ElementsAre("button", "b", "late", "text", "button"));
    EXPECT_THAT(Round("text", true, "c"), ElementsAre("button", "c", "late", "text", "button"));
    EXPECT_THAT(Round("text", false, "c"), ElementsAre("late", "c", "button", "text", "late"));
    // From an option that is not the group's stop (it has the focus but is not selected).
    EXPECT_THAT(Round("a", true, "c"), ElementsAre("button", "c", "late", "text", "button"));
    // No option selected: the first of the group stands for it.
    EXPECT_THAT(Round("text", true, nullptr), ElementsAre("a", "button", "late", "text", "a"));
    // From none of them, and past a control that cannot take the focus now.
    EXPECT_THAT(Round(nullptr, true, "b", {"button"}), ElementsAre("text", "b", "late", "text"));
    EXPECT_THAT(Round(nullptr, false, "b"), ElementsAre("late", "b", "button", "text", "late"));
    EXPECT_THAT(Round("text", true, "b", {"text", "button", "b", "late"}), ElementsAre());
}

TEST(WindowLayout, ArrowsGoRoundTheGroupInTabIndexOrder) {
    const int a = IndexOf(kWindow, "a"), b = IndexOf(kWindow, "b"), c = IndexOf(kWindow, "c");
    EXPECT_EQ(NextInGroup(kWindow, a, true), b);
    EXPECT_EQ(NextInGroup(kWindow, b, true), c);
    EXPECT_EQ(NextInGroup(kWindow, c, true), a);
    EXPECT_EQ(NextInGroup(kWindow, a, false), c);
    EXPECT_EQ(NextInGroup(kWindow, c, false), b);
}

TEST(WindowLayout, AWindowIsMovedOnlyAsFarAsItsAreaNeeds) {
    const PixelRect area{0, 0, 1024, 738};
    struct Case {
        PixelRect window, kept;
    } cases[] = {
        {{368, 500, 690, 460}, {334, 278, 690, 460}},  // off the right and the bottom
        {{184, 250, 345, 240}, {184, 250, 345, 240}},  // inside: unchanged
        {{-20, -5, 100, 100}, {0, 0, 100, 100}},       // off the top-left
        {{300, 300, 1200, 900}, {0, 0, 1200, 900}},    // larger than the area
    };
    for (const Case& c : cases) EXPECT_EQ(KeepInside(c.window, area), c.kept);
    EXPECT_EQ(KeepInside({10, 10, 50, 50}, {1024, 0, 800, 600}), (PixelRect{1024, 10, 50, 50}));
}

}  // namespace
}  // namespace pt
