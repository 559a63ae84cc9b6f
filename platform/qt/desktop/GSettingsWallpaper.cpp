// GIO only: its headers do not mix with Qt's keywords, so no Qt header comes in here.
#include "platform/qt/desktop/GSettingsWallpaper.h"

#include <gio/gio.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/desktop/SessionBus.h"

namespace pt::qt {

namespace {

template <typename T>
struct Unref {
    void operator()(T* p) const { g_object_unref(p); }
};

struct SchemaUnref {
    void operator()(GSettingsSchema* s) const { g_settings_schema_unref(s); }
};

struct KeyUnref {
    void operator()(GSettingsSchemaKey* k) const { g_settings_schema_key_unref(k); }
};

const char* OptionsFor(Placement placement) {
    switch (placement) {
        case Placement::kCentred:
            return "centered";
        case Placement::kTiled:
            return "wallpaper";
        case Placement::kStretched:
            return "stretched";
        case Placement::kSpanned:
            return "spanned";
        case Placement::kNone:
            break;
    }
    return nullptr;
}

// The session's bus for GIO and the settings backend: its address set in our environment
// before GIO first looks for a bus, so that neither starts one of its own; empty text, or
// why there is none to use.
std::string UseSessionBus(const EnvLookup& env) {
    const std::optional<std::string> address = SessionBusAddress(env);
    if (!address) return kNoSessionBus;
    const char* set = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!set || !*set) setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
    // A bus that is gone (an address left from an ended session) loses the change
    // without a word to us: reach it first.
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address->c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus) {
        std::string answer =
            "セッションバスに接続できません (" + *address + ": " + error->message + ")。";
        g_error_free(error);
        return answer;
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return {};
}

}  // namespace

SetterAnswer GSettingsWallpaper::Set(const std::string& file, Placement placement) {
    if (std::string problem = UseSessionBus(env_); !problem.empty()) return {false, problem};
    const std::string schemaName = target_.schema;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    std::unique_ptr<GSettingsSchema, SchemaUnref> schema(
        source ? g_settings_schema_source_lookup(source, target_.schema, TRUE) : nullptr);
    if (!schema) return {false, "設定のスキーマ " + schemaName + " がインストールされていません。"};

    std::string value = file;
    if (target_.uri) {
        GError* error = nullptr;
        gchar* uri = g_filename_to_uri(file.c_str(), nullptr, &error);
        if (!uri) {
            std::string answer = error->message;
            g_error_free(error);
            return {false, answer};
        }
        value = uri;
        g_free(uri);
    }

    struct Write {
        std::string key;
        std::string value;
    };
    std::vector<Write> writes = {{target_.fileKey, value}};
    const std::string darkKey = std::string(target_.fileKey) + "-dark";
    if (target_.darkKey && g_settings_schema_has_key(schema.get(), darkKey.c_str())) {
        writes.push_back({darkKey, value});
    }
    if (const char* options = OptionsFor(placement)) writes.push_back({"picture-options", options});

    std::unique_ptr<GSettings, Unref<GSettings>> settings(
        g_settings_new_full(schema.get(), nullptr, nullptr));
    for (const Write& w : writes) {
        if (!g_settings_schema_has_key(schema.get(), w.key.c_str())) {
            return {false, schemaName + " にキー " + w.key + " がありません。"};
        }
        std::unique_ptr<GSettingsSchemaKey, KeyUnref> key(
            g_settings_schema_get_key(schema.get(), w.key.c_str()));
        GVariant* v = g_variant_ref_sink(g_variant_new_string(w.value.c_str()));
        const bool fits =
            g_variant_is_of_type(v, g_settings_schema_key_get_value_type(key.get())) &&
            g_settings_schema_key_range_check(key.get(), v);
        g_variant_unref(v);
        if (!fits)
            return {false,
                    schemaName + " のキー " + w.key + " に値 " + w.value + " を書けません。"};
        if (!g_settings_is_writable(settings.get(), w.key.c_str())) {
            return {false, schemaName + " のキー " + w.key + " は書き込みできません。"};
        }
    }

    // One change for the desktop: every key together, then on to the backend.
    g_settings_delay(settings.get());
    for (const Write& w : writes) {
        if (!g_settings_set_string(settings.get(), w.key.c_str(), w.value.c_str())) {
            g_settings_revert(settings.get());
            return {false, schemaName + " のキー " + w.key + " に書き込めません。"};
        }
    }
    g_settings_apply(settings.get());
    g_settings_sync();
    return {true, {}};
}

}  // namespace pt::qt
