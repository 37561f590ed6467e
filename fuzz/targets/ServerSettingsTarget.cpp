/*
 * Writes the input to a scratch file and has the server load it as its configuration file. Two
 * ends are accepted: settings whose values pass the range and presence checks here, or a refusal
 * that gives a reason. Another standard exception counts as a failure.
 */
#include <string>

#include "FuzzSupport.h"
#include "server/config/Settings.h"
#include "targets/Targets.h"
#include "engine/FileUtils.h"

namespace fuzz {
namespace {

// Both bounds are inclusive. A NaN compares false with either one, so it is reported as out of
// range too.
void inRange(double value, double lowest, double highest, const char* what) {
    check(value >= lowest && value <= highest, std::string(what) + " = " + std::to_string(value) + " is out of its range");
}

// Settings the server starts with obey the ranges it documents.
void checkSettings(const keloserver::ServerSettings& settings) {
    check(!settings.apiKey.empty() && !settings.apiSecret.empty(), "the server starts without an account");
    check(settings.database.rfind("sqlite:", 0) == 0 || settings.database.rfind("postgres", 0) == 0,
          "the database is neither SQLite nor PostgreSQL: " + settings.database);
    check(!settings.listenHost.empty(), "the server listens on no host");
    const keloserver::Limits& limits = settings.limits;
    inRange(double(limits.messageBytes), 1024, double(1LL << 30), "limits.message_bytes");
    // The lower bound is the message limit, not a constant: with 4096 message bytes, an upload
    // limit of 2048 fails.
    inRange(double(limits.uploadBytes), double(limits.messageBytes), double(1LL << 30), "limits.upload_bytes");
    inRange(limits.requestsPerSecond, 0.001, 1e9, "limits.requests_per_second");
    inRange(limits.requestBurst, 1, 1e9, "limits.request_burst");
    inRange(limits.handshakeSeconds, 0.01, 3600, "limits.handshake_seconds");
    inRange(limits.idleSeconds, 0.05, 86400, "limits.idle_seconds");
    inRange(limits.maxConnections, 1, 1000000, "limits.max_connections");
    inRange(settings.threads, 1, 256, "threads");
    inRange(settings.databaseConnections, 1, 256, "database_connections");
    inRange(settings.answerMemorySeconds, 1, 365.0 * 86400, "answer_memory_seconds");
    for (const std::string& author : settings.authors) check(!author.empty(), "an empty author");
    for (const auto& [token, account] : settings.socialAccounts) check(!account.id.empty(), "a social account without an id");
    const keloserver::IdentitySettings& identity = settings.identity;
    // App id and secret are needed only when the provider is on; the two durations below must be
    // in range even when it is off.
    check(!identity.enabled || (!identity.appId.empty() && !identity.appSecret.empty()),
          "the identity provider is on without an app");
    inRange(identity.tokenSeconds, 1, 365.0 * 86400, "identity.token_seconds");
    inRange(identity.codeSeconds, 1, 3600, "identity.code_seconds");
}

}  // namespace

void runServerSettings(std::string_view input) {
    // The path is made once and reused, so each input replaces the file of the one before.
    static const std::string file = scratchDirectory("server-settings") + "kelotile-server.json";
    if (!engine::FileUtils::writeFileAtomically(file, std::string(input))) check(false, "cannot write " + file);
    keloserver::CommandLine line;
    line.configFile = file;
    try {
        // Nothing from the environment: the file alone says what the server does.
        checkSettings(keloserver::loadSettings(line, [](const char*) -> const char* { return nullptr; }));
    } catch (const keloserver::SettingsError& refused) {
        // A refusal is a proper result for a malformed file; only an empty message fails.
        check(*refused.what() != '\0', "settings were refused without a reason");
    } catch (const std::exception& error) {
        check(false, std::string("the settings file was refused without a reason a person can act on: ") +
                         error.what());
    }
}

}  // namespace fuzz
