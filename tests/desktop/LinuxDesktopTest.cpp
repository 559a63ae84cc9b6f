// The registry text store, the choice of desktop, and what the desktop service does with
// the files of each change, around a stand-in setter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/qt/desktop/DesktopSession.h"
#include "platform/qt/desktop/LinuxDesktop.h"
#include "platform/qt/services/IniRegistry.h"
#include "tests/desktop/TestSession.h"

namespace pt {
namespace {

namespace fs = std::filesystem;
using qt::FileForm;
using qt::IniRegistry;
using qt::LinuxDesktop;
using qt::Placement;
using qt::SessionKind;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::int32_t Write(IniRegistry& reg, const std::string& subkey, const std::string& name,
                   const std::string& text, std::uint32_t bytes) {
    RegistryKey key = 0;
    if (std::int32_t r = reg.CreateKey(kHkeyCurrentUser, subkey, key)) return r;
    const std::int32_t r = reg.SetValueEx(key, name, 0, kRegSz, text, bytes);
    reg.CloseKey(key);
    return r;
}

class Store : public ::testing::Test {
protected:
    test::TempFolder folder;
    IniRegistry reg{folder.At("Paneltrove/Registry.ini")};
};

TEST_F(Store, KeepsTextByKeyAndNameWhateverTheirCaseInAFileReadableByHand) {
    ASSERT_EQ(Write(reg, "Control Panel\\desktop", "TileWallpaper", "1", 2), 0);
    ASSERT_EQ(Write(reg, "CONTROL PANEL\\Desktop", "tilewallpaper", "0", 2), 0);
    ASSERT_EQ(Write(reg, "Control Panel\\desktop", "WallpaperStyle", "", 0), 0);
    EXPECT_EQ(reg.ReadText("control panel\\DESKTOP", "TILEWALLPAPER"), "0");
    EXPECT_EQ(reg.ReadText("Control Panel\\desktop", "WallpaperStyle"), "");
    EXPECT_EQ(reg.ReadText("Control Panel\\desktop", "Wallpaper"), std::nullopt);
    EXPECT_EQ(reg.ReadText("Control Panel\\other", "TileWallpaper"), std::nullopt);
    EXPECT_EQ(Read(reg.file()),
              "[HKEY_CURRENT_USER\\Control Panel\\desktop]\n"
              "TileWallpaper=0\n"
              "WallpaperStyle=\n");
}

TEST_F(Store, StoresTheTextBeforeItsNulWithinTheByteCount) {
    ASSERT_EQ(Write(reg, "K", "Long", "abc", 6), 0);  // twice the length: text and NUL
    ASSERT_EQ(Write(reg, "K", "Cut", "abc", 2), 0);
    ASSERT_EQ(Write(reg, "K", "Lines", "a\nb", 6), 0);
    EXPECT_EQ(reg.ReadText("K", "Long"), "abc");
    EXPECT_EQ(reg.ReadText("K", "Cut"), "ab");
    EXPECT_EQ(reg.ReadText("K", "Lines"), "a\nb");
}

TEST_F(Store, KeepsWhatElseTheFileHolds) {
    fs::create_directories(folder.At("Paneltrove"));
    std::ofstream(reg.file()) << "# mine\n[HKEY_CURRENT_USER\\Other]\nA=1\n";
    ASSERT_EQ(Write(reg, "Control Panel\\desktop", "TileWallpaper", "1", 2), 0);
    EXPECT_THAT(Read(reg.file()), HasSubstr("# mine\n"));
    EXPECT_EQ(reg.ReadText("Other", "A"), "1");
}

TEST_F(Store, AValueAlreadyStoredLeavesTheFileAsItIs) {
    // The file is replaced by a new one (a new inode) on every write that changes it.
    auto inode = [&] {
        struct stat st {};
        return ::stat(reg.file().c_str(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    ASSERT_EQ(Write(reg, "Control Panel\\desktop", "TileWallpaper", "1", 2), 0);
    const auto written = inode();
    ASSERT_EQ(Write(reg, "CONTROL PANEL\\Desktop", "tilewallpaper", "1", 2), 0);
    EXPECT_EQ(inode(), written);
    ASSERT_EQ(Write(reg, "Control Panel\\desktop", "TileWallpaper", "0", 2), 0);
    EXPECT_NE(inode(), written);
    EXPECT_EQ(reg.ReadText("Control Panel\\desktop", "TileWallpaper"), "0");
    ASSERT_EQ(Write(reg, "Control Panel\\desktop", "WallpaperStyle", "", 0), 0);  // a new value
    EXPECT_EQ(reg.ReadText("Control Panel\\desktop", "WallpaperStyle"), "");
}

TEST_F(Store, ReportsStatusNumbersAndRaisesNothing) {
    RegistryKey key = 0;
    EXPECT_EQ(reg.CreateKey(0x80000002u, "Software", key), EBADF);  // not a root it keeps
    EXPECT_EQ(reg.CreateKey(kHkeyCurrentUser, "Bad[Name]", key), EINVAL);
    ASSERT_EQ(reg.CreateKey(kHkeyCurrentUser, "K", key), 0);
    EXPECT_EQ(reg.SetValueEx(key, "A", 0, 4 /* a number */, "1", 2), EINVAL);
    EXPECT_EQ(reg.SetValueEx(key, "A=B", 0, kRegSz, "1", 2), EINVAL);
    EXPECT_EQ(reg.CloseKey(key), 0);
    EXPECT_EQ(reg.SetValueEx(key, "A", 0, kRegSz, "1", 2), EBADF);
    EXPECT_EQ(reg.CloseKey(key), EBADF);

    std::ofstream(folder.At("file")) << "x";
    IniRegistry blocked(folder.At("file/Registry.ini"));  // its folder is a file
    EXPECT_NE(Write(blocked, "K", "A", "1", 2), 0);
}

TEST(Placement, IsReadAsTheWindowsDesktopReadsTheTwoValues) {
    EXPECT_EQ(qt::PlacementFrom("0", "0"), Placement::kCentred);
    EXPECT_EQ(qt::PlacementFrom("1", "0"), Placement::kTiled);
    EXPECT_EQ(qt::PlacementFrom("0", "2"), Placement::kStretched);
    EXPECT_EQ(qt::PlacementFrom("", ""), Placement::kNone);
    EXPECT_EQ(qt::PlacementFrom("", "6"), Placement::kNone);
}

TEST(Session, IsTakenFromTheCurrentDesktopListThenTheDisplays) {
    struct Case {
        std::map<std::string, std::string> env;
        SessionKind kind;
    };
    const Case cases[] = {
        {{{"XDG_CURRENT_DESKTOP", "GNOME"}}, SessionKind::kGnome},
        {{{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}, SessionKind::kGnome},
        {{{"XDG_CURRENT_DESKTOP", "Budgie:GNOME"}}, SessionKind::kGnome},
        {{{"XDG_CURRENT_DESKTOP", "Pantheon"}}, SessionKind::kGnome},
        {{{"XDG_CURRENT_DESKTOP", "Unity:Unity7:ubuntu"}}, SessionKind::kGnome},
        {{{"XDG_CURRENT_DESKTOP", "GNOME-Flashback:GNOME"}}, SessionKind::kGnomeFlashback},
        {{{"XDG_CURRENT_DESKTOP", "X-Cinnamon"}}, SessionKind::kCinnamon},
        {{{"XDG_CURRENT_DESKTOP", "MATE"}}, SessionKind::kMate},
        {{{"XDG_CURRENT_DESKTOP", "kde"}}, SessionKind::kPlasma},
        {{{"XDG_CURRENT_DESKTOP", "Unknown:KDE"}, {"DISPLAY", ":0"}}, SessionKind::kPlasma},
        {{{"XDG_CURRENT_DESKTOP", "XFCE"}}, SessionKind::kXfce},
        {{{"XDG_CURRENT_DESKTOP", "sway"}}, SessionKind::kSway},
        {{{"SWAYSOCK", "/run/user/1/sway.sock"}, {"WAYLAND_DISPLAY", "wayland-1"}},
         SessionKind::kSway},
        {{{"XDG_CURRENT_DESKTOP", "LXQt"}, {"DISPLAY", ":0"}}, SessionKind::kLxqt},
        {{{"XDG_CURRENT_DESKTOP", "LXDE"}, {"DISPLAY", ":0"}}, SessionKind::kLxde},
        {{{"XDG_CURRENT_DESKTOP", "i3"}, {"DISPLAY", ":0"}}, SessionKind::kX11},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, SessionKind::kWayland},
        {{{"XDG_CURRENT_DESKTOP", "labwc:wlroots"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         SessionKind::kWayland},
        {{{"DISPLAY", ":1"}}, SessionKind::kX11},
        {{{"XDG_CURRENT_DESKTOP", "Unknown"}}, SessionKind::kNone},
        {{}, SessionKind::kNone},
    };
    for (const Case& c : cases) {
        const qt::Session s = qt::DetectSession([&](const char* name) {
            auto it = c.env.find(name);
            return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
        EXPECT_EQ(s.kind, c.kind) << (c.env.empty() ? "(empty)" : c.env.begin()->second);
    }
}

// Records what it was handed, and whether the earlier change's file was still there.
class StandInSetter : public qt::WallpaperSetter {
public:
    struct Log {
        std::vector<std::string> files;
        std::vector<Placement> placements;
        std::vector<bool> earlierPresent;
    };
    StandInSetter(Log& log, FileForm form, bool accept) : log_(log), form_(form), accept_(accept) {}
    std::string Name() const override { return "Stand-in"; }
    FileForm Form() const override { return form_; }
    qt::SetterAnswer Set(const std::string& file, Placement placement) override {
        log_.earlierPresent.push_back(!log_.files.empty() && fs::exists(log_.files.back()));
        log_.files.push_back(file);
        log_.placements.push_back(placement);
        return {accept_, accept_ ? "" : "refused"};
    }

private:
    Log& log_;
    FileForm form_;
    bool accept_;
};

class Changes : public Store {
protected:
    Changes() {
        fs::create_directories(program);
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.setPixel(3, 2, qRgb(0, 0, 255));
        picture.save(QString::fromStdString(bitmap), "BMP");
    }

    std::int32_t Change(FileForm form, bool accept) {
        LinuxDesktop desktop(
            reg, [&](std::string&) { return std::make_unique<StandInSetter>(log, form, accept); });
        const std::int32_t r = desktop.SystemParametersInfo(20, 0, bitmap, 3);
        failure = desktop.LastFailure();
        return r;
    }

    std::vector<std::string> ChangeFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(program)) {
            const std::string n = e.path().filename().string();
            if (n != "Paneltrove.bmp") names.push_back(n);
        }
        return names;
    }

    const std::string program = folder.At("data");
    const std::string bitmap = program + "/Paneltrove.bmp";
    StandInSetter::Log log;
    DesktopFailure failure;
};

TEST_F(Changes, EachChangeHandsANewCopyAndDropsTheEarlierOneOnlyAfterIt) {
    Write(reg, "Control Panel\\desktop", "TileWallpaper", "1", 2);
    Write(reg, "Control Panel\\desktop", "WallpaperStyle", "0", 2);
    ASSERT_EQ(Change(FileForm::kBmp, true), 1);
    ASSERT_EQ(Change(FileForm::kBmp, true), 1);
    ASSERT_EQ(log.files.size(), 2u);
    EXPECT_NE(log.files[0], log.files[1]);
    EXPECT_THAT(log.earlierPresent, ElementsAre(false, true));
    EXPECT_THAT(log.placements, ElementsAre(Placement::kTiled, Placement::kTiled));
    EXPECT_THAT(fs::path(log.files[1]).filename().string(),
                ::testing::MatchesRegex("Paneltrove-[0-9]+\\.bmp"));
    EXPECT_EQ(fs::path(log.files[1]).parent_path(), fs::path(program));
    EXPECT_THAT(ChangeFiles(), ElementsAre(fs::path(log.files[1]).filename().string()));
    EXPECT_TRUE(failure.desktop.empty() && failure.answer.empty());

    // The next run writes Paneltrove.bmp over in place: what the desktop shows stays.
    const std::string shown = Read(log.files[1]);
    EXPECT_EQ(shown, Read(bitmap));
    std::ofstream(bitmap, std::ios::trunc) << "half a conversion";
    EXPECT_EQ(Read(log.files[1]), shown);
}

TEST_F(Changes, ARefusedChangeKeepsTheFileShownAndRemovesTheNewOne) {
    ASSERT_EQ(Change(FileForm::kBmp, true), 1);
    const std::string shown = fs::path(log.files[0]).filename().string();
    EXPECT_EQ(Change(FileForm::kBmp, false), 0);
    EXPECT_EQ(failure.desktop, "Stand-in");
    EXPECT_EQ(failure.answer, "refused");
    EXPECT_THAT(ChangeFiles(), ElementsAre(shown));
}

TEST_F(Changes, DesktopsThatCannotReadBitmapsGetAPngOfTheSamePicture) {
    ASSERT_EQ(Change(FileForm::kPng, true), 1);
    EXPECT_THAT(log.files[0], ::testing::EndsWith(".png"));
    QImage png(QString::fromStdString(log.files[0]), "PNG");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32),
              QImage(QString::fromStdString(bitmap)).convertToFormat(QImage::Format_RGB32));
    // Compressed, though fast: the pixels stored as they are would take 360 000 bytes.
    EXPECT_LT(fs::file_size(log.files[0]), 36000u);
    EXPECT_EQ(log.placements[0], Placement::kNone);  // nothing in the store yet
}

TEST_F(Changes, WithoutASupportedDesktopOrForAnotherActionNothingIsChanged) {
    LinuxDesktop none(reg, [](std::string& why) {
        why = "XDG_CURRENT_DESKTOP=LXQt";
        return nullptr;
    });
    EXPECT_EQ(none.SystemParametersInfo(20, 0, bitmap, 3), 0);
    EXPECT_EQ(none.LastFailure().desktop, "");
    EXPECT_EQ(none.LastFailure().answer,
              "対応しているデスクトップが見つかりません。 (XDG_CURRENT_DESKTOP=LXQt)");

    LinuxDesktop desktop(reg, [&](std::string&) {
        return std::make_unique<StandInSetter>(log, FileForm::kBmp, true);
    });
    EXPECT_EQ(desktop.SystemParametersInfo(21, 0, bitmap, 3), 0);
    EXPECT_FALSE(desktop.LastFailure().answer.empty());
    EXPECT_TRUE(log.files.empty());
    EXPECT_TRUE(ChangeFiles().empty());
}

}  // namespace
}  // namespace pt
