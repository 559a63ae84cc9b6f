#include <gtest/gtest.h>

#include <functional>

#include "changer/GetAttr.h"
#include "tests/fake/FakePlatform.h"
#include "tests/support/ErrorOf.h"

namespace pt {
namespace {

using fake::FakeFileSystem;
using fake::FakeFileSystemObjectFactory;
using fake::P;

using pt::testing::ErrorOf;

TEST(GetAttr, OperationsOutsideTheCreateReleaseWindowRaiseObjectNotSet) {
    FakeFileSystem fs;
    fs.AddFile(P("/a.png"));
    FakeFileSystemObjectFactory factory(fs);
    GetAttr attr(factory);
    const std::vector<std::function<void()>> ops = {
        [&] { attr.GetPathAttributes(P("/a.png")); },
        [&] { attr.SetPathAttributes(P("/a.png"), 0); },
        [&] { attr.CopyFileOver(P("/a.png"), P("/b.png")); },
    };
    for (const auto& op : ops) EXPECT_EQ(ErrorOf(op), kObjectNotSet);
    attr.CreateFileSystem();
    for (const auto& op : ops) EXPECT_EQ(ErrorOf(op), 0);
    attr.ReleaseFileSystem();
    for (const auto& op : ops) EXPECT_EQ(ErrorOf(op), kObjectNotSet);
}

TEST(GetAttr, FoldersFilesAndMissingEntries) {
    FakeFileSystem fs;
    fs.AddFolder(P("/pics"));
    fs.AddFile(P("/pics/a.png"), "", kAttrReadOnly | 0x20000);
    FakeFileSystemObjectFactory factory(fs);
    GetAttr attr(factory);
    attr.CreateFileSystem();
    EXPECT_TRUE(attr.GetPathAttributes(P("/pics")) & kAttrDirectory);
    EXPECT_EQ(attr.GetPathAttributes(P("/pics/a.png")), kAttrReadOnly | 0x20000);
    EXPECT_EQ(ErrorOf([&] { attr.GetPathAttributes(P("/none")); }), kFileNotFound);
    attr.SetPathAttributes(P("/pics/a.png"), 0);
    EXPECT_FALSE(attr.GetPathAttributes(P("/pics/a.png")) & kAttrReadOnly);
}

TEST(GetAttr, AMissingComponentFailsAtCreation) {
    FakeFileSystem fs;
    FakeFileSystemObjectFactory factory(fs);
    factory.available = false;
    GetAttr attr(factory);
    EXPECT_EQ(ErrorOf([&] { attr.CreateFileSystem(); }), kCannotCreateObject);
}

}  // namespace
}  // namespace pt
