// Everything a wallpaper change touches, in memory: the picture tree, the history, the
// settings, the converter libraries, the picture conversion, the registry and desktop.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "changer/Changer.h"
#include "tests/fake/FakeDesktop.h"
#include "tests/fake/FakePictures.h"
#include "tests/fake/FakePlatform.h"

namespace pt::testing {

// The two converter libraries, as a library loader hands them out. Each entry logs its
// call, returns the next queued status (0 when none is queued) and writes a bitmap on 0.
class FakeConverterLibraries : public LibraryLoader {
public:
    explicit FakeConverterLibraries(fake::FakeFileSystem& fs);
    ~FakeConverterLibraries() override;

    void* Open(const std::string& fileName) override;
    void* Symbol(void* library, const std::string& entry) override;

    std::set<std::string> missing;  // library files that cannot be loaded
    std::map<std::string, std::deque<std::int16_t>> statuses;  // by entry name
    std::vector<std::string> calls;                            // "fGif2Bmp SOURCE DESTINATION"
    std::function<void()> onCall;  // called before each entry does its work

    std::int16_t Call(const char* entry, const char* source, const char* destination);

private:
    fake::FakeFileSystem& fs_;
};

class WallFixture : public ::testing::Test {
protected:
    WallFixture();

    void AddPictures(std::initializer_list<const char*> names) {
        for (const char* n : names) fs.AddFile(JoinPath(fake::P("/pics"), n), "picture");
    }

    fake::FakeFileSystem fs;
    fake::FakeSettings store;
    fake::FakeMessageBox messages;
    fake::FakeClock clock;
    fake::FakeFileSystemObjectFactory fileSystemObjects{fs};
    FakeConverterLibraries libraries{fs};
    fake::CallLog pictureLog;
    fake::FakePictureFiles pictureFiles{pictureLog};
    fake::FakeGdiPlus gdiplus{pictureLog};
    fake::FakePictureFactory pictureFactory{pictureLog, gdiplus};
    fake::FakeImageBox imageBox{pictureLog};
    fake::CallLog desktopLog;
    fake::FakeRegistry registry{desktopLog};
    fake::FakeDesktop desktop{desktopLog};

    // The fakes as the platform of a changer: one more changer over them is one more run
    // of the program.
    ChangerPlatform Platform() {
        return {.files = fs,
                .fileSystemObjects = fileSystemObjects,
                .store = store,
                .clock = clock,
                .libraries = libraries,
                .codePage = nullptr,
                .pictureFiles = pictureFiles,
                .gdiplus = gdiplus,
                .pictureFactory = pictureFactory,
                .imageBox = imageBox,
                .registry = registry,
                .desktop = desktop,
                .messages = messages};
    }

    Changer changer{Platform()};
    DirListing& listing = changer.listing;
    WallConf& conf = changer.conf;
    Recursive& scanner = changer.scanner;
    Random& random = changer.random;
    GetAttr& attr = changer.attr;
    Converters& converters = changer.converters;
    ImgAPI& imgApi = changer.imgApi;
    RegAPI& regApi = changer.regApi;
    Wall& wall = changer.wall;

    const std::string historyPath = fake::P("/prog/Paneltrove.db");
    const std::string bitmapPath = fake::P("/prog/Paneltrove.bmp");
};

}  // namespace pt::testing
