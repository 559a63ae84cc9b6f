#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "changer/PathList.h"
#include "shared/Text.h"

namespace pt {
namespace {

// A path of the platform's separators written with '/'.
std::string P(std::string path) {
    for (char& c : path) {
        if (c == '/') c = kSep;
    }
    return path;
}

TEST(PathList, EachPathComesBackAsAddedAndSplitAtItsLastSeparator) {
    struct Added {
        std::string folder;  // with `name`: added as a folder and a name
        std::string name;
        std::string path;  // what comes back
        std::string folderPart;
    };
    const std::vector<Added> table = {
        {"/pics/2001", "a.jpg", "/pics/2001/a.jpg", "/pics/2001"},
        {"/pics/2001", "b.jpg", "/pics/2001/b.jpg", "/pics/2001"},
        {"/pics/2002", "c.jpg", "/pics/2002/c.jpg", "/pics/2002"},
        {"", "", "/pics/2001/d.jpg", "/pics/2001"},  // its folder again, added whole
        {"", "", "e.jpg", ""},                       // no separator
        {"", "", "", ""},
        {"", "", "/f.jpg", ""},  // at the root: an empty folder part
        {"/pics", "sub/g.jpg", "/pics/sub/g.jpg", "/pics/sub"},  // a name with a separator
        {"/pics/2002", std::string(40, 'h'), "/pics/2002/" + std::string(40, 'h'), "/pics/2002"},
    };
    // With 4-bit offsets the names' text passes several steps.
    for (const unsigned bits : {32u, 4u}) {
        PathList list(bits);
        for (int round = 0; round < 2; ++round) {
            list.Clear();
            for (const Added& a : table) {
                if (a.name.empty() && a.folder.empty()) {
                    list.Add(P(a.path));
                } else {
                    list.Add(P(a.folder), P(a.name));
                }
            }
            ASSERT_EQ(list.size(), table.size());
            for (std::size_t i = 0; i < table.size(); ++i) {
                const std::string path = P(table[i].path);
                EXPECT_EQ(list.Path(i), path) << bits << " " << i;
                EXPECT_EQ(list.Length(i), path.size());
                const bool hasFolder = path.find(kSep) != std::string::npos;
                EXPECT_EQ(list.FolderOf(i) != 0, hasFolder);
                if (hasFolder) {
                    EXPECT_EQ(list.Folder(list.FolderOf(i)), P(table[i].folderPart));
                }
                for (std::size_t j = 0; j < table.size(); ++j) {
                    EXPECT_EQ(list.Is(i, P(table[j].path)), i == j) << i << " " << j;
                }
            }
        }
        // One folder kept once for the paths of it added one after another.
        EXPECT_EQ(list.FolderOf(0), list.FolderOf(1));
        EXPECT_NE(list.FolderOf(1), list.FolderOf(3));
    }
}

TEST(PathList, AFolderOfNamesAddedAtOnceIsWhatAddingThemOneByOneMakes) {
    struct Folder {
        std::string folder;
        std::vector<std::string> names;
    };
    const std::vector<Folder> table = {
        {"/pics/2001", {"a.jpg", "b.jpg"}},
        {"/pics/2001", {"c.jpg"}},  // the same folder next: kept once
        {"/pics/2003", {}},
        {"/pics/2002", {std::string(40, 'h'), "d.jpg", "e.jpg"}},
        {"/pics", {"x.jpg", "sub/g.jpg"}},  // a name with a separator
        {"", {"f.jpg"}},
    };
    for (const unsigned bits : {32u, 4u}) {
        PathList one(bits), all(bits);
        for (const Folder& f : table) {
            std::string names;
            std::vector<std::uint32_t> ends;
            for (const std::string& n : f.names) {
                one.Add(P(f.folder), P(n));
                names += P(n);
                ends.push_back(static_cast<std::uint32_t>(names.size()));
            }
            all.AddNames(P(f.folder), names, ends.data(), ends.size());
        }
        ASSERT_EQ(all.size(), one.size());
        EXPECT_EQ(all.Folders(), one.Folders());
        for (std::size_t i = 0; i < one.size(); ++i) {
            EXPECT_EQ(all.Path(i), one.Path(i)) << bits << " " << i;
            EXPECT_EQ(all.FolderOf(i), one.FolderOf(i)) << bits << " " << i;
        }
    }
}

}  // namespace
}  // namespace pt
