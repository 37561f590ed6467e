/*
 * Builds the server's settings from a JSON file, environment variables and command-line flags,
 * each overriding the one before, and refuses bad values with a SettingsError. The three sources
 * are first merged into one JSON object; typed readers then take the values from it by path,
 * falling back to a default when one is missing, so the same range checks apply whichever source a
 * value came from. loadSettings runs this sequence on the flags that parseCommandLine has taken
 * apart. Some steps rest on earlier ones: the data folder gives the default database, and the
 * listen host decides whether TLS may be off.
 */
#include "server/config/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <boost/asio/ip/address.hpp>
#include <nlohmann/json.hpp>

#include "protocol/Json.h"
#include "protocol/Limits.h"
#include "protocol/Messages.h"

namespace keloserver {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kEnvironmentPrefix = "KELO_SERVER_";
constexpr const char* kConfigFileName = "kelotile-server.json";

// Settings an environment variable may override, as their path in the file. "authors" and
// "trusted_proxies" are comma-separated there; numbers are read as JSON numbers.
const std::vector<std::vector<std::string>>& overridablePaths() {
    // Built on the first call and shared after that. A setting not listed here, such as
    // social_accounts or identity.test_accounts, can't come from the environment. A new entry that
    // is not text may also need a place in environmentValue, or it arrives as a string and its
    // reader throws.
    static const std::vector<std::vector<std::string>> paths = {
        {"listen"}, {"database"}, {"data_dir"}, {"api_key"}, {"api_secret"}, {"authors"},
        {"threads"}, {"database_connections"}, {"sqlite_readers"}, {"answer_memory_seconds"}, {"content_file"},
        {"web_root"}, {"drain_seconds"}, {"trusted_proxies"},
        {"limits", "message_bytes"}, {"limits", "upload_bytes"}, {"limits", "requests_per_second"},
        {"limits", "request_burst"}, {"limits", "handshake_seconds"}, {"limits", "idle_seconds"},
        {"limits", "max_connections"}, {"limits", "answer_bytes"}, {"limits", "answer_total_bytes"},
        {"collector", "posts_per_second"}, {"collector", "post_burst"}, {"collector", "max_hits"},
        {"identity", "enabled"}, {"identity", "app_id"},
        {"identity", "app_secret"}, {"identity", "token_seconds"}, {"identity", "code_seconds"},
        {"limits", "new_players_per_hour"}, {"identity", "password_iterations"}, {"identity", "attempts_per_minute"},
        {"identity", "account_attempts_per_minute"}, {"identity", "new_accounts_per_hour"},
        {"identity", "email_only_sign_in"},
        {"scores", "verify_threads"}, {"scores", "verify_queue"}, {"scores", "seed_seconds"},
        {"scores", "daily_secret"},
        {"tls", "certificate_file"}, {"tls", "key_file"}, {"tls", "allow_plaintext"},
    };
    return paths;
}

// Used with "." for the names in error messages and with "_" for environment names.
std::string joined(const std::vector<std::string>& path, const char* separator) {
    std::string out;
    for (const std::string& part : path) out += (out.empty() ? "" : separator) + part;
    return out;
}

// The path {"limits", "message_bytes"} becomes KELO_SERVER_LIMITS_MESSAGE_BYTES. The cast to
// unsigned char is there because toupper is undefined for negative char values.
std::string environmentName(const std::vector<std::string>& path) {
    std::string name = kEnvironmentPrefix + joined(path, "_");
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Walks to the node at path, creating what is missing, so that the caller can assign to it.
// Anything on the way that is not an object is replaced by an empty one: with "limits": 5 in the
// file, setting limits.idle_seconds from the environment discards the 5.
json& at(json& settings, const std::vector<std::string>& path) {
    json* node = &settings;
    for (const std::string& part : path) {
        if (!node->is_object()) *node = json::object();
        node = &(*node)[part];
    }
    return *node;
}

// The reading counterpart of at: it changes nothing and returns null when a step is missing or its
// parent is not an object. A JSON null counts as missing too, so "threads": null gives the
// default. The pointer leads into settings, so it must not outlive that object.
const json* find(const json& settings, const std::vector<std::string>& path) {
    const json* node = &settings;
    for (const std::string& part : path) {
        if (!node->is_object()) return nullptr;
        const auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    return node->is_null() ? nullptr : node;
}

// Gives a variable's text the JSON type that the reader of its path expects, since number and flag
// refuse strings. Ranges are not checked here but when the value is read.
json environmentValue(const std::vector<std::string>& path, const std::string& text) {
    if (path == std::vector<std::string>{"authors"} || path == std::vector<std::string>{"trusted_proxies"}) {
        json list = json::array();
        std::stringstream stream(text);
        std::string item;
        // Empty items are skipped but spaces are kept: "a,,b" gives "a" and "b", while "a, b"
        // gives "a" and " b". An empty variable gives an empty list, which still replaces the one
        // from the file.
        while (std::getline(stream, item, ','))
            if (!item.empty()) list.push_back(item);
        return list;
    }
    // The switches have to be handled before the numeric test below, which would otherwise claim
    // the two in identity as numbers.
    if (path == std::vector<std::string>{"identity", "enabled"} ||
        path == std::vector<std::string>{"identity", "email_only_sign_in"} ||
        path == std::vector<std::string>{"tls", "allow_plaintext"}) {
        if (text == "true" || text == "on" || text == "1") return true;
        if (text == "false" || text == "off" || text == "0") return false;
        throw SettingsError(environmentName(path) + " must be true or false");
    }
    // Whole groups count as numeric, with the text settings of identity and scores named as
    // exceptions. A new text setting in limits, collector, identity or scores needs its own
    // exception here, or its value is refused as not a number.
    const bool numeric = path.front() == "limits" || path.front() == "collector" || path.front() == "threads" ||
                         path.front() == "database_connections" || path.front() == "sqlite_readers" ||
                         path.front() == "answer_memory_seconds" || path.front() == "drain_seconds" ||
                         (path.front() == "identity" && path.back() != "app_id" && path.back() != "app_secret") ||
                         (path.front() == "scores" && path.back() != "daily_secret");
    if (!numeric) return text;
    protocol::ParseFault fault;
    json number = protocol::parseBounded(text, fault);
    if (fault != protocol::ParseFault::None || !number.is_number())
        throw SettingsError(environmentName(path) + " must be a number");
    return number;
}

// The root must be an object because loadSettings goes on to look up and replace keys in it
// directly.
json readSettingsFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SettingsError("cannot read the settings file " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    protocol::ParseFault fault;
    json settings = protocol::parseBounded(text.str(), fault);
    if (fault != protocol::ParseFault::None || !settings.is_object())
        throw SettingsError("the settings file " + file.string() + " is not a JSON object");
    return settings;
}

// An empty variable counts as unset. With neither XDG_DATA_HOME nor HOME the result is a relative
// path, so the folder then depends on the directory the server is started in.
std::string defaultDataDir(const Environment& environment) {
    const char* xdg = environment("XDG_DATA_HOME");
    if (xdg && *xdg) return (fs::path(xdg) / "kelotile-server").string();
    const char* home = environment("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "kelotile-server").string();
    return "kelotile-server-data";
}

// A path from the settings file is read relative to the file's folder.
std::string relativeTo(const fs::path& base, const std::string& path) {
    // An empty path stays empty, because joining it would turn an unset value into the folder
    // itself. Otherwise "../site" with the base /etc/kelo becomes /etc/site; this works on the
    // text alone, without looking at the disk or following links.
    if (path.empty() || fs::path(path).is_absolute() || base.empty()) return path;
    return (base / path).lexically_normal().string();
}

// The fallback serves only for a missing or null value. A value of another type throws instead of
// being passed over, and an empty string is returned as it is.
std::string text(const json& settings, const std::vector<std::string>& path, const std::string& fallback) {
    const json* value = find(settings, path);
    if (!value) return fallback;
    if (!value->is_string()) throw SettingsError(joined(path, ".") + " must be a string");
    return value->get<std::string>();
}

// Both bounds are themselves allowed. The fallback is returned unchecked, so a default has to lie
// within the range by its own choice of value.
double number(const json& settings, const std::vector<std::string>& path, double fallback, double min, double max) {
    const json* value = find(settings, path);
    if (!value) return fallback;
    if (!value->is_number() || value->get<double>() < min || value->get<double>() > max) {
        std::ostringstream message;
        message << joined(path, ".") << " must be a number from " << min << " to " << max;
        throw SettingsError(message.str());
    }
    return value->get<double>();
}

// Reads through number, so 4.0 passes and 4.5 throws. The range check comes first and keeps the
// cast to std::int64_t defined, provided the bounds fit that type. The way through double is exact
// up to 2^53; the largest bound used here is 2^40.
std::int64_t whole(const json& settings, const std::vector<std::string>& path, std::int64_t fallback,
                   std::int64_t min, std::int64_t max) {
    const double value = number(settings, path, static_cast<double>(fallback), static_cast<double>(min),
                                static_cast<double>(max));
    if (value != static_cast<double>(static_cast<std::int64_t>(value)))
        throw SettingsError(joined(path, ".") + " must be a whole number");
    return static_cast<std::int64_t>(value);
}

// Missing means false, so a switch read this way is off unless it is turned on.
bool flag(const json& settings, const std::vector<std::string>& path) {
    const json* value = find(settings, path);
    if (value && !value->is_boolean()) throw SettingsError(joined(path, ".") + " must be true or false");
    return value && value->get<bool>();
}

// Sizes and the connection count go through whole; rates and times go through number and may be
// fractions, such as 0.5 requests per second.
Limits readLimits(const json& settings) {
    Limits limits;
    limits.messageBytes = static_cast<std::size_t>(whole(settings, {"limits", "message_bytes"},
                                                         protocol::kDefaultMaxMessageBytes, 1024, 1LL << 30));
    limits.uploadBytes = static_cast<std::size_t>(whole(settings, {"limits", "upload_bytes"},
                                                        protocol::kDefaultMaxUploadBytes, 1024, 1LL << 30));
    // An upload limit below the message limit is raised without an error: message_bytes 4096 with
    // upload_bytes 2048 gives 4096 for both. This has to follow both reads.
    if (limits.uploadBytes < limits.messageBytes) limits.uploadBytes = limits.messageBytes;
    limits.requestsPerSecond =
        number(settings, {"limits", "requests_per_second"}, protocol::kDefaultRequestsPerSecond, 0.001, 1e9);
    limits.requestBurst = number(settings, {"limits", "request_burst"}, protocol::kDefaultRequestBurst, 1, 1e9);
    limits.handshakeSeconds =
        number(settings, {"limits", "handshake_seconds"}, protocol::kDefaultHandshakeSeconds, 0.01, 3600);
    limits.idleSeconds = number(settings, {"limits", "idle_seconds"}, protocol::kDefaultIdleSeconds, 0.05, 86400);
    limits.maxConnections =
        static_cast<int>(whole(settings, {"limits", "max_connections"}, protocol::kDefaultMaxConnections, 1, 1000000));
    limits.newPlayersPerHour = number(settings, {"limits", "new_players_per_hour"}, 60, 1, 1e9);
    limits.answerBytes = static_cast<std::size_t>(
        whole(settings, {"limits", "answer_bytes"}, protocol::kDefaultAnswerBytes, 4096, 1LL << 34));
    limits.answerTotalBytes = static_cast<std::size_t>(
        whole(settings, {"limits", "answer_total_bytes"}, protocol::kDefaultAnswerTotalBytes, 4096, 1LL << 40));
    return limits;
}

// The fallbacks are the values a fresh CollectorSettings starts with, so a default is changed in
// the struct and not here.
CollectorSettings readCollector(const json& settings) {
    CollectorSettings collector;
    collector.postsPerSecond =
        number(settings, {"collector", "posts_per_second"}, collector.postsPerSecond, 0.001, 1e6);
    collector.postBurst = number(settings, {"collector", "post_burst"}, collector.postBurst, 1, 1e6);
    collector.maxHits = whole(settings, {"collector", "max_hits"}, collector.maxHits, 1, 1LL << 40);
    return collector;
}

// A list of non-empty strings; what names its items for the error.
std::set<std::string> readStringSet(const json& settings, const std::string& name, const char* what) {
    // Duplicates collapse in the set. A missing list and an empty array both give an empty set,
    // while a single bad item refuses the whole list.
    std::set<std::string> items;
    const json* list = find(settings, {name});
    if (!list) return items;
    if (!list->is_array()) throw SettingsError(name + " must be an array of " + what);
    for (const json& item : *list) {
        if (!item.is_string() || item.get_ref<const std::string&>().empty())
            throw SettingsError(name + " must hold only non-empty strings");
        items.insert(item.get<std::string>());
    }
    return items;
}

std::set<std::string> readProxies(const json& settings) {
    std::set<std::string> proxies = readStringSet(settings, "trusted_proxies", "IP addresses");
    for (const std::string& proxy : proxies) {
        boost::system::error_code error;
        boost::asio::ip::make_address(proxy, error);
        if (error) throw SettingsError("trusted_proxies: " + proxy + " is not an IP address");
    }
    return proxies;
}

// The map is keyed by token. The id is required; a missing name becomes an empty string.
std::map<std::string, KnownAccount> readSocialAccounts(const json& settings) {
    std::map<std::string, KnownAccount> accounts;
    const json* table = find(settings, {"social_accounts"});
    if (!table) return accounts;
    if (!table->is_object()) throw SettingsError("social_accounts must be an object of token: {id, name}");
    for (const auto& [token, account] : table->items()) {
        // The order of the tests matters: account is const, and operator[] on a const object must
        // not be given a missing key, so contains comes first. The message does not quote the
        // token of the bad entry.
        if (!account.is_object() || !account.contains("id") || !account["id"].is_string() ||
            account["id"].get_ref<const std::string&>().empty())
            throw SettingsError("every entry of social_accounts needs a non-empty string \"id\"");
        if (account.contains("name") && !account["name"].is_string())
            throw SettingsError("the \"name\" of an entry of social_accounts must be a string");
        accounts[token] = {account["id"].get<std::string>(), account.value("name", std::string())};
    }
    return accounts;
}

// One malformed entry refuses the whole list, with the same message describing the expected shape
// whatever was wrong. friends may be left out, and its addresses are not checked against the other
// entries.
std::vector<TestAccount> readTestAccounts(const json& settings) {
    std::vector<TestAccount> accounts;
    const json* list = find(settings, {"identity", "test_accounts"});
    if (!list) return accounts;
    const char* shape = "identity.test_accounts must be a list of {email, name, password, friends: [email, ...]}";
    if (!list->is_array()) throw SettingsError(shape);
    for (const json& entry : *list) {
        const auto textOf = [&](const char* name) {
            if (!entry.is_object() || !entry.contains(name) || !entry[name].is_string() ||
                entry[name].get_ref<const std::string&>().empty())
                throw SettingsError(shape);
            return entry[name].get<std::string>();
        };
        // The textOf calls also establish that entry is an object. The call to value below depends
        // on that, since on another type it throws the JSON library's own exception instead of a
        // SettingsError.
        TestAccount account{textOf("email"), textOf("name"), textOf("password"), {}};
        // Account and friend addresses are both lower-cased, so a friend written with capitals
        // still equals the address of the account it means.
        for (char& c : account.email) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const json friends = entry.value("friends", json::array());
        if (!friends.is_array()) throw SettingsError(shape);
        for (const json& email : friends) {
            if (!email.is_string()) throw SettingsError(shape);
            account.friends.push_back(email.get<std::string>());
            for (char& c : account.friends.back()) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        accounts.push_back(std::move(account));
    }
    return accounts;
}

IdentitySettings readIdentity(const json& settings) {
    IdentitySettings identity;
    // flag would not do here: it returns false both for a missing switch and for one set to false,
    // and the two are treated differently below.
    const json* enabled = find(settings, {"identity", "enabled"});
    if (enabled && !enabled->is_boolean()) throw SettingsError("identity.enabled must be true or false");
    identity.appId = text(settings, {"identity", "app_id"}, "");
    identity.appSecret = text(settings, {"identity", "app_secret"}, "");
    // Without an explicit switch, identity is on exactly when app_id and app_secret are both
    // given. A switch set to false turns it off despite them, and one set to true with either
    // missing throws below instead of leaving it off unnoticed.
    identity.enabled = (!enabled || enabled->get<bool>()) && !identity.appId.empty() && !identity.appSecret.empty();
    if (enabled && enabled->get<bool>() && !identity.enabled)
        throw SettingsError("identity.enabled needs identity.app_id and identity.app_secret");
    // From here on the values are read and checked even when identity is off, so a bad one still
    // stops the loading.
    identity.tokenSeconds = number(settings, {"identity", "token_seconds"}, identity.tokenSeconds, 1, 365.0 * 86400);
    identity.codeSeconds = number(settings, {"identity", "code_seconds"}, identity.codeSeconds, 1, 3600);
    identity.passwordIterations = static_cast<int>(
        whole(settings, {"identity", "password_iterations"}, identity.passwordIterations, 1000, 100000000));
    identity.attemptsPerMinute =
        number(settings, {"identity", "attempts_per_minute"}, identity.attemptsPerMinute, 1, 1e9);
    identity.accountAttemptsPerMinute =
        number(settings, {"identity", "account_attempts_per_minute"}, identity.accountAttemptsPerMinute, 1, 1e9);
    identity.newAccountsPerHour =
        number(settings, {"identity", "new_accounts_per_hour"}, identity.newAccountsPerHour, 1, 1e9);
    identity.emailOnlySignIn = flag(settings, {"identity", "email_only_sign_in"});
    identity.testAccounts = readTestAccounts(settings);
    return identity;
}

bool isLoopback(const std::string& host) {
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address(host, error);
    return !error && address.is_loopback();
}

// listenHost must be the host as parseListen leaves it, without port or brackets, or isLoopback
// can't parse it.
TlsSettings readTls(const json& settings, const std::string& listenHost) {
    TlsSettings tls;
    tls.certificateFile = text(settings, {"tls", "certificate_file"}, "");
    tls.keyFile = text(settings, {"tls", "key_file"}, "");
    tls.allowPlaintext = flag(settings, {"tls", "allow_plaintext"});
    // The two results differ exactly when one file is given without the other.
    if (tls.certificateFile.empty() != tls.keyFile.empty())
        throw SettingsError("tls.certificate_file and tls.key_file go together: give both, or neither for plain "
                            "connections");
    // Tokens, sign-in codes and player records cross this port: in the clear only where no one
    // else can listen, or where the settings say another part speaks TLS for the server.
    if (!tls.enabled() && !tls.allowPlaintext && !isLoopback(listenHost))
        throw SettingsError("listen " + listenHost + " is not a loopback address and TLS is off: set "
                            "tls.certificate_file and tls.key_file, or tls.allow_plaintext to serve in the clear");
    return tls;
}

}  // namespace

// Splits at the last colon, so IPv6 hosts work: [::1]:8787 gives the host ::1 and the port 8787.
// Port 0 is accepted. host is assigned before the port is checked, so after a throw it may already
// hold the new value.
void parseListen(const std::string& listen, std::string& host, std::uint16_t& port) {
    const std::size_t colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == listen.size())
        throw SettingsError("listen must be HOST:PORT, for example 127.0.0.1:8787");
    host = listen.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string portText = listen.substr(colon + 1);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(portText.c_str(), &end, 10);
    // *end is not zero when something follows the digits, as in 8787x; an empty port was already
    // refused above. The range is checked on the long, because the cast to 16 bits would turn
    // 65536 into 0.
    if (errno || *end || value < 0 || value > 65535) throw SettingsError("the port of listen must be 0 to 65535");
    port = static_cast<std::uint16_t>(value);
}

// Only takes the arguments apart; whether a file can be read or an address is valid comes out in
// loadSettings. The list must not include the program's name, which would be refused as unknown. A
// flag given twice keeps its last value.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        // Steps i onto the value so that the loop does not read it as a flag. Whatever follows is
        // taken, even another flag: "--config --help" names a settings file called --help.
        const auto value = [&]() -> std::string {
            if (i + 1 >= arguments.size()) throw SettingsError(flag + " needs a value");
            return arguments[++i];
        };
        if (flag == "--help" || flag == "-h") line.help = true;
        else if (flag == "--version") line.version = true;
        else if (flag == "--config") line.configFile = value();
        else if (flag == "--data-dir") line.dataDir = value();
        else if (flag == "--listen") line.listen = value();
        else if (flag == "--database") line.database = value();
        else if (flag == "--web-root") line.webRoot = value();
        else throw SettingsError("unknown argument " + flag + " (see --help)");
    }
    return line;
}

ServerSettings loadSettings(const CommandLine& line, const Environment& environment) {
    const auto fromEnvironment = [&](const char* name) {
        const char* value = environment(name);
        return value ? std::string(value) : std::string();
    };

    // The data dir decides where the default settings file is, so it is settled first from
    // the flag and the environment; the file may still name one.
    std::string dataDir = !line.dataDir.empty() ? line.dataDir : fromEnvironment("KELO_SERVER_DATA_DIR");
    // KELO_SERVER_CONFIG is read here and is not among the overridable paths, as it names the file
    // and is no setting inside it. A file named by flag or variable must be readable or loading
    // fails; the default one is used only when it exists.
    std::string configFile = !line.configFile.empty() ? line.configFile : fromEnvironment("KELO_SERVER_CONFIG");
    if (configFile.empty()) {
        const fs::path candidate = fs::path(dataDir.empty() ? defaultDataDir(environment) : dataDir) / kConfigFileName;
        // With an error_code, exists does not throw on a file system error; a folder that can't be
        // examined counts as having no settings file.
        std::error_code ignored;
        if (fs::exists(candidate, ignored)) configFile = candidate.string();
    }

    json settings = json::object();
    fs::path configDir;
    if (!configFile.empty()) {
        settings = readSettingsFile(configFile);
        configDir = fs::absolute(fs::path(configFile)).parent_path();
        // Paths are resolved now, before the environment and the flags are merged in, so that only
        // those from the file are taken relative to its folder. Values of the wrong type are left
        // alone here and refused later by text.
        for (const char* key : {"data_dir", "content_file", "web_root"})
            if (settings.contains(key) && settings[key].is_string())
                settings[key] = relativeTo(configDir, settings[key].get<std::string>());
        for (const char* key : {"certificate_file", "key_file"}) {
            json* tls = settings.contains("tls") && settings["tls"].is_object() ? &settings["tls"] : nullptr;
            if (tls && tls->contains(key) && (*tls)[key].is_string())
                (*tls)[key] = relativeTo(configDir, (*tls)[key].get<std::string>());
        }
        if (settings.contains("database") && settings["database"].is_string()) {
            const std::string url = settings["database"].get<std::string>();
            // "sqlite:" has 7 characters, so substr(7) is the path: sqlite:game.db in a file in
            // /etc/kelo becomes sqlite:/etc/kelo/game.db. A PostgreSQL URL stays as it is.
            if (url.rfind("sqlite:", 0) == 0) settings["database"] = "sqlite:" + relativeTo(configDir, url.substr(7));
        }
    }
    for (const auto& path : overridablePaths()) {
        const char* value = environment(environmentName(path).c_str());
        // A null pointer means the variable is not set. One that is set but empty still overrides
        // the file, and is an error for a number or a switch.
        if (value) at(settings, path) = environmentValue(path, value);
    }
    // The flags are merged last and so win over the environment. An empty one counts as not given.
    if (!line.dataDir.empty()) settings["data_dir"] = line.dataDir;
    if (!line.listen.empty()) settings["listen"] = line.listen;
    if (!line.database.empty()) settings["database"] = line.database;
    if (!line.webRoot.empty()) settings["web_root"] = line.webRoot;

    ServerSettings out;
    // dataDir has to be settled before the default database path below is built from it. It can
    // differ from the folder searched for the settings file, because that file may name another
    // data_dir.
    out.dataDir = text(settings, {"data_dir"}, defaultDataDir(environment));
    parseListen(text(settings, {"listen"}, protocol::kDefaultListen), out.listenHost, out.listenPort);
    out.database = text(settings, {"database"}, "sqlite:" + (fs::path(out.dataDir) / "kelotile-server.db").string());
    // rfind with position 0 can match only at the start, so each test asks whether the URL begins
    // with that scheme.
    if (out.database.rfind("sqlite:", 0) != 0 && out.database.rfind("postgresql://", 0) != 0 &&
        out.database.rfind("postgres://", 0) != 0)
        throw SettingsError("database must be sqlite:PATH or postgresql://...");
    out.apiKey = text(settings, {"api_key"}, "");
    out.apiSecret = text(settings, {"api_secret"}, "");
    // These two have no default, and an empty string counts as missing.
    if (out.apiKey.empty() || out.apiSecret.empty())
        throw SettingsError("api_key and api_secret are not set: give them in the settings file (--config) or as "
                            "KELO_SERVER_API_KEY and KELO_SERVER_API_SECRET");
    out.authors = readStringSet(settings, "authors", "device and account ids");
    out.trustedProxies = readProxies(settings);
    out.limits = readLimits(settings);
    out.threads = static_cast<int>(whole(settings, {"threads"}, 1, 1, 256));
    out.databaseConnections = static_cast<int>(whole(settings, {"database_connections"}, 4, 1, 256));
    // SQLite gets one connection whatever the setting says, but an out-of-range setting has
    // already been refused above.
    if (out.database.rfind("sqlite:", 0) == 0) out.databaseConnections = 1;
    out.sqliteReaders = static_cast<int>(whole(settings, {"sqlite_readers"}, out.sqliteReaders, 1, 64));
    out.answerMemorySeconds = number(settings, {"answer_memory_seconds"}, 3600, 1, 365.0 * 86400);
    out.drainSeconds = number(settings, {"drain_seconds"}, 10, 0, 3600);
    out.socialAccounts = readSocialAccounts(settings);
    out.contentFile = text(settings, {"content_file"}, "");
    out.webRoot = text(settings, {"web_root"}, "");
    out.identity = readIdentity(settings);
    out.collector = readCollector(settings);
    out.scores.verifyThreads = static_cast<int>(whole(settings, {"scores", "verify_threads"}, 1, 1, 256));
    out.scores.verifyQueue = static_cast<std::size_t>(whole(settings, {"scores", "verify_queue"}, 256, 1, 1000000));
    out.scores.seedSeconds = number(settings, {"scores", "seed_seconds"}, out.scores.seedSeconds, 10, 86400);
    out.scores.dailySecret = text(settings, {"scores", "daily_secret"}, "");
    // Needs listenHost, so parseListen must have run by now.
    out.tls = readTls(settings, out.listenHost);
    return out;
}

// The defaults are written out here by hand, apart from the constants and fallbacks that
// loadSettings uses, so a changed default has to be changed here too. parseCommandLine knows
// neither "report" nor --days and would refuse both, so they have to be taken out of the arguments
// before it is called.
std::string usage() {
    return "usage: kelotile-server [--config FILE] [--data-dir DIR] [--listen HOST:PORT] [--database URL]\n"
           "                       [--web-root DIR] [--help] [--version]\n"
           "\n"
           "The game's backend: a WebSocket end point at ws://HOST:PORT" +
           std::string(protocol::kEndpointPath) +
           ".\n"
           "  --config FILE      settings file (JSON); default DATA_DIR/kelotile-server.json when it exists\n"
           "  --data-dir DIR     where the default SQLite database lives; default the XDG data folder\n"
           "  --listen HOST:PORT default 127.0.0.1:8787; port 0 picks a free port\n"
           "  --database URL     sqlite:PATH (default DATA_DIR/kelotile-server.db) or postgresql://...\n"
           "  --web-root DIR     also serve the files of DIR over HTTP GET (the browser build's site)\n"
           "With tls.certificate_file and tls.key_file set, every connection is TLS (wss://, https://);\n"
           "SIGHUP reads them again. Without TLS only a loopback address is served, unless tls.allow_plaintext.\n"
           "Every setting may also come from KELO_SERVER_<NAME> in the environment (see server/README.md).\n"
           "When ready it prints \"listening on HOST:PORT\" on standard output.\n"
           "\n"
           "kelotile-server report [--days N] [--config FILE] [--data-dir DIR] [--database URL]\n"
           "  prints the analytics collected at /batch and /collect: screen views and events per day\n"
           "  (UTC) of the last N days (default 7).\n";
}

}  // namespace keloserver
