// The session in the system's secret store, through libsecret, when the build has it.
#include "sdk/desktop/social/SessionStore.h"

#ifdef KELO_HAVE_LIBSECRET
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <libsecret/secret.h>
#endif

namespace sdk::social {

#ifdef KELO_HAVE_LIBSECRET
namespace {

constexpr const char* kAttribute = "session";
constexpr const char* kServiceName = "org.freedesktop.secrets";
constexpr int kBusTimeoutMs = 1000;

const SecretSchema* schema() {
    static const SecretSchema kSchema = {"com.kelovant.kelotile.SocialSession",
                                         SECRET_SCHEMA_NONE,
                                         {{kAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
                                         0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &kSchema;
}

// Whether a Secret Service owns its name on the session bus now: asked of the bus itself, so a
// machine without one is not made to start one.
bool askBus() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", kServiceName), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr, &error);
    g_object_unref(bus);
    if (!reply) {
        g_clear_error(&error);
        return false;
    }
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

// The bus is asked on a thread of its own: a bus that takes the connection and never answers
// (GLib waits 25 s for its greeting) costs the start a second at most, and the file serves.
bool secretServiceRuns() {
    struct Answer {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<bool> runs;
    };
    auto answer = std::make_shared<Answer>();
    std::thread([answer] {
        const bool runs = askBus();
        std::lock_guard<std::mutex> lock(answer->mutex);
        answer->runs = runs;
        answer->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(answer->mutex);
    answer->done.wait_for(lock, std::chrono::milliseconds(kBusTimeoutMs), [&] { return answer->runs.has_value(); });
    return answer->runs.value_or(false);
}

class SecretServiceStore final : public SessionStore {
public:
    explicit SecretServiceStore(std::string key) : key_(std::move(key)) {}

    std::optional<std::string> load() override {
        GError* error = nullptr;
        gchar* text = secret_password_lookup_sync(schema(), nullptr, &error, kAttribute, key_.c_str(), nullptr);
        g_clear_error(&error);
        if (!text) return std::nullopt;
        std::string kept(text);
        secret_password_free(text);
        return kept;
    }

    bool save(const std::string& text) override {
        GError* error = nullptr;
        const gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, "KeloTile sign-in",
                                                           text.c_str(), nullptr, &error, kAttribute, key_.c_str(),
                                                           nullptr);
        g_clear_error(&error);
        return stored;
    }

    void erase() override {
        GError* error = nullptr;
        secret_password_clear_sync(schema(), nullptr, &error, kAttribute, key_.c_str(), nullptr);
        g_clear_error(&error);
    }

    std::string where() const override { return "the system's secret store"; }

private:
    std::string key_;
};

}  // namespace

std::unique_ptr<SessionStore> secretServiceStore(std::string key) {
    if (!secretServiceRuns()) return nullptr;
    return std::make_unique<SecretServiceStore>(std::move(key));
}

#else

std::unique_ptr<SessionStore> secretServiceStore(std::string) { return nullptr; }

#endif

}  // namespace sdk::social
