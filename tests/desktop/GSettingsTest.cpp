// The GNOME-family wallpaper against GSettings' keyfile backend in a temporary
// configuration folder, with the installed desktop schemas; the keys are read back from
// the file the backend wrote.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/qt/desktop/GSettingsWallpaper.h"
#include "platform/qt/desktop/SessionBus.h"
#include "tests/desktop/TestSession.h"

namespace pt {
namespace {

using qt::GSettingsWallpaper;
using qt::Placement;

class GnomeBackground : public ::testing::Test {
protected:
    // GIO settles its backend and folders at first use, once per process: before that.
    static void SetUpTestSuite() {
        home = new test::TempFolder;
        setenv("GSETTINGS_BACKEND", "keyfile", 1);
        setenv("XDG_CONFIG_HOME", home->At("config").c_str(), 1);
        setenv("XDG_DATA_HOME", home->At("data").c_str(), 1);
        setenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share", 1);
        unsetenv("GSETTINGS_SCHEMA_DIR");
        unsetenv("DBUS_SESSION_BUS_ADDRESS");

        // The session's bus: a private one.
        bus = new test::PrivateBus;
        setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
    }

    static void TearDownTestSuite() {
        delete bus;
        delete home;
    }

    // The value of a key under org.gnome.desktop.background as the backend's file holds it.
    static std::optional<std::string> Stored(const char* key) {
        GKeyFile* file = g_key_file_new();
        std::optional<std::string> result;
        const std::string path = home->At("config/glib-2.0/settings/keyfile");
        if (g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr)) {
            gchar* text = g_key_file_get_value(file, "org/gnome/desktop/background", key, nullptr);
            if (text) {
                GVariant* v =
                    g_variant_parse(G_VARIANT_TYPE_STRING, text, nullptr, nullptr, nullptr);
                if (v) {
                    result = g_variant_get_string(v, nullptr);
                    g_variant_unref(v);
                }
                g_free(text);
            }
        }
        g_key_file_free(file);
        return result;
    }

    static inline test::TempFolder* home = nullptr;
    static inline test::PrivateBus* bus = nullptr;
};

TEST_F(GnomeBackground, WritesBothPictureUrisAndTheOptionsOfEachPlacement) {
    // A space and letters outside ASCII: the URI carries them percent-encoded.
    const std::string file = home->At("壁 紙.bmp");
    for (const auto& [placement, options] :
         {std::pair{Placement::kCentred, "centered"}, std::pair{Placement::kTiled, "wallpaper"},
          std::pair{Placement::kStretched, "stretched"},
          std::pair{Placement::kSpanned, "spanned"}}) {
        const qt::SetterAnswer a = GSettingsWallpaper(qt::kGnomeBackground).Set(file, placement);
        ASSERT_TRUE(a.accepted) << a.answer;
        EXPECT_EQ(Stored("picture-options"), options);
    }
    const std::optional<std::string> uri = Stored("picture-uri");
    ASSERT_TRUE(uri);
    EXPECT_EQ(uri->rfind("file:///", 0), 0u) << *uri;
    const std::string encoded = "/%E5%A3%81%20%E7%B4%99.bmp";
    EXPECT_EQ(uri->substr(uri->size() - encoded.size()), encoded) << *uri;
    gchar* back = g_filename_from_uri(uri->c_str(), nullptr, nullptr);
    EXPECT_STREQ(back, file.c_str());
    g_free(back);
    EXPECT_EQ(Stored("picture-uri-dark"), uri);
}

TEST_F(GnomeBackground, NoneGivenLeavesTheDesktopsOwnPlacement) {
    GSettings* settings = g_settings_new("org.gnome.desktop.background");
    g_settings_set_string(settings, "picture-options", "zoom");
    g_settings_sync();
    g_object_unref(settings);
    const std::string file = home->At("a.bmp");
    ASSERT_TRUE(GSettingsWallpaper(qt::kGnomeBackground).Set(file, Placement::kNone).accepted);
    EXPECT_EQ(Stored("picture-options"), "zoom");
    EXPECT_EQ(Stored("picture-uri"), "file://" + file);
}

TEST_F(GnomeBackground, WithoutTheSessionsBusNothingIsWritten) {
    const std::string file = home->path() + "/first.bmp";
    const std::string second = home->path() + "/second.bmp";
    ASSERT_TRUE(GSettingsWallpaper(qt::kGnomeBackground).Set(file, Placement::kTiled).accepted);
    test::TempFolder runtime;  // no bus socket in it
    const auto none = [&](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "XDG_RUNTIME_DIR") return runtime.path();
        return std::nullopt;
    };
    const qt::SetterAnswer a =
        GSettingsWallpaper(qt::kGnomeBackground, none).Set(second, Placement::kCentred);
    EXPECT_FALSE(a.accepted);
    EXPECT_EQ(a.answer, qt::kNoSessionBus);
    EXPECT_EQ(Stored("picture-uri"), "file://" + file);
    EXPECT_EQ(Stored("picture-options"), "wallpaper");

    // A bus that is gone: the address of an ended session.
    const auto gone = [&](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "DBUS_SESSION_BUS_ADDRESS") {
            return "unix:path=" + runtime.path() + "/bus";
        }
        return std::nullopt;
    };
    const qt::SetterAnswer b =
        GSettingsWallpaper(qt::kGnomeBackground, gone).Set(second, Placement::kCentred);
    EXPECT_FALSE(b.accepted);
    EXPECT_NE(b.answer.find("セッションバスに接続できません"), std::string::npos) << b.answer;
    EXPECT_EQ(Stored("picture-uri"), "file://" + file);
}

TEST_F(GnomeBackground, AMissingSchemaIsNotAcceptedAndNamed) {
    constexpr qt::GSettingsTarget kAbsent{"Test", "org.example.absent.background", "picture-uri",
                                          true, false};
    const qt::SetterAnswer a =
        GSettingsWallpaper(kAbsent).Set(home->At("a.bmp"), Placement::kTiled);
    EXPECT_FALSE(a.accepted);
    EXPECT_NE(a.answer.find("org.example.absent.background"), std::string::npos) << a.answer;
}

}  // namespace
}  // namespace pt
