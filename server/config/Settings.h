#pragma once
// The server's settings. Each comes from the settings file, is overridden by KELO_SERVER_<NAME>
// in the environment (nested names joined by "_": limits.idle_seconds is
// KELO_SERVER_LIMITS_IDLE_SECONDS), and by a command-line flag where there is one.
//
// The API key and secret come only from here: the server has no built-in account. Neither is
// ever logged.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/Limits.h"

namespace keloserver {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Limits {
    std::size_t messageBytes;
    std::size_t uploadBytes;
    double requestsPerSecond;
    double requestBurst;
    double handshakeSeconds;
    double idleSeconds;
    int maxConnections;
    // Players one network address may have made by device sign-ins, per hour (bursts of as many).
    double newPlayersPerHour = 60;
    // Answers a connection holds that its client has not taken yet: past answerBytes (or, once
    // every connection together holds answerTotalBytes, past its first answer) the client is
    // closed (1008, or 1013 while the server is over its total), so one that never reads holds
    // a bounded amount of memory.
    std::size_t answerBytes = protocol::kDefaultAnswerBytes;
    std::size_t answerTotalBytes = protocol::kDefaultAnswerTotalBytes;
};

// The analytics collector (server/collector/): posts per second of one network address, with a
// burst above it, and the most hits it keeps (older ones are dropped, and counted).
struct CollectorSettings {
    double postsPerSecond = 5;
    double postBurst = 50;
    std::int64_t maxHits = 1000000;
};

// A social account a token stands for, as the fixed verifier knows it.
struct KnownAccount {
    std::string id;
    std::string name;
};

// An account the development identity provider makes at start when it has none of the address,
// with the friendships of a social platform (by e-mail address), for tests and ./play.
struct TestAccount {
    std::string email;  // lower case
    std::string name;
    std::string password;
    std::vector<std::string> friends;  // e-mail addresses of other test accounts
};

// The development identity provider served beside the WebSocket (server/identity/). It is on
// when an app id and secret are set, unless "enabled" is false; the secret is never logged.
struct IdentitySettings {
    bool enabled = false;
    std::string appId;
    std::string appSecret;
    double tokenSeconds = 60.0 * 86400;  // an access token's life
    double codeSeconds = 60;             // an authorization code's life
    // PBKDF2-HMAC-SHA256 rounds of a new password's hash (each stored hash names its own).
    int passwordIterations = 600000;
    // Sign-in attempts per minute (bursts of as many) of one network address, and of one account.
    double attemptsPerMinute = 10;
    double accountAttemptsPerMinute = 5;
    // Accounts one network address may make per hour (bursts of as many).
    double newAccountsPerHour = 10;
    // The development shortcut: an e-mail address alone signs in, no password asked. Anyone who
    // knows a player's address is then that player: never on a server others can reach.
    bool emailOnlySignIn = false;
    std::vector<TestAccount> testAccounts;  // file only
};

// Results the server replays (server/scores/): the verification threads and their queue, how
// long an issued seed ranks its attempt, and the secret the daily challenge is drawn with.
struct ScoreSettings {
    int verifyThreads = 1;
    std::size_t verifyQueue = 256;  // verifications waiting; more are answered {"server": "BUSY"}
    double seedSeconds = 900;
    std::string dailySecret;        // empty: one made at first use and kept in the database; never logged
};

// TLS on the listener (server/net/TlsCertificate.h): with a certificate and its key every
// connection is TLS (wss://, https://). Without, the listener is plain, which only loopback may be
// unless allowPlaintext says so (a proxy in front that speaks TLS for it, a closed network).
struct TlsSettings {
    std::string certificateFile;  // PEM: the certificate, then any intermediates
    std::string keyFile;          // PEM, without a passphrase
    bool allowPlaintext = false;
    bool enabled() const { return !certificateFile.empty(); }
};

struct ServerSettings {
    std::string listenHost;
    std::uint16_t listenPort = 0;
    std::string database;  // "sqlite:PATH" or "postgresql://..."
    std::string dataDir;
    std::string apiKey;
    std::string apiSecret;
    std::set<std::string> authors;  // device ids and social account ids that may upload content
    Limits limits;
    int threads = 1;                // network threads
    int databaseConnections = 1;    // storage workers (SQLite: always 1)
    int sqliteReaders = 2;          // SQLite: connections that only read, beside the one writer
    double answerMemorySeconds = 3600;
    // How long a stopping server (SIGTERM) waits for its connections' answers in flight before it
    // closes what is still open.
    double drainSeconds = 10;
    // Balancers in front of the server (HAProxy): from these peers the client's address is the
    // last one their X-Forwarded-For header names. From any other peer the header is ignored.
    std::set<std::string> trustedProxies;
    // For tests and local development: access tokens the social sign-in accepts, and the account
    // each stands for. Empty: every social sign-in is refused.
    std::map<std::string, KnownAccount> socialAccounts;
    // The game's content file ({"objects": [...]}), loaded when the server's content is empty.
    std::string contentFile;
    // The browser build's folder (build-web/site), served over HTTP GET beside /ws; empty: none.
    std::string webRoot;
    IdentitySettings identity;
    CollectorSettings collector;
    ScoreSettings scores;
    TlsSettings tls;
};

struct CommandLine {
    std::string configFile;
    std::string dataDir;
    std::string listen;
    std::string database;
    std::string webRoot;
    bool help = false;
    bool version = false;
};

// Throws SettingsError naming the flag that is wrong.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

using Environment = std::function<const char*(const char* name)>;

// The settings of this start; throws SettingsError with a message a person can act on.
ServerSettings loadSettings(const CommandLine& commandLine, const Environment& environment);

// "HOST:PORT" or "[V6]:PORT"; throws SettingsError.
void parseListen(const std::string& text, std::string& host, std::uint16_t& port);

std::string usage();

}  // namespace keloserver
