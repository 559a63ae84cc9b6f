#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "changer/HistoryIndex.h"
#include "shared/Random.h"
#include "shared/RuntimeError.h"
#include "tests/support/ErrorOf.h"

namespace pt {
namespace {

using pt::testing::ErrorOf;

// The answer of a search of the lines from the top, stopping at the first empty path.
std::string_view LinearSearch(const std::vector<std::string>& lines, std::string_view path) {
    for (const std::string& line : lines) {
        const std::size_t tab = line.find('\t');
        if (tab == 0) break;
        if (std::string_view(line).substr(0, tab) == path) {
            return std::string_view(line).substr(tab + 1);
        }
    }
    return {};
}

// Hands the text to the index in pieces of whole lines, cut where `cut` says.
template <class Cut>
void ReadInPieces(HistoryIndex& index, std::string_view text, Cut cut) {
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n' && cut()) {
            index.Read(text.substr(start, at + 1 - start));
            start = at + 1;
        }
    }
    if (start < text.size()) index.Read(text.substr(start));
}

// Picture n's path: in one of two folders, at the root, or with no folder part.
std::string PathOf(int n, const char* extension = ".jpg") {
    static const char* kFolders[] = {"/p/", "/q/r/", "/", ""};
    return kFolders[n % 4] + std::to_string(n) + extension;
}

TEST(HistoryIndex, AnswersExactlyAsTheLinearSearchOnRandomHistoriesReadInPieces) {
    Random random;
    auto pick = [&](int n) { return static_cast<int>(random.Next() * n); };
    for (int round = 0; round < 50; ++round) {
        std::vector<std::string> lines;
        const int count = 1 + pick(300);
        for (int i = 0; i < count; ++i) {
            const int kind = pick(40);
            const std::string path = PathOf(pick(200), pick(2) ? ".jpg" : ".JPG");
            if (kind == 0 && round % 2) {
                lines.push_back("\t20200101000000");  // an end marker
            } else if (kind == 1) {
                lines.push_back(path + "\t");  // nothing after the TAB
            } else {
                lines.push_back(path + "\t" + std::to_string(20000000000000LL + pick(1000)) +
                                (kind == 2 ? "\textra" : ""));
            }
        }
        std::string text;
        for (const std::string& l : lines) text += l + (pick(4) ? "\r\n" : "\n");

        // The listed paths, their folders coming and going, some of them twice, an empty
        // one and one with a TAB.
        std::vector<std::string> probes;
        for (int i = 0; i < 200; ++i) probes.push_back(PathOf(i));
        probes.push_back(PathOf(1, ".JPG"));
        probes.push_back(PathOf(7));
        probes.push_back(PathOf(6));
        probes.push_back("");
        probes.push_back(PathOf(3, ".jpg\t2"));
        PathList listed(round % 2 ? 32 : 5);
        for (const std::string& p : probes) listed.Add(p);

        HistoryIndex index(listed);
        ReadInPieces(index, text, [&] { return pick(3) == 0; });
        for (std::size_t i = 0; i < probes.size(); ++i) {
            ASSERT_EQ(index.StampOf(i), LinearSearch(lines, probes[i]))
                << "round " << round << " " << probes[i];
        }
    }
}

TEST(HistoryIndex, ALineWithoutTabIsRejectedWhereverItStands) {
    PathList listed;
    listed.Add("/a");
    for (const char* text : {"no tab\r\n", "/a\t1\r\n\t2\r\nbelow the end marker\r\n",
                             "/a\t1\r\n\r\n", "/a\t1\r\nx"}) {
        HistoryIndex index(listed);
        EXPECT_EQ(ErrorOf([&] { ReadInPieces(index, text, [] { return true; }); }),
                  kInvalidArgument)
            << text;
    }
}

TEST(HistoryIndex, TheStampsStayOnceTheReadingHasEnded) {
    PathList listed;
    listed.Add("/a/b");
    listed.Add("/a/c");
    HistoryIndex index(listed);
    index.Read("/a/c\t2\r\n/a/b\t1\r\n");
    index.EndReading();
    EXPECT_EQ(index.StampOf(0), "1");
    EXPECT_EQ(index.StampOf(1), "2");
    EXPECT_EQ(ErrorOf([&] { index.Read("/a/b\t3\r\n"); }), kInvalidArgument);
}

TEST(HistoryIndex, WithoutHistoryNoPathHasAStamp) {
    PathList listed;
    listed.Add("/a");
    listed.Add("/b");
    HistoryIndex index(listed);
    EXPECT_EQ(index.StampOf(0), "");
    index.Read("");
    EXPECT_EQ(index.StampOf(1), "");
    EXPECT_NO_THROW(HistoryIndex(PathList()).Read("/a\t1\r\n"));
}

}  // namespace
}  // namespace pt
