// The order pictures come up in, run after run, pinned: the tie-break among equal stamps,
// the generator's start state and the shuffle's swaps all decide it, and a change to any
// of them changes what the users see every day.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/WallFixture.h"

namespace pt {
namespace {

using fake::P;

class RotationOrder : public testing::WallFixture {
protected:
    // One run of the program at the given time of 6 December 2026: a changer of its own,
    // and so a generator of its own from the start state.
    std::string RunAt(int hour, int minute, int second) {
        clock.now = {2026, 12, 6, hour, minute, second};
        Changer run(Platform());
        return run.wall.SelectNextPicture();
    }
};

TEST_F(RotationOrder, RunsInARowPickInAFixedOrderAsPicturesJoinAndLeave) {
    // Two pictures shown in the same second, one shown before them, two never shown.
    for (const char* path : {"/pics/a.jpg", "/pics/b.png", "/pics/trip/c.gif", "/pics/trip/d.bmp",
                             "/pics/trip/e.jpg"}) {
        fs.AddFile(P(path), "picture");
    }
    fs.AddFile(historyPath, P("/pics/a.jpg") + "\t20260101090000\r\n" + P("/pics/b.png") +
                                "\t20260101090000\r\n" + P("/pics/trip/c.gif") +
                                "\t20251231235959\r\n");

    std::vector<std::string> picks;
    // Two runs within one second: the never-shown pictures, then stamps that are equal.
    picks.push_back(RunAt(8, 0, 0));
    picks.push_back(RunAt(8, 0, 0));
    picks.push_back(RunAt(9, 0, 0));
    fs.AddFile(P("/pics/trip/f.jpg"), "picture");  // joins
    picks.push_back(RunAt(10, 0, 0));
    picks.push_back(RunAt(11, 0, 0));
    fs.Remove(P("/pics/a.jpg"));  // leaves
    for (int hour = 12; hour < 16; ++hour) picks.push_back(RunAt(hour, 0, 0));

    EXPECT_THAT(picks,
                ::testing::ElementsAre(
                    // the two never shown: the first in the shuffled table first
                    P("/pics/trip/d.bmp"), P("/pics/trip/e.jpg"),
                    // the one shown longest ago, the one joining
                    P("/pics/trip/c.gif"), P("/pics/trip/f.jpg"),
                    // of the two shown in one second the first, the other once the first left
                    P("/pics/a.jpg"), P("/pics/b.png"),
                    // the two shown at 8:00:00, in the shuffled order, then the oldest
                    P("/pics/trip/e.jpg"), P("/pics/trip/d.bmp"), P("/pics/trip/c.gif")));
    // The lines in the shuffle's order.
    EXPECT_EQ(fs.Content(historyPath), P("/pics/trip/e.jpg") + "\t20261206130000\r\n" +
                                           P("/pics/trip/d.bmp") + "\t20261206140000\r\n" +
                                           P("/pics/trip/f.jpg") + "\t20261206100000\r\n" +
                                           P("/pics/b.png") + "\t20261206120000\r\n" +
                                           P("/pics/trip/c.gif") + "\t20261206150000\r\n");
    EXPECT_THAT(messages.shown, ::testing::IsEmpty());
}

}  // namespace
}  // namespace pt
