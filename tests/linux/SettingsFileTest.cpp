// The settings file on Linux, for real: files as a person writes them by hand, values the
// configuration tool saves, and files that earlier versions wrote through QSettings, in a
// temporary configuration folder.
#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSettings>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "platform/qt/services/IniRegistry.h"
#include "platform/qt/services/QtSettingsStore.h"
#include "shared/Text.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempFolder.h"

namespace pt::qt {
namespace {

namespace fs = std::filesystem;
using pt::testing::ErrorOf;
using ::testing::ElementsAre;

constexpr const char* kApp = "Paneltrove";
constexpr const char* kSection = "FileListConf";

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
        path = QtSettingsStore::FilePath(kApp);
    }

    void Write(const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    std::string Text() {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Get(const char* key, const char* section = kSection) {
        return store.Get(kApp, section, key, "<none>");
    }
    // What QSettings, the reader of earlier versions, makes of the file.
    std::string QtRead(const char* key) {
        QSettings ini(QString::fromStdString(path), QSettings::IniFormat);
        return ini.value(QString(kSection) + "/" + key, "<none>").toString().toStdString();
    }
    // The file as an earlier version wrote it.
    void QtWrite(const std::string& sourceDir, const char* tileMode) {
        QSettings ini(QString::fromStdString(path), QSettings::IniFormat);
        ini.setValue(QString(kSection) + "/SourceDir", QString::fromStdString(sourceDir));
        ini.setValue(QString(kSection) + "/TileMode", tileMode);
        ini.sync();
        ASSERT_EQ(ini.status(), QSettings::NoError);
    }

    pt::testing::TempFolder folder{"pt-settings-"};
    const std::string root = folder.path();
    std::string path;
    QtSettingsStore store;
};

TEST_F(SettingsFile, AHandWrittenValueIsTheTextAfterTheEqualsSignAsWritten) {
    struct Case {
        const char* line;
        const char* value;
    };
    const Case cases[] = {
        {"SourceDir=/home/me/a, b", "/home/me/a, b"},
        {"SourceDir=/home/me/a,b", "/home/me/a,b"},
        {"SourceDir=/home/me/a;b", "/home/me/a;b"},
        {"SourceDir=/home/me/#1", "/home/me/#1"},
        {"SourceDir=C:\\pics", "C:\\pics"},
        {"SourceDir=C:\\new\\temp", "C:\\new\\temp"},
        {"SourceDir=/home/me/\"quoted\" pics", "/home/me/\"quoted\" pics"},
        {"SourceDir=\"/home/me/a\" b", "\"/home/me/a\" b"},
        {"SourceDir=/home/me/写真", "/home/me/写真"},
        {"SourceDir=/home/me/a=b", "/home/me/a=b"},
        {"SourceDir=@home", "@home"},
        // spaces and TABs around "=" and at the end are not part of the value, inner ones are
        {"SourceDir = /home/me/pics", "/home/me/pics"},
        {"  SourceDir=\t  /home/me/my  pics \t", "/home/me/my  pics"},
        {"SourceDir=", ""},
        {"SourceDir=   ", ""},
        // quotes keep spaces; inside them QSettings' escapes count, unknown ones stay
        {"SourceDir=\"  /home/me/pics \"", "  /home/me/pics "},
        {"SourceDir=\"/home/me/a, b\"", "/home/me/a, b"},
        {"SourceDir=\"C:\\pics\"", "C:\\pics"},
        {"SourceDir=\"a\\\\b\\\"c\\td\\x5199\"", "a\\b\"c\td写"},
    };
    for (const Case& c : cases) {
        Write(std::string("[FileListConf]\n") + c.line + "\nTileMode=1\n");
        EXPECT_EQ(Get("SourceDir"), c.value) << c.line;
        EXPECT_EQ(Get("TileMode"), "1") << c.line;
    }
}

TEST_F(SettingsFile, CommentsLineEndsSectionsAndRepeatedKeysAreReadAsQSettingsDid) {
    Write(
        "\xEF\xBB\xBF; written by hand\r\n"
        "# the folder below\r\n"
        "[Other]\r\n"
        "SourceDir=/not/this\r\n"
        "\r\n"
        "[FileListConf]\r\n"
        "SourceDir=/first\r\n"
        "a line without a value\r\n"
        "TileMode = 2\r\n"
        "[FileListConf]\r\n"
        "SourceDir=/home/me/pics\r\n");
    EXPECT_EQ(Get("SourceDir"), "/home/me/pics");
    EXPECT_EQ(Get("TileMode"), "2");
    EXPECT_EQ(Get("SourceDir", "Other"), "/not/this");
    EXPECT_EQ(Get("Missing"), "<none>");
    EXPECT_EQ(store.Get("Other", kSection, "SourceDir", "<none>"), "<none>");  // another file

    Write("[FileListConf\nSourceDir=/home/me/pics\n");
    EXPECT_EQ(ErrorOf([&] { Get("SourceDir"); }), kBadFileNameOrNumber);
}

// Values that the configuration tool saves read back exactly, through this store and
// through QSettings; those that earlier versions wrote through QSettings read back too.
TEST_F(SettingsFile, EverySavedValueReadsBackAndFilesOfEarlierVersionsToo) {
    struct Case {
        std::string value;
        bool earlier;  // earlier versions wrote it in a form that still reads back
    };
    const Case cases[] = {
        {"/home/me/a, b", true},
        {"/home/me/a,b", true},
        {"/home/me/a;b", true},
        {"/home/me/#1", true},
        {"#1", true},
        {"C:\\pics", true},
        {"\\\\server\\share\\", true},
        {"/home/me/\"quoted\"", true},
        {"\"q\"", true},
        {"  two leading spaces", true},
        {"trailing space ", true},
        {" ", true},
        {"", true},
        {"/home/me/写真/日本語", true},
        {"/home/me/😀", true},
        {"@home", true},
        {"@@", true},
        {"a=b", true},
        {"1 ", true},
        // control characters, which earlier versions wrote as escapes without quotes
        {"\tTAB first", false},
        {"line\nbreak", false},
        {std::string("\x01") + "1f", false},
    };
    for (const Case& c : cases) {
        fs::remove(path);
        store.Save(kApp, kSection, "TileMode", "1");
        store.Save(kApp, kSection, "SourceDir", c.value);
        EXPECT_EQ(store.Get(kApp, kSection, "SourceDir", "<none>"), c.value) << c.value;
        EXPECT_EQ(QtRead("SourceDir"), c.value) << c.value;
        EXPECT_EQ(Get("TileMode"), "1") << c.value;
        if (!c.earlier) continue;

        fs::remove(path);
        QtWrite(c.value, "2");
        EXPECT_EQ(Get("SourceDir"), c.value) << c.value << " as QSettings wrote it: " << Text();
        EXPECT_EQ(Get("TileMode"), "2") << c.value;
    }
}

TEST_F(SettingsFile, ASaveChangesOnlyTheLineOfItsKey) {
    const std::string others =
        "; my settings\n"
        "[General]\n"
        "top=1\n"
        "\n"
        "[FileListConf]\n";
    Write(others + "SourceDir = /home/me/old\n\n[Other]\nk=\"a, b\"\n");
    store.Save(kApp, kSection, "SourceDir", "/home/me/a, b");
    EXPECT_EQ(Text(), others + "SourceDir = \"/home/me/a, b\"\n\n[Other]\nk=\"a, b\"\n");
    store.Save(kApp, kSection, "TileMode", "0");
    EXPECT_EQ(Text(),
              others + "SourceDir = \"/home/me/a, b\"\nTileMode=0\n\n[Other]\nk=\"a, b\"\n");

    // A file without its last line end, with CR LF: the key is added in the same style.
    Write("[FileListConf]\r\nTileMode=1");
    store.Save(kApp, kSection, "SourceDir", "/home/me/pics");
    EXPECT_EQ(Text(), "[FileListConf]\r\nTileMode=1\r\nSourceDir=/home/me/pics\r\n");

    // A file of an earlier version: every other key, section and escape stays as it was.
    fs::remove(path);
    {
        QSettings ini(QString::fromStdString(path), QSettings::IniFormat);
        ini.setValue("top", "1");
        ini.setValue("FileListConf/TileMode", "2");
        ini.setValue("Other/ké y", "v, w");
        ini.setValue("General/x", "C:\\x");
    }
    std::string expected = Text();
    const std::string tileMode = "TileMode=2\n";
    ASSERT_NE(expected.find(tileMode), std::string::npos) << expected;
    expected.insert(expected.find(tileMode) + tileMode.size(), "SourceDir=/home/me/pics\n");
    store.Save(kApp, kSection, "SourceDir", "/home/me/pics");
    EXPECT_EQ(Text(), expected);
    QSettings ini(QString::fromStdString(path), QSettings::IniFormat);
    EXPECT_EQ(ini.value("top").toString(), "1");
    EXPECT_EQ(ini.value("Other/ké y").toString(), "v, w");
    EXPECT_EQ(ini.value("General/x").toString(), "C:\\x");
    EXPECT_EQ(ini.value("FileListConf/SourceDir").toString(), "/home/me/pics");
    EXPECT_EQ(store.Get(kApp, "Other", "ké y", ""), "v, w");
    EXPECT_EQ(store.Get(kApp, "General", "x", ""), "C:\\x");
    EXPECT_EQ(store.Get(kApp, "", "top", ""), "1");
}

// A file that cannot be read for a section header without its "]": the save mends the
// header and keeps every other line, so the next reading finds the saved values and the
// ones that were there.
TEST_F(SettingsFile, ASaveMendsABrokenSectionHeader) {
    Write("; mine\n[FileListConf  \nSourceDir=/home/me/pics\n[Other\nk=v\n");
    EXPECT_EQ(ErrorOf([&] { Get("SourceDir"); }), kBadFileNameOrNumber);
    store.Save(kApp, kSection, "TileMode", "2");
    EXPECT_EQ(Text(),
              "; mine\n[FileListConf]  \nSourceDir=/home/me/pics\nTileMode=2\n[Other]\nk=v\n");
    EXPECT_EQ(Get("SourceDir"), "/home/me/pics");
    EXPECT_EQ(Get("TileMode"), "2");
    EXPECT_EQ(Get("k", "Other"), "v");
}

TEST_F(SettingsFile, ASaveReplacesTheFileInOneStepAndKeepsItsLinkAndPermissions) {
    const fs::path target = fs::path(root) / "dotfiles/Paneltrove.ini";
    fs::create_directories(target.parent_path());
    std::ofstream(target) << "[FileListConf]\nTileMode=1\n";
    ::chmod(target.c_str(), 0600);
    fs::create_directories(fs::path(path).parent_path());
    fs::create_symlink(target, path);

    store.Save(kApp, kSection, "SourceDir", "/home/me/pics");
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Get("SourceDir"), "/home/me/pics");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
        names.push_back(e.path().filename().string());
    }
    EXPECT_THAT(names, ElementsAre("Paneltrove.ini"));  // no temporary file, no lock left

    // A folder that cannot be made: the save fails and says so.
    fs::remove_all(fs::path(path).parent_path());
    std::ofstream(fs::path(path).parent_path().string());
    EXPECT_EQ(ErrorOf([&] { store.Save(kApp, kSection, "SourceDir", "x"); }), kPermissionDenied);
    EXPECT_EQ(Get("SourceDir"), "<none>");
}

// Two processes saving different keys at once take turns, so neither loses the other's key.
TEST_F(SettingsFile, TwoProcessesSavingAtOnceKeepBothKeys) {
    constexpr int kSaves = 150;
    store.Save(kApp, kSection, "SourceDir", "start");
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        int failed = 0;
        for (int i = 0; i < kSaves; ++i) {
            failed += ErrorOf([&] { store.Save(kApp, kSection, "TileMode", std::to_string(i)); });
        }
        _exit(failed ? 1 : 0);
    }
    for (int i = 0; i < kSaves; ++i)
        store.Save(kApp, kSection, "SourceDir", "/dir, " + std::to_string(i));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Get("SourceDir"), "/dir, " + std::to_string(kSaves - 1));
    EXPECT_EQ(Get("TileMode"), std::to_string(kSaves - 1));
}

// What is no settings file a person writes is never read, nor waited on: a FIFO (which
// would block the read for ever), a link to an endless device, a file past the size
// bound. Reading and saving both raise the error that names the file; a file at the
// bound is read.
TEST_F(SettingsFile, OnlyARegularFileOfSaneSizeIsReadOrSaved) {
    fs::create_directories(fs::path(path).parent_path());
    const std::string line = "[FileListConf]\nTileMode=2\n";
    const struct {
        const char* what;
        std::function<void()> make;
        bool readable;
    } rows[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, false},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }, false},
        {"one byte past the bound",
         [&] { Write(line + std::string(kMaxSettingsBytes - line.size() + 1, ';')); }, false},
        {"at the bound", [&] { Write(line + std::string(kMaxSettingsBytes - line.size(), ';')); },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove(path);
        row.make();
        if (row.readable) {
            EXPECT_EQ(Get("TileMode"), "2");
            continue;
        }
        for (const auto& access : std::vector<std::function<void()>>{
                 [&] { Get("TileMode"); }, [&] { store.Save(kApp, kSection, "TileMode", "1"); }}) {
            std::string description;
            EXPECT_EQ(ErrorOf(access, &description), kPathFileAccessError);
            EXPECT_THAT(description, ::testing::HasSubstr(path));
        }
    }
}

// The registry store's file as the earlier reader (GLib's key files) wrote it reads back
// exactly through the settings file's reader: the changer's values, a path with its
// backslashes, text that is no ASCII, and what else a person kept there.
TEST_F(SettingsFile, RegistryFilesOfTheEarlierReaderReadBackExactly) {
    const std::string file = root + "/Paneltrove/Registry.ini";
    fs::create_directories(root + "/Paneltrove");
    const struct {
        const char* group;
        const char* name;
        const char* value;
    } rows[] = {
        {"HKEY_CURRENT_USER\\Control Panel\\desktop", "TileWallpaper", "1"},
        {"HKEY_CURRENT_USER\\Control Panel\\desktop", "WallpaperStyle", ""},
        {"HKEY_CURRENT_USER\\Control Panel\\desktop", "Wallpaper", "C:\\Windows\\壁紙.bmp"},
        {"HKEY_CURRENT_USER\\Software\\Mine", "Note", "a=b; #c, d"},
        {"HKEY_CURRENT_USER\\Software\\Mine", "Inner", "two  spaces"},
    };
    std::unique_ptr<GKeyFile, void (*)(GKeyFile*)> kf(g_key_file_new(), g_key_file_free);
    ASSERT_TRUE(g_key_file_load_from_data(kf.get(), "# kept by hand\n", -1,
                                          G_KEY_FILE_KEEP_COMMENTS, nullptr));
    for (const auto& row : rows) g_key_file_set_string(kf.get(), row.group, row.name, row.value);
    ASSERT_TRUE(g_key_file_save_to_file(kf.get(), file.c_str(), nullptr));

    IniRegistry registry(file);
    for (const auto& row : rows) {
        const std::string subkey =
            std::string(row.group).substr(std::strlen("HKEY_CURRENT_USER\\"));
        EXPECT_EQ(registry.ReadText(subkey, row.name), row.value) << row.name;
        EXPECT_EQ(registry.ReadText(UpperCase(subkey), UpperCase(row.name)), row.value) << row.name;
    }
    // A write changes its value's line only.
    std::ifstream in(file, std::ios::binary);
    std::string before((std::istreambuf_iterator<char>(in)), {});
    RegistryKey key = 0;
    ASSERT_EQ(registry.CreateKey(kHkeyCurrentUser, "control panel\\DESKTOP", key), 0);
    ASSERT_EQ(registry.SetValueEx(key, "tilewallpaper", 0, kRegSz, "0", 2), 0);
    registry.CloseKey(key);
    std::ifstream after(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(after)), {});
    before.replace(before.find("TileWallpaper=1"), 15, "TileWallpaper=0");
    EXPECT_EQ(text, before);
}

// Bytes that are not UTF-8 (a folder name from an old Latin-1 disk) go in and come out of
// both stores byte for byte, and a save of another key keeps them as they were written.
TEST_F(SettingsFile, BytesThatAreNotUtf8RoundTripExactlyThroughBothStores) {
    const std::string latin1 = "/media/caf\xE9/\xFF\xFE";
    store.Save(kApp, kSection, "SourceDir", latin1);
    EXPECT_EQ(Get("SourceDir"), latin1);
    Write("[FileListConf]\nSourceDir=" + latin1 + "\n");
    store.Save(kApp, kSection, "TileMode", "2");
    EXPECT_EQ(Text(), "[FileListConf]\nSourceDir=" + latin1 + "\nTileMode=2\n");

    IniRegistry registry(root + "/Paneltrove/Registry.ini");
    RegistryKey key = 0;
    ASSERT_EQ(registry.CreateKey(kHkeyCurrentUser, "Control Panel\\desktop", key), 0);
    EXPECT_EQ(registry.SetValueEx(key, "Wallpaper", 0, kRegSz, latin1,
                                  static_cast<std::uint32_t>(latin1.size() + 1)),
              0);
    registry.CloseKey(key);
    EXPECT_EQ(registry.ReadText("Control Panel\\desktop", "Wallpaper"), latin1);
}

}  // namespace
}  // namespace pt::qt
