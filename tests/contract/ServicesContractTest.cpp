// The same expectations for every implementation of the platform services.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "shared/RuntimeError.h"
#include "shared/Text.h"
#include "tests/contract/Backend.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/Rows.h"

namespace pt::contract {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

struct Named {
    const char* name;
    std::unique_ptr<Backend> (*make)();
};

void PrintTo(const Named& n, std::ostream* os) {
    *os << n.name;
}

class Contract : public ::testing::TestWithParam<Named> {
protected:
    void SetUp() override { b = GetParam().make(); }
    std::string At(const std::string& name) { return JoinPath(b->Root(), name); }
    std::vector<std::string> Names(const std::string& pattern) {
        std::vector<std::string> names;
        for (const DirEntry& e : b->Files().List(pattern).entries) names.push_back(e.name);
        return names;
    }
    std::unique_ptr<Backend> b;
};

using pt::testing::ErrorOf;

TEST_P(Contract, ListingMatchesNamesAndMarksFolders) {
    b->MakeFile(At("a.jpg"), "");
    b->MakeFile(At("noext"), "");
    b->MakeFolder(At("sub"));
    EXPECT_THAT(Names(At("*.*")), UnorderedElementsAre("a.jpg", "noext", "sub"));
    EXPECT_THAT(Names(At("*")), UnorderedElementsAre("a.jpg", "noext", "sub"));
    EXPECT_THAT(Names(At("*.jpg")), ElementsAre("a.jpg"));
    EXPECT_THAT(Names(At("a.jpg")), ElementsAre("a.jpg"));
    EXPECT_THAT(Names(At("A.JPG.x")), IsEmpty());
    EXPECT_THAT(Names(JoinPath(At("missing"), "*.*")), IsEmpty());
    for (const DirEntry& e : b->Files().List(At("*")).entries) {
        EXPECT_EQ((e.attributes & kAttrDirectory) != 0, e.name == "sub") << e.name;
        EXPECT_EQ(e.attributes & (kAttrHidden | kAttrSystem), 0) << e.name;
    }
    const FolderId a = b->Files().List(At("*")).folder;
    const FolderId sub = b->Files().List(JoinPath(At("sub"), "*")).folder;
    if (a.known) {
        EXPECT_FALSE(a == sub);
    }
}

TEST_P(Contract, TextFilesAreReadAndReplacedWhole) {
    b->MakeFile(At("h.db"), "old\r\nlines\r\n");
    EXPECT_EQ(b->Files().ReadTextFile(At("h.db")), "old\r\nlines\r\n");
    b->Files().ReplaceTextFile(At("h.db"), "x\ty\r\nz\r\n");
    EXPECT_EQ(b->ContentOf(At("h.db")), "x\ty\r\nz\r\n");
    // Other text is kept in the platform's encoding of text files (UTF-8 on Linux, the
    // ANSI code page on Windows) and reads back as it was written.
    b->Files().ReplaceTextFile(At("h.db"), "x\ty\r\n日本語\r\n");
    EXPECT_EQ(b->Files().ReadTextFile(At("h.db")), "x\ty\r\n日本語\r\n");
    EXPECT_THAT(Names(At("*")), ElementsAre("h.db"));  // no temporary file left behind
    b->Files().ReplaceTextFile(At("h.db"), "");
    EXPECT_EQ(b->ContentOf(At("h.db")), "");
    EXPECT_EQ(ErrorOf([&] { b->Files().ReadTextFile(At("none.db")); }), kFileNotFound);
    const std::string inMissing = JoinPath(At("missing"), "h.db");
    EXPECT_NE(ErrorOf([&] { b->Files().ReplaceTextFile(inMissing, "x"); }), 0);
    EXPECT_FALSE(b->Exists(inMissing));
}

TEST_P(Contract, TextFilesGoInAndComeOutInPiecesOfWholeLines) {
    // Several pieces of reading (one line longer than any buffer), a last line without
    // its line feed.
    std::vector<std::string> written;
    for (int i = 0; i < 30000; ++i) {
        written.push_back("/写真/" + std::to_string(i) + ".jpg\t2026010112000" +
                          std::to_string(i % 10) + (i % 2 ? "\r\n" : "\n"));
    }
    written.push_back(std::string(3 << 20, 'x') + "\t\r\n");
    written.push_back("/last.jpg\t1");
    std::size_t next = 0;
    b->Files().ReplaceTextFileInPieces(At("h.db"), [&]() -> std::string_view {
        return next < written.size() ? written[next++] : std::string_view();
    });
    std::string all;
    for (const std::string& piece : written) all += piece;

    std::string read;
    std::vector<char> ends;
    b->Files().ReadTextFileInPieces(At("h.db"), [&](std::string_view piece) {
        ASSERT_FALSE(piece.empty());
        read += piece;
        ends.push_back(piece.back());
    });
    EXPECT_EQ(read, all);
    ends.pop_back();  // the last piece ends where the file does
    for (char end : ends) EXPECT_EQ(end, '\n');
    EXPECT_EQ(b->Files().ReadTextFile(At("h.db")), all);
    EXPECT_THAT(Names(At("*")), ElementsAre("h.db"));  // no temporary file left behind
}

TEST_P(Contract, WhatThePiecesRaiseKeepsTheOldTextAndLeavesNoTemporaryFile) {
    b->MakeFile(At("h.db"), "old\r\n");
    int calls = 0;
    EXPECT_EQ(ErrorOf([&] {
                  b->Files().ReplaceTextFileInPieces(At("h.db"), [&]() -> std::string_view {
                      if (++calls > 2) throw RuntimeError(kDiskFull);
                      return "new\r\n";
                  });
              }),
              kDiskFull);
    EXPECT_EQ(b->ContentOf(At("h.db")), "old\r\n");
    EXPECT_THAT(Names(At("*")), ElementsAre("h.db"));

    // What the reader's receiver raises goes on, and the file is let go.
    EXPECT_EQ(ErrorOf([&] {
                  b->Files().ReadTextFileInPieces(
                      At("h.db"), [](std::string_view) { throw RuntimeError(kOutOfMemory); });
              }),
              kOutOfMemory);
    b->Files().DeleteFile(At("h.db"));
    EXPECT_FALSE(b->Exists(At("h.db")));
}

TEST_P(Contract, AReadOnlyTextFileIsNotReplaced) {
    // Checked from the attributes, so that it holds also for a process that the file
    // system lets write anything (root).
    b->MakeFile(At("h.db"), "old\r\n");
    b->SetReadOnly(At("h.db"), true);
    EXPECT_EQ(ErrorOf([&] { b->Files().ReplaceTextFile(At("h.db"), "new\r\n"); }),
              kPermissionDenied);
    EXPECT_EQ(b->ContentOf(At("h.db")), "old\r\n");
    EXPECT_THAT(Names(At("*")), ElementsAre("h.db"));  // no temporary file left behind
    b->SetReadOnly(At("h.db"), false);
    b->Files().ReplaceTextFile(At("h.db"), "new\r\n");
    EXPECT_EQ(b->ContentOf(At("h.db")), "new\r\n");
}

TEST_P(Contract, OneHolderOfTheLockAtATimeUntilItLetsGo) {
    const std::string file = At("Paneltrove.lock");
    std::unique_ptr<ProgramLock> first = b->NewLock(), second = b->NewLock();
    EXPECT_TRUE(first->TryAcquire(file));
    EXPECT_TRUE(b->Exists(file));
    EXPECT_TRUE(first->TryAcquire(file));  // held already
    EXPECT_FALSE(second->TryAcquire(file));
    first->Release();
    first->Release();  // nothing held: nothing happens
    EXPECT_TRUE(second->TryAcquire(file));
    EXPECT_FALSE(first->TryAcquire(file));
    second.reset();  // the end of the holder lets it go
    EXPECT_TRUE(first->TryAcquire(file));
    EXPECT_TRUE(b->Exists(file));  // the file stays

    EXPECT_EQ(
        ErrorOf([&] { b->NewLock()->TryAcquire(JoinPath(At("missing"), "Paneltrove.lock")); }),
        kPathNotFound);
}

TEST_P(Contract, DeletingMissingOrReadOnlyFilesFails) {
    EXPECT_EQ(ErrorOf([&] { b->Files().DeleteFile(At("none")); }), kFileNotFound);
    b->MakeFile(At("ro"), "x");
    b->SetReadOnly(At("ro"), true);
    EXPECT_EQ(ErrorOf([&] { b->Files().DeleteFile(At("ro")); }), kPermissionDenied);
    EXPECT_TRUE(b->Exists(At("ro")));
    b->SetReadOnly(At("ro"), false);
    b->Files().DeleteFile(At("ro"));
    EXPECT_FALSE(b->Exists(At("ro")));
}

TEST_P(Contract, ASecondNameKeepsTheOldContentWhenTheFileIsReplaced) {
    b->MakeFile(At("a.bmp"), "old");
    ASSERT_TRUE(b->Files().LinkFile(At("a.bmp"), At("aside")));
    EXPECT_EQ(b->ContentOf(At("aside")), "old");
    b->Files().ReplaceTextFile(At("a.bmp"), "new");  // put in place in one step
    EXPECT_EQ(b->ContentOf(At("a.bmp")), "new");
    EXPECT_EQ(b->ContentOf(At("aside")), "old");
    b->Files().DeleteFile(At("aside"));
    EXPECT_EQ(b->ContentOf(At("a.bmp")), "new");

    b->MakeFile(At("taken"), "mine");
    EXPECT_FALSE(b->Files().LinkFile(At("a.bmp"), At("taken")));
    EXPECT_EQ(b->ContentOf(At("taken")), "mine");
    EXPECT_FALSE(b->Files().LinkFile(At("none"), At("other")));
    EXPECT_THAT(Names(At("*")), UnorderedElementsAre("a.bmp", "taken"));
}

TEST_P(Contract, ObjectReadsAndSetsAttributes) {
    FileSystemObject& fso = b->Object();
    b->MakeFolder(At("dir"));
    b->MakeFile(At("f.bmp"), "x");
    EXPECT_TRUE(fso.FolderExists(At("dir")));
    EXPECT_FALSE(fso.FolderExists(At("f.bmp")));
    EXPECT_FALSE(fso.FolderExists(At("none")));
    EXPECT_TRUE(fso.GetFolder(At("dir"))->Attributes() & kAttrDirectory);
    EXPECT_FALSE(fso.GetFile(At("f.bmp"))->Attributes() & kAttrDirectory);
    EXPECT_EQ(ErrorOf([&] { fso.GetFile(At("none")); }), kFileNotFound);
    EXPECT_EQ(ErrorOf([&] { fso.GetFolder(At("none")); }), kPathNotFound);

    b->SetReadOnly(At("f.bmp"), true);
    EXPECT_TRUE(fso.GetFile(At("f.bmp"))->Attributes() & kAttrReadOnly);
    fso.GetFile(At("f.bmp"))->SetAttributes(0);
    EXPECT_FALSE(fso.GetFile(At("f.bmp"))->Attributes() & kAttrReadOnly);
    fso.GetFile(At("f.bmp"))->SetAttributes(kAttrReadOnly);
    EXPECT_TRUE(fso.GetFile(At("f.bmp"))->Attributes() & kAttrReadOnly);
}

TEST_P(Contract, CopyReplacesButNotAReadOnlyDestination) {
    FileSystemObject& fso = b->Object();
    b->MakeFile(At("src"), "new");
    b->MakeFile(At("dst"), "old content");
    fso.CopyFile(At("src"), At("dst"), true, kAnyFileSize);
    EXPECT_EQ(b->ContentOf(At("dst")), "new");
    fso.CopyFile(At("src"), At("fresh"), true, kAnyFileSize);
    EXPECT_EQ(b->ContentOf(At("fresh")), "new");
    b->SetReadOnly(At("dst"), true);
    b->MakeFile(At("src"), "newer");
    EXPECT_EQ(ErrorOf([&] { fso.CopyFile(At("src"), At("dst"), true, kAnyFileSize); }),
              kPermissionDenied);
    EXPECT_EQ(b->ContentOf(At("dst")), "new");
    EXPECT_EQ(ErrorOf([&] { fso.CopyFile(At("none"), At("dst2"), true, kAnyFileSize); }),
              kFileNotFound);
}

TEST_P(Contract, CopyRefusesASourceOverItsByteLimitBeforeTouchingTheDestination) {
    FileSystemObject& fso = b->Object();
    b->MakeFile(At("src"), "0123456789");
    b->MakeFile(At("dst"), "old");
    EXPECT_EQ(ErrorOf([&] { fso.CopyFile(At("src"), At("dst"), true, 9); }), kInvalidPicture);
    EXPECT_EQ(ErrorOf([&] { fso.CopyFile(At("src"), At("fresh"), true, 9); }), kInvalidPicture);
    EXPECT_EQ(b->ContentOf(At("dst")), "old");
    EXPECT_FALSE(b->Exists(At("fresh")));
    fso.CopyFile(At("src"), At("dst"), true, 10);
    EXPECT_EQ(b->ContentOf(At("dst")), "0123456789");
    // A folder is no file to copy, whatever the limit.
    b->MakeFolder(At("dir"));
    EXPECT_EQ(ErrorOf([&] { fso.CopyFile(At("dir"), At("dst"), true, kAnyFileSize); }),
              kFileNotFound);
}

// The history holds one path, a TAB and a stamp per line: a name with a line break or a
// TAB would break it, so the listing leaves such a name out, a folder's too. Windows
// itself refuses these names, so only the backends that can make them have them.
TEST_P(Contract, NamesTheHistoryCannotHoldAreNotListed) {
    b->MakeFile(At("ok.jpg"), "");
    int made = 0;
    for (const std::string name : {"line\nfeed.jpg", "carriage\rreturn.jpg", "tab\tname.jpg"}) {
        b->MakeFile(At(name), "");
        made += b->Exists(At(name));
    }
    b->MakeFolder(At("tab\tdir"));
    made += b->Exists(At("tab\tdir"));
    if (made == 0) GTEST_SKIP() << "this platform holds no such name";
    EXPECT_EQ(made, 4);
    EXPECT_THAT(Names(At("*")), ElementsAre("ok.jpg"));
    EXPECT_THAT(Names(At("*.jpg")), ElementsAre("ok.jpg"));
    EXPECT_THAT(Names(At("tab\tname.jpg")), IsEmpty());
}

// A path of the platform's limit or longer is left out of the listing, told by its
// length; one character less is listed.
TEST_P(Contract, PathsThePlatformCannotOpenAreLeftOut) {
    const std::size_t limit = b->PathLimit();
    if (limit == 0) GTEST_SKIP() << "no such path can be made here";
    std::string folder = At("deep");
    b->MakeFolder(folder);
    while (folder.size() + 1 + 20 + 40 < limit) {
        folder = JoinPath(folder, std::string(20, 'd'));
        b->MakeFolder(folder);
    }
    auto named = [&](std::size_t full) {
        return std::string(full - folder.size() - 1 - 4, 'p') + ".jpg";
    };
    const std::string fits = named(limit - 1);
    b->MakeFile(JoinPath(folder, fits), "x");
    b->MakeFile(JoinPath(folder, named(limit)), "x");
    ASSERT_TRUE(b->Exists(JoinPath(folder, named(limit))));
    EXPECT_THAT(Names(JoinPath(folder, "*.*")), ElementsAre(fits));
}

TEST_P(Contract, SettingsKeepTextExactlyAndFallBackOnlyWhenAbsent) {
    SettingsStore& s = b->Settings();
    EXPECT_EQ(s.Get("Paneltrove", "FileListConf", "SourceDir", "dflt"), "dflt");
    s.Save("Paneltrove", "FileListConf", "TileMode", "");
    EXPECT_EQ(s.Get("Paneltrove", "FileListConf", "TileMode", "dflt"), "");
    for (const std::string v :
         {"C:\\写真\\;a=b #c ", " 1", "x/y,z\"q", "/home/me/a, b", "\"q\"", "@at"}) {
        s.Save("Paneltrove", "FileListConf", "SourceDir", v);
        EXPECT_EQ(s.Get("Paneltrove", "FileListConf", "SourceDir", ""), v);
    }
    EXPECT_EQ(s.Get("Other", "FileListConf", "SourceDir", "none"), "none");
}

// The drives: each backend's own, listed as its platform lists them; what holds for every
// one of them is below.

// `name` in `folder`, with one separator between them also at a root ("/", "C:\\").
std::string In(const std::string& folder, const std::string& name) {
    return folder.back() == kSep ? folder + name : JoinPath(folder, name);
}

// The path with "/" written as the build's separator.
std::string S(std::string path) {
    for (char& c : path) c = c == '/' ? kSep : c;
    return path;
}

TEST_P(Contract, EveryListedDriveIsListedOnceAndNamesItself) {
    Drives& d = b->Drives();
    const std::vector<Drive> drives = d.List();
    ASSERT_FALSE(drives.empty());
    std::set<std::string> roots;
    for (const Drive& drive : drives) {
        SCOPED_TRACE(drive.root);
        EXPECT_TRUE(roots.insert(drive.root).second);
        EXPECT_FALSE(drive.text.empty());
        EXPECT_EQ(d.DriveOf(drive.root), drive.root);
        EXPECT_EQ(d.DriveOf(In(drive.root, "pt-none")), drive.root);
        EXPECT_EQ(d.DriveOf(In(drive.root, S("pt-none/.."))), drive.root);
        // Its root opens as itself, separator kept; above it, the drive is the one of the
        // folder that opens there: the path is resolved as text before its drive is told.
        OpenedFolder root, above;
        const std::int32_t error = ErrorOf([&] {
            root = d.OpenFolder(drive.root);
            above = d.OpenFolder(In(drive.root, ".."));
        });
        if (error == kDeviceUnavailable || error == kPermissionDenied) continue;
        ASSERT_EQ(error, 0);
        EXPECT_EQ(root.path, drive.root);
        EXPECT_EQ(d.DriveOf(In(drive.root, "..")), d.DriveOf(above.path));
    }
}

TEST_P(Contract, APathsDriveIsToldFromItsTextAlone) {
    Drives& d = b->Drives();
    const std::string drive = d.DriveOf(b->Root());
    std::vector<std::string> roots;
    for (const Drive& listed : d.List()) roots.push_back(listed.root);
    EXPECT_THAT(roots, Contains(drive));
    for (const std::string& path :
         {At("missing"), At(S("a//b")), At("."), At(S("missing/..")), b->Root() + kSep}) {
        EXPECT_EQ(d.DriveOf(path), drive) << path;
    }
    for (const std::string& none :
         {std::string(), std::string("Music"), S("pics/a.jpg"), S("//server/share"), S("./a")}) {
        EXPECT_EQ(d.DriveOf(none), "") << none;
    }
}

TEST_P(Contract, ADriveOpensAtTheCurrentFolderWhenItLiesThere) {
    Drives& d = b->Drives();
    const std::string current = b->Files().CurrentFolder();
    EXPECT_EQ(d.CurrentFolderOf(d.DriveOf(current)), current);
    for (const Drive& drive : d.List()) {
        std::string folder;
        if (ErrorOf([&] { folder = d.CurrentFolderOf(drive.root); }) != 0) continue;  // not ready
        EXPECT_EQ(d.DriveOf(folder), drive.root) << drive.root;
    }
}

TEST_P(Contract, AFolderOpensWithItsVisibleSubFoldersSortedIgnoringCase) {
    for (const std::string& name :
         {std::string("beta"), std::string("Alpha"), std::string("Gamma"), S("Gamma/写真")}) {
        b->MakeFolder(At(name));
    }
    b->MakeHiddenFolder(At(".hidden"));
    b->MakeFile(At("file.txt"), "x");
    const OpenedFolder opened = b->Drives().OpenFolder(b->Root());
    EXPECT_EQ(opened.path, b->Root());
    EXPECT_THAT(opened.subFolders, ElementsAre("Alpha", "beta", "Gamma"));
    EXPECT_THAT(b->Drives().OpenFolder(At("Gamma")).subFolders, ElementsAre("写真"));
    EXPECT_THAT(b->Drives().OpenFolder(At("beta")).subFolders, IsEmpty());
}

TEST_P(Contract, AFoldersPathIsResolvedAsText) {
    for (const char* name : {"a", "a/b", "a/c"}) b->MakeFolder(At(S(name)));
    const std::pair<const char*, const char*> cases[] = {
        {"/", ""},          {"/a/b/", "/a/b"},       {"/a//b", "/a/b"},
        {"/a/./b", "/a/b"}, {"/a/b/../c", "/a/c"},   {"/a/b/..", "/a"},
        {"/a/b/.", "/a/b"}, {"/./a/../a/b", "/a/b"}, {"/a/b/../../a", "/a"},
    };
    for (const auto& [path, resolved] : cases) {
        OpenedFolder opened;
        EXPECT_EQ(ErrorOf([&] { opened = b->Drives().OpenFolder(b->Root() + S(path)); }), 0)
            << path;
        EXPECT_EQ(opened.path, b->Root() + S(resolved)) << path;
    }
    // Nothing above the top: going up from the drive (a mount of its own, such as a /tmp
    // partition, goes up to "/") ends at a root that is a drive of its own.
    std::string top = b->Drives().DriveOf(b->Root());
    for (int i = 0; i < 64; ++i) {
        const std::string above = b->Drives().OpenFolder(In(top, "..")).path;
        if (above == top) break;
        top = above;
    }
    EXPECT_EQ(b->Drives().OpenFolder(In(top, "..")).path, top);
    EXPECT_EQ(b->Drives().DriveOf(top), top);
}

TEST_P(Contract, WhatIsNoFolderIsPathNotFound) {
    b->MakeFile(At("file.txt"), "x");
    for (const std::string& path : {At("file.txt"), At("missing"), At(S("missing/x")),
                                    At(S("file.txt/x")), std::string("relative")}) {
        EXPECT_EQ(ErrorOf([&] { b->Drives().OpenFolder(path); }), kPathNotFound) << path;
    }
}

// The registry text values, under the backend's own key of the current user.

struct WrittenText {
    const char* value;
    std::uint32_t byteCount;
    const char* stored;
};

TEST_P(Contract, RegistryTextIsStoredUpToItsByteCountAndItsNul) {
    Registry& r = b->Registry();
    const std::string subkey = b->KeyRoot() + "\\Control Panel\\desktop";
    const WrittenText rows[] = {
        {"1", 2, "1"}, {"", 0, ""},         {"2", 40, "2"},        {"12", 1, "1"},
        {"0", 0, ""},  {"壁紙", 6, "壁紙"}, {"壁紙", 100, "壁紙"},
    };
    for (const WrittenText& row : rows) {
        SCOPED_TRACE(std::string(row.value) + " " + std::to_string(row.byteCount));
        RegistryKey key = 0;
        ASSERT_EQ(r.CreateKey(kHkeyCurrentUser, subkey, key), kRegistrySuccess);
        EXPECT_EQ(r.SetValueEx(key, "TileWallpaper", 0, kRegSz, row.value, row.byteCount),
                  kRegistrySuccess);
        EXPECT_EQ(r.CloseKey(key), kRegistrySuccess);
        EXPECT_EQ(b->RegistryText(subkey, "TileWallpaper").value_or("<none>"), row.stored);
    }
}

TEST_P(Contract, RegistryKeyAndValueNamesIgnoreLetterCase) {
    Registry& r = b->Registry();
    const std::string subkey = b->KeyRoot() + "\\Control Panel\\desktop";
    RegistryKey key = 0;
    ASSERT_EQ(r.CreateKey(kHkeyCurrentUser, subkey, key), kRegistrySuccess);
    EXPECT_EQ(r.SetValueEx(key, "TileWallpaper", 0, kRegSz, "1", 2), kRegistrySuccess);
    EXPECT_EQ(r.CloseKey(key), kRegistrySuccess);
    ASSERT_EQ(r.CreateKey(kHkeyCurrentUser, UpperCase(subkey), key), kRegistrySuccess);
    EXPECT_EQ(r.SetValueEx(key, "tilewallpaper", 0, kRegSz, "2", 2), kRegistrySuccess);
    EXPECT_EQ(r.CloseKey(key), kRegistrySuccess);
    EXPECT_EQ(b->RegistryText(subkey, "TileWallpaper").value_or("<none>"), "2");
    EXPECT_EQ(b->RegistryText(UpperCase(subkey), "TILEWALLPAPER").value_or("<none>"), "2");
}

TEST_P(Contract, ARegistryKeyOpensUnderAKeyThatWasOpened) {
    Registry& r = b->Registry();
    RegistryKey parent = 0, child = 0;
    ASSERT_EQ(r.CreateKey(kHkeyCurrentUser, b->KeyRoot(), parent), kRegistrySuccess);
    ASSERT_EQ(r.CreateKey(parent, "Control Panel\\desktop", child), kRegistrySuccess);
    EXPECT_EQ(r.SetValueEx(child, "WallpaperStyle", 0, kRegSz, "2", 2), kRegistrySuccess);
    EXPECT_EQ(r.CloseKey(child), kRegistrySuccess);
    EXPECT_EQ(r.CloseKey(parent), kRegistrySuccess);
    EXPECT_EQ(b->RegistryText(b->KeyRoot() + "\\Control Panel\\desktop", "WallpaperStyle")
                  .value_or("<none>"),
              "2");
}

TEST_P(Contract, RegistryWritesThatCannotBeMadeChangeNothing) {
    Registry& r = b->Registry();
    const std::string subkey = b->KeyRoot() + "\\Control Panel\\desktop";
    RegistryKey key = 0;
    ASSERT_EQ(r.CreateKey(kHkeyCurrentUser, subkey, key), kRegistrySuccess);
    EXPECT_EQ(r.SetValueEx(key, "TileWallpaper", 0, kRegSz, "1", 2), kRegistrySuccess);
    // A byte count that ends inside a character: no registry holds half a character.
    EXPECT_NE(r.SetValueEx(key, "TileWallpaper", 0, kRegSz, "壁紙", 4), kRegistrySuccess);
    EXPECT_NE(r.SetValueEx(key, "Other", 0, kRegSz, "壁紙", 4), kRegistrySuccess);
    EXPECT_EQ(r.CloseKey(key), kRegistrySuccess);
    // A key once closed takes no value and closes no more.
    EXPECT_NE(r.SetValueEx(key, "TileWallpaper", 0, kRegSz, "2", 2), kRegistrySuccess);
    EXPECT_NE(r.CloseKey(key), kRegistrySuccess);
    EXPECT_EQ(b->RegistryText(subkey, "TileWallpaper").value_or("<none>"), "1");
    EXPECT_FALSE(b->RegistryText(subkey, "Other").has_value());
}

const Named kBackends[] = {
    {"Fake", &MakeFakeBackend},
#ifdef _WIN32
    {"Win32", &MakeWin32Backend},
#else
    {"Posix", &MakePosixBackend},
#endif
};

INSTANTIATE_TEST_SUITE_P(Backends, Contract, ::testing::ValuesIn(kBackends),
                         pt::testing::RowName());

}  // namespace
}  // namespace pt::contract
