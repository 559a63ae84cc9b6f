#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ErrorOf.h"
#include "HistoryIndex.h"
#include "Random.h"
#include "RuntimeError.h"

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

TEST(HistoryIndex, AnswersExactlyAsTheLinearSearchOnRandomHistories) {
    Random random;
    auto pick = [&](int n) { return static_cast<int>(random.Next() * n); };
    for (int round = 0; round < 50; ++round) {
        std::vector<std::string> lines;
        const int count = 1 + pick(300);
        for (int i = 0; i < count; ++i) {
            const int kind = pick(40);
            const std::string path =
                "/p/" + std::to_string(pick(200)) + (pick(2) ? ".jpg" : ".JPG");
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

        HistoryIndex index;
        index.Read(text);
        std::vector<std::string> probes;
        for (int i = 0; i < 200; ++i) probes.push_back("/p/" + std::to_string(i) + ".jpg");
        probes.push_back("/p/1.JPG");
        probes.push_back("");
        std::vector<std::string_view> views(probes.begin(), probes.end());
        const std::vector<std::string_view> found = index.FindAll(views);
        for (std::size_t i = 0; i < probes.size(); ++i) {
            ASSERT_EQ(found[i], LinearSearch(lines, probes[i]))
                << "round " << round << " " << probes[i];
        }
    }
}

TEST(HistoryIndex, ALineWithoutTabIsRejectedWhereverItStands) {
    for (const char* text :
         {"no tab\r\n", "/a\t1\r\n\t2\r\nbelow the end marker\r\n", "/a\t1\r\n\r\n"}) {
        HistoryIndex index;
        EXPECT_EQ(ErrorOf([&] { index.Read(text); }), kInvalidArgument) << text;
    }
}

TEST(HistoryIndex, AnEmptyHistoryKnowsNothing) {
    HistoryIndex index;
    index.Read("");
    EXPECT_EQ(index.FindAll({"/a"}), std::vector<std::string_view>{""});
    EXPECT_EQ(HistoryIndex().FindAll({"/a"}), std::vector<std::string_view>{""});
}

}  // namespace
}  // namespace pt
